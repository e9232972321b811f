/*
 * Start launches a routine that prepares the text, waits out the lifetime and destroys the object,
 * while Update grows and fades it frame by frame.
 */
#include "game/race/expanding_messages.h"

#include "engine/core/component_registry.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

ENGINE_COMPONENT(ExpandingMessages);

ExpandingMessages::~ExpandingMessages() = default;

void ExpandingMessages::Start() { StartRoutine(Live()); }

engine::Routine ExpandingMessages::Live() {
    myRectTransform = GetComponent<engine::RectTransform>();
    if (myRectTransform) myRectTransform->SetLocalPosition({});
    myText = GetComponent<engine::Text>();
    if (myText) myText->color = color;
    myColor = color;
    co_await engine::Wait::Seconds(lifeTime);
    engine::Destroy(gameObject());
}

void ExpandingMessages::Update() {
    const float dt = engine::Time::DeltaTime();
    const engine::Vector3 scale = transform().localScale();
    transform().SetLocalScale({scale.x + dt * speed, scale.y + dt * speed, scale.z + dt * speed});
    // Falling from 1 by 0.5 per second, alpha reaches 0 after 2 s, exactly the default lifeTime; a
    // longer lifeTime takes it below 0.
    alpha -= dt * 0.5f;
    if (myText) myText->color = engine::Color{myColor.r, myColor.g, myColor.b, alpha};
}

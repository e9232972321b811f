#pragma once
// ExpandingMessages: a countdown message that grows and fades out. It grows its local scale by
// `speed` per second on each axis, fades its text from `color` to transparent at half an alpha
// per second, and destroys its object after `lifeTime` seconds.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class ExpandingMessages : public engine::Component {
public:
    float speed = 100.0f;   // scale per second, each axis
    float lifeTime = 2.0f;  // seconds
    engine::Color color = engine::Color::White();

    template <class F> void Fields(F&& f) {
        f("speed", speed);
        f("lifeTime", lifeTime);
        f("color", color);
    }

    ExpandingMessages() = default;
    ExpandingMessages(const ExpandingMessages&) = default;
    ~ExpandingMessages() override;

    void Start() override;
    void Update() override;

    float Alpha() const { return alpha; }

private:
    engine::Routine Live();

    engine::Ref<engine::RectTransform> myRectTransform;
    engine::Ref<engine::Text> myText;
    float alpha = 1.0f;
    engine::Color myColor = engine::Color::White();
};

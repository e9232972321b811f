#include "game/interaction/interactive_car_part.h"

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

InteractiveCarPart::InteractiveCarPart(const InteractiveCarPart& other)
    : DependableInteractiveObject(other), moveOnInteract(other.moveOnInteract),
      targetLocalPosition(other.targetLocalPosition), rotateOnInteract(other.rotateOnInteract),
      targetLocalRotation(other.targetLocalRotation) {}

InteractiveCarPart::~InteractiveCarPart() = default;

void InteractiveCarPart::Awake() {
    initialPosition = transform().localPosition();
    initialRotation = transform().localRotation();
    isOpened_ = false;
}

void InteractiveCarPart::StartInteraction(bool isOnline) {
    // Listeners of the start still see the state before the change.
    InteractiveObject::StartInteraction(isOnline);
    isOpened_ = !isOpened_;
}

engine::Routine InteractiveCarPart::InteractionProcess() {
    // From the fixed pose of the state being left (not the present pose) to that of the state
    // being entered.
    const engine::Vector3 openPosition = targetLocalPosition;
    const engine::Quaternion openRotation = engine::Quaternion::Euler(targetLocalRotation);
    const bool opening = isOpened_;
    const engine::Vector3 fromPosition = opening ? initialPosition : openPosition;
    const engine::Vector3 toPosition = opening ? openPosition : initialPosition;
    const engine::Quaternion fromRotation = opening ? initialRotation : openRotation;
    const engine::Quaternion toRotation = opening ? openRotation : initialRotation;
    // A duration that is not positive (or not a number) snaps to the end pose on the first step.
    const float duration = time > 0.0f ? time : 0.0f;

    co_await engine::Wait::Frame();
    // The timer is compared before it is advanced, so the last pose written is the end pose
    // (t = 1). Each step advances by the frame's game time and then waits for the next frame:
    // waiting one frame is waiting that frame time, without a timed wait's risk of slipping a
    // frame when the next frame is a little shorter.
    float timer = 0.0f;
    while (!(timer > duration)) {
        timer += engine::Time::DeltaTime();
        float t = duration > 0.0f ? timer / duration : 1.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        if (rotateOnInteract) transform().SetLocalRotation(engine::Quaternion::Lerp(fromRotation, toRotation, t));
        if (moveOnInteract) transform().SetLocalPosition(engine::Vector3::Lerp(fromPosition, toPosition, t));
        co_await engine::Wait::Frame();
    }
    co_await engine::Wait::Frame();
}

void InteractiveCarPart::FinishInteraction(bool isOnline) {
    InteractiveObject::FinishInteraction(isOnline);
    reportedOpen_ = isOpened_;
    // A thumb's SetVisible may attach or detach thumbs: walk a copy.
    const auto thumbs = dependedObjects;
    for (const auto& thumb : thumbs)
        if (IInteractiveThumb* t = thumb.Get()) t->SetVisible(isOpened_);
}

bool InteractiveCarPart::IsAvailable() { return true; }

bool InteractiveCarPart::AttachDependedThumb(IInteractiveThumb* thumb) {
    const bool added = DependableInteractiveObject::AttachDependedThumb(thumb);
    if (engine::Ref<IInteractiveThumb> ref(thumb); ref) thumb->SetVisible(isOpened_);
    return added;
}

void InteractiveCarPart::Reset() {
    const bool wasRunning = RunningInteractions() > 0;
    StopAllRoutines();
    transform().SetLocalPosition(initialPosition);
    transform().SetLocalRotation(initialRotation);
    isOpened_ = false;
    if (wasRunning || reportedOpen_) FinishInteraction(false);
}

ENGINE_COMPONENT(InteractiveCarPart);
ENGINE_BIND_METHOD(InteractiveCarPart, Reset);

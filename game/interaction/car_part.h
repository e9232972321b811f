#pragma once
// CarPart: names the kind of an opening car part and reports each finished opening or closing.
// It sits on the same object as the part's InteractiveCarPart; its IsOpened changes when an
// interaction finishes (the interactive part's own flag changes when it starts).

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

class InteractiveCarPart;

// Stored in content as integers: never renumber. FL, FR, RL, RR: front-left, front-right,
// rear-left, rear-right.
enum class CarPartType : int32_t {
    DOOR_FL = 0,
    DOOR_FR = 1,
    DOOR_RL = 2,
    DOOR_RR = 3,
    TRUNK = 4,
    HOOD = 5,
    GAS_TANK = 6,
    HOPPER = 7,
    WINDOW_FL = 8,
    WINDOW_FR = 9,
    WINDOW_RL = 10,
    WINDOW_RR = 11,
};

class CarPart : public engine::Component {
public:
    CarPartType type = CarPartType::DOOR_FL;
    // Raised when an interaction of the part has finished: the part, its open state, isOnline.
    engine::Event<CarPart*, bool, bool> onOpenStateChanged;

    template <class F> void Fields(F&& f) { f("type", type); }

    CarPart() = default;
    // The copy finds its own interactive part.
    CarPart(const CarPart& other) : engine::Component(other), type(other.type) {}
    ~CarPart() override;

    // The state reported by the last finished interaction; false at first.
    bool IsOpened() const { return isOpened_; }
    // Brings the part into the state isOpen: starts an interaction unless it is already there.
    void Interact(bool isOpen, bool isOnline);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void SetIsOpened(bool opened) { isOpened_ = opened; }

private:
    void OnInteractionStateChanged(bool isOnInteraction, bool isOnline);

    engine::Ref<InteractiveCarPart> interactive_;
    engine::Ref<InteractiveCarPart> subscribedTo_;
    engine::ListenerId listener_ = 0;
    bool isOpened_ = false;
};

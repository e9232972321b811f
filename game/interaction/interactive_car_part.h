#pragma once
// InteractiveCarPart: a part of a car that opens and closes (a door, the hood, the trunk, a lid,
// a window). Each interaction toggles IsOpened at its start and then moves and/or turns the part
// from the fixed pose of the state it leaves to the pose of the state it enters, over `time`
// seconds of game time:
//   closed pose  the part's local pose when it was created
//   open pose    targetLocalPosition / targetLocalRotation (Euler degrees), in the parent's
//                space (absolute, not an offset from the closed pose)
// Rotation is a normalised linear blend of the two rotations. Dependent thumbs are shown when an
// opening finishes and hidden when a closing finishes.

#include <memory>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "game/interaction/interactive_object.h"

class InteractiveCarPart : public DependableInteractiveObject {
public:
    bool moveOnInteract = false;
    engine::Vector3 targetLocalPosition{};
    bool rotateOnInteract = false;
    engine::Vector3 targetLocalRotation{};  // Euler degrees

    template <class F> void Fields(F&& f) {
        InteractiveObject::Fields(f);
        f("moveOnInteract", moveOnInteract);
        f("targetLocalPosition", targetLocalPosition);
        f("rotateOnInteract", rotateOnInteract);
        f("targetLocalRotation", targetLocalRotation);
    }

    InteractiveCarPart() = default;
    InteractiveCarPart(const InteractiveCarPart& other);
    ~InteractiveCarPart() override;

    // The state the part is in or moving to.
    bool IsOpened() const { return isOpened_; }

    // Puts the part back into its closed pose at once. A running interaction of the part is
    // stopped (so the part stays closed), and when something may still take the part for open or
    // moving (a running interaction, or the last finished one opened it) a closing finish is
    // announced, so the part's CarPart and dependent thumbs agree that it is closed.
    void Reset();

    void Awake() override;
    void StartInteraction(bool isOnline) override;
    void FinishInteraction(bool isOnline) override;
    bool IsAvailable() override;
    // Attaches the thumb and shows or hides it at once by the part's state.
    bool AttachDependedThumb(IInteractiveThumb* thumb) override;

protected:
    engine::Routine InteractionProcess() override;

private:
    engine::Quaternion initialRotation{};  // closed rotation (local)
    engine::Vector3 initialPosition{};     // closed position (local)
    bool isOpened_ = false;
    bool reportedOpen_ = false;  // the state announced by the last finish
};

#pragma once
// RacerMarker: the marker of one racer (an arrow or badge seen from above, on the race map). It
// follows its car's position across the ground at a fixed height and turns with the car's
// heading, after every frame's updates so it never trails its car by a frame.
//
// `height` is a world height by default, the same for the marker of every car whatever the
// ground under it, so markers stack in a fixed order (the player's marker is drawn above the
// opponents' by sitting higher). With `heightAboveTarget` it is an offset above the car instead.
//
// `scale` multiplies the marker's authored local scale; changing it later rescales from the
// authored size again. A scale that is not a positive number is refused (logged) and the last
// good one kept. When its car is destroyed, the marker removes itself.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace racekit {

class RacerMarker : public engine::Component {
public:
    engine::Ref<engine::Transform> target;  // the car it follows
    float height = 0.0f;                    // metres: world height, or above the car
    bool heightAboveTarget = false;
    float scale = 1.0f;                     // factor on the authored local scale

    template <class F> void Fields(F&& f) {
        f("target", target);
        f("height", height);
        f("heightAboveTarget", heightAboveTarget);
        f("scale", scale);
    }

    RacerMarker() = default;
    RacerMarker(const RacerMarker& other)
        : engine::Component(other), target(other.target), height(other.height),
          heightAboveTarget(other.heightAboveTarget), scale(other.scale) {}  // the copy's scale is applied anew
    ~RacerMarker() override;

    void SetTarget(engine::Transform* car);
    // Moves the marker to its car now (LateUpdate does so every frame).
    void Follow();

    void Awake() override;
    void LateUpdate() override;

private:
    engine::Quaternion authoredRotation_{};  // the local rotation it was made with
    engine::Quaternion turn_{};              // the turn last given for the heading below
    uint64_t headingBits_ = 0;               // that heading's x and z, as bit patterns
    bool turnKnown_ = false;
    bool hadTarget_ = false;
    float appliedScale_ = 1.0f;  // the factor the transform's local scale carries now
    float refusedScale_ = 1.0f;  // the bad factor last logged, so each is logged once
    bool scaleRefused_ = false;
};

}  // namespace racekit

#include "packages/racekit/racer_marker.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"

namespace racekit {

using engine::Vector3;

namespace {
constexpr const char* LOG = "racekit";
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The turn about Y that points forward along the level direction (x, 0, z), not zero: the turn
// Quaternion::LookRotation gives for it, sign included, in two square roots. The quaternion
// (0, x, 0, n + z) is that turn scaled by 2n cos(a/2), a being the heading's angle from forward;
// when the direction points backwards (z <= -n/2) that scale shrinks and the parts lose their
// precision, so there it comes from (0, n - z, 0, x), the turn scaled by 2n sin(a/2).
engine::Quaternion HeadingTurn(float x, float z) {
    const float n = std::sqrt(x * x + z * z);
    if (2.0f * z + n > 0.0f) {
        const float w = n + z, r = 1.0f / std::sqrt(x * x + w * w);
        return {0.0f, x * r, 0.0f, w * r};
    }
    const float y = n - z, r = 1.0f / std::sqrt(x * x + y * y);
    return {0.0f, y * r, 0.0f, x * r};
}
}  // namespace

RacerMarker::~RacerMarker() = default;

void RacerMarker::Awake() {
    authoredRotation_ = transform().localRotation();
    turnKnown_ = false;
}

void RacerMarker::SetTarget(engine::Transform* car) {
    target = engine::Ref<engine::Transform>(car);
    Follow();
}

void RacerMarker::Follow() {
    engine::Transform& self = transform();
    if (scale != appliedScale_) {
        if (std::isfinite(scale) && scale > 0.0f) {
            // Rescaled from the authored size, so setting the factor twice does not compound.
            self.SetLocalScale(self.localScale() * (scale / appliedScale_));
            appliedScale_ = scale;
            scaleRefused_ = false;
        } else if (!scaleRefused_ || !SameValue(scale, refusedScale_)) {
            engine::Log::WarningFormat(LOG, "Racer marker {0}: scale {1} is not a positive number, kept {2}",
                                       name(), scale, appliedScale_);
            refusedScale_ = scale;
            scaleRefused_ = true;
        }
    }

    const engine::Transform* car = target.Get();
    if (!car) {
        if (hadTarget_) engine::Destroy(gameObject());  // its car is gone
        return;
    }
    hadTarget_ = true;
    const Vector3 at = car->position();
    const float y = heightAboveTarget ? at.y + height : height;
    // The car's heading only: a car rolling or pitching does not tip its marker.
    Vector3 heading = car->forward();
    heading.y = 0.0f;
    if (heading.SqrMagnitude() > 1e-8f) {
        // A car keeping its heading keeps the marker's turn: it is made anew only when the
        // heading changed (bit for bit) or the marker was not turned yet.
        if (!turnKnown_ || std::bit_cast<uint64_t>(std::array<float, 2>{heading.x, heading.z}) != headingBits_) {
            turn_ = HeadingTurn(heading.x, heading.z) * authoredRotation_;
            headingBits_ = std::bit_cast<uint64_t>(std::array<float, 2>{heading.x, heading.z});
            turnKnown_ = true;
        }
        self.SetPositionAndRotation({at.x, y, at.z}, turn_);
    } else
        self.SetPosition({at.x, y, at.z});  // a car standing on its nose keeps the marker's last heading
}

void RacerMarker::LateUpdate() { Follow(); }

ENGINE_COMPONENT(racekit::RacerMarker);

}  // namespace racekit

#include "packages/racekit/racer_marker.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/math/quaternion.h"

namespace racekit {

using engine::Vector3;

namespace {
constexpr const char* LOG = "racekit";
bool SameValue(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }
}  // namespace

RacerMarker::~RacerMarker() = default;

void RacerMarker::Awake() { authoredRotation_ = transform().localRotation(); }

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
    if (heading.SqrMagnitude() > 1e-8f)
        self.SetPositionAndRotation({at.x, y, at.z}, engine::Quaternion::LookRotation(heading) * authoredRotation_);
    else
        self.SetPosition({at.x, y, at.z});  // a car standing on its nose keeps the marker's last heading
}

void RacerMarker::LateUpdate() { Follow(); }

ENGINE_COMPONENT(racekit::RacerMarker);

}  // namespace racekit

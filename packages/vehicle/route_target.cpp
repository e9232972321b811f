/*
 * Keeps a target object ahead of the car on a road path and adds up the car's signed movement
 * along that path. Start creates the target, records the starting distance and hands the target to
 * a CarAIControl on the same object; FixedUpdate then moves it on through Place. Place and
 * RecoveryPose share lastDistance_ and progress_, so putting a car back also adjusts the count
 * that laps() reads.
 */
#include "packages/vehicle/route_target.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace vehicle {
constexpr const char* LOG = "vehicle";

float LookAheadDistance(float speedKmh, float baseMetres, float metresPerKmh) {
    // With the defaults, 100 km/h gives 9 + 16 = 25 m; backing up counts as standstill, 9 m.
    return baseMetres + std::max(0.0f, speedKmh) * metresPerKmh;
}

RoutePoint RouteLookAhead(const path::RoadPath& route, engine::Vector3 position, float speedKmh) {
    RoutePoint p;
    p.distance = route.GetClosestDistanceAlongPath(position) + LookAheadDistance(speedKmh);
    const path::RoadPath::Pose pose = route.UncheckedPoseAtDistance(p.distance);  // checked just above
    p.position = pose.point;
    p.direction = pose.direction;
    return p;
}

RouteTarget::~RouteTarget() = default;

int RouteTarget::laps() const {
    const path::RoadPath* r = route.Get();
    const float length = r ? r->Length() : 0.0f;
    // Floor, not truncation: 10 m behind the start on a 400 m route is lap -1, not 0.
    return length > 0 ? static_cast<int>(std::floor(progress_ / length)) : 0;
}

void RouteTarget::Start() {
    // Without a valid route started_ stays false, so FixedUpdate does nothing.
    if (!route || !route->IsValid()) {
        engine::Log::ErrorFormat(LOG, "{0}: RouteTarget has no valid route; the car is not steered", name());
        return;
    }
    engine::SceneObject* object = gameObject().scene().CreateObject(name() + " Target");
    target_ = engine::Ref<engine::SceneObject>(object);
    // Must be set before Place runs, or the car's starting distance would count as progress.
    lastDistance_ = route->GetClosestDistanceAlongPath(transform().position());
    started_ = true;
    if (auto* driver = GetComponent<CarAIControl>()) driver->target = engine::Ref<engine::Transform>(&object->transform());
    Place();
}

void RouteTarget::OnDestroy() {
    if (target_) engine::Destroy(target_.Get());
}

void RouteTarget::Place() {
    const path::RoadPath* r = route.Get();
    engine::SceneObject* object = target_.Get();
    if (!r || !object) return;
    float speedKmh = 0;
    if (auto* car = GetComponent<CarController>()) speedKmh = car->ForwardSpeed();
    const float length = r->Length();
    const float closest = r->GetClosestDistanceAlongPath(transform().position());
    // Progress: the step along the route since last time, taken the short way round a loop.
    float delta = closest - lastDistance_;
    // On a 400 m loop, going from 395 to 5 gives -390, which becomes +10. A step longer than half
    // the loop would be read as driving the other way.
    if (r->closed && length > 0) {
        if (delta < -length * 0.5f) delta += length;
        if (delta > length * 0.5f) delta -= length;
    }
    progress_ += delta;
    lastDistance_ = closest;
    const float ahead = closest + lookAhead + std::max(0.0f, speedKmh) * lookAheadPerKmh;
    const path::RoadPath::Pose pose = r->UncheckedPoseAtDistance(ahead);  // checked just above
    const engine::Vector3 direction = pose.direction;
    object->transform().SetPosition(pose.point);
    if (direction.SqrMagnitude() > 1e-6f) object->transform().SetForward(direction);
}

void RouteTarget::FixedUpdate() {
    if (started_) Place();
}

bool RouteTarget::RecoveryPose(const CarController& car, engine::Vector3& position, engine::Quaternion& rotation) {
    const path::RoadPath* r = route.Get();
    if (!r || !r->IsValid()) return false;
    const float d = r->GetClosestDistanceAlongPath(car.transform().position()) - recoverBehind;
    const engine::Vector3 direction = r->GetDirectionAtDistance(d);
    position = r->GetPointAtDistance(d) + engine::Vector3(0, 0.3f, 0);
    // Only the heading is kept, so the car stands level on a slope; a vertical direction has none,
    // so the car's rotation stays.
    engine::Vector3 flat{direction.x, 0, direction.z};
    rotation = flat.SqrMagnitude() > 1e-6f ? engine::Quaternion::LookRotation(flat) : car.transform().rotation();
    // The recovered car starts again from here: progress does not jump.
    lastDistance_ = r->GetClosestDistanceAlongPath(position);
    progress_ -= recoverBehind;
    return true;
}

ENGINE_COMPONENT(vehicle::RouteTarget);

}  // namespace vehicle

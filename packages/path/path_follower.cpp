#include "packages/path/path_follower.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

namespace path {
constexpr const char* LOG = "path";

using engine::Vector3;

PathFollower::~PathFollower() = default;

const RoadPath* PathFollower::UsablePath() {
    const RoadPath* route = pathCreator.Get();
    if (route && route->IsValid()) {
        warned_ = false;
        return route;
    }
    if (!warned_) {
        if (route)
            engine::Log::WarningFormat(LOG, "Path follower {0} stays where it is: its road path {1} cannot be followed",
                                       name(), route->name());
        else
            engine::Log::WarningFormat(LOG, "Path follower {0} stays where it is: it has no road path", name());
        warned_ = true;
    }
    return nullptr;
}

void PathFollower::Init(float line_, float speed_, EndOfPathInstruction instruction, RoadPath* creator) {
    line = line_;
    speed = speed_;
    endOfPathInstruction = instruction;
    pathCreator = engine::Ref<RoadPath>(creator);
    warned_ = false;
    OnPathChanged();
}

void PathFollower::OnPathChanged() {
    attached_ = true;
    const RoadPath* route = UsablePath();
    if (!route) return;
    distanceTravelled = route->GetClosestDistanceAlongPath(transform().position());
    Place(*route);
}

void PathFollower::Snap() {
    if (const RoadPath* route = UsablePath()) Place(*route);
}

Vector3 PathFollower::ClosestPoint() const {
    const RoadPath* route = pathCreator.Get();
    const Vector3 here = transform().position();
    if (!route || !route->IsValid()) return here;
    return route->GetClosestPointOnPath(here);
}

void PathFollower::Start() {
    if (!attached_ && pathCreator) OnPathChanged();
}

void PathFollower::Update() {
    const RoadPath* route = UsablePath();
    if (!route) return;
    const float length = route->UncheckedLength();  // UsablePath has just checked the route
    float step = speed * engine::Time::DeltaTime();
    if (!std::isfinite(step)) step = 0.0f;  // a broken speed holds the car in place
    float d = std::isfinite(distanceTravelled) ? distanceTravelled : 0.0f;
    if (endOfPathInstruction == EndOfPathInstruction::Stop) {
        d = std::clamp(d + step, 0.0f, length);
    } else {
        d += endOfPathInstruction == EndOfPathInstruction::ReverseLoop ? -step : step;
        if (!(d >= 0.0f && d < length)) d = std::fmod(d, length);  // exact: within the route d stays d
        if (d < 0.0f) d += length;
        if (d >= length) d = 0.0f;  // the rounding of a tiny negative distance
    }
    distanceTravelled = std::isfinite(d) ? d : 0.0f;
    Place(*route);
}

void PathFollower::Place(const RoadPath& route) {
    const EndOfPathInstruction reading =
        endOfPathInstruction == EndOfPathInstruction::Stop ? EndOfPathInstruction::Stop : EndOfPathInstruction::Loop;
    // Every caller has just had the route checked by UsablePath.
    const RoadPath::Pose pose = route.UncheckedPoseAtDistance(distanceTravelled, reading, segment_);
    const Vector3 centre = pose.point;
    Vector3 travel = pose.direction;
    // Faces the way it moves: against the route in the oncoming lane, and when driven backward
    // by a negative speed.
    const bool backward = (endOfPathInstruction == EndOfPathInstruction::ReverseLoop) != (speed < 0.0f);
    if (backward) travel = -travel;
    engine::Transform& self = transform();
    // Compared bit for bit: the rotation and the right side follow from the direction's bits.
    if (!haveLook_ || std::memcmp(&lookDirection_, &travel, sizeof(Vector3)) != 0) {
        look_ = engine::Quaternion::LookRotation(travel);
        // Right of the direction of travel, level with the ground.
        lookRight_ = Vector3::Cross(Vector3::Up(), travel).Normalized();
        lookDirection_ = travel;
        haveLook_ = true;
    }
    // A route running straight up keeps the object's own right.
    const Vector3 right = lookRight_ == Vector3::Zero() ? self.right() : lookRight_;
    const float offset = std::isfinite(line) ? line : 0.0f;
    self.SetPositionAndRotation(centre + right * offset, look_);
}

ENGINE_COMPONENT(path::PathFollower);

}  // namespace path

/*
 * Turns a list of waypoints into a closed route that can be sampled by distance.
 * CachePositionsAndDistances builds a table of cumulative distances, and the sampling methods read
 * only the cached data, so moving a waypoint has no effect until the cache is taken again.
 * PositionOnRoute finds the segment in that table and interpolates within it.
 */
#include "game/race/waypoint_circuit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"

ENGINE_COMPONENT(WaypointCircuit);

namespace {

constexpr const char* LOG = "race";

// Runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents, so neighbouring
// segments join without a kink.
engine::Vector3 CatmullRom(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2, engine::Vector3 p3,
                           float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

WaypointCircuit::~WaypointCircuit() = default;

void WaypointCircuit::Awake() { CachePositionsAndDistances(); }

// Missing waypoints are left out, so an index here can differ from one in waypointList.
std::vector<engine::Transform*> WaypointCircuit::Waypoints() const {
    std::vector<engine::Transform*> out;
    for (const auto& waypoint : waypointList)
        if (waypoint) out.push_back(waypoint.Get());
    return out;
}

// Distances are straight lines between waypoints, even for a smooth route. A triangle with sides
// 3, 4 and 5 gives the table 0, 3, 7, 12 and the length 12.
void WaypointCircuit::CachePositionsAndDistances() {
    points_.clear();
    distances_.clear();
    length_ = 0.0f;
    valid_ = false;
    for (engine::Transform* waypoint : Waypoints()) points_.push_back(waypoint->position());

    const size_t n = points_.size();
    if (n < 2) {
        engine::Log::ErrorFormat(LOG, "Route {0} has {1} waypoints; it needs at least two", name(),
                                 static_cast<int>(n));
        return;
    }
    distances_.reserve(n + 1);
    float accumulated = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        distances_.push_back(accumulated);
        const float segment = engine::Vector3::Distance(points_[i], points_[(i + 1) % n]);
        // The negated test also catches NaN. A segment of length 0 would make PositionOnRoute
        // divide by zero.
        if (!(segment > 0.0f) || !std::isfinite(segment)) {
            engine::Log::ErrorFormat(LOG, "Route {0}: waypoints {1} and {2} are at the same place", name(),
                                     static_cast<int>(i), static_cast<int>((i + 1) % n));
            distances_.clear();
            return;
        }
        accumulated += segment;
    }
    // The closing entry gives the last segment an end to read at distances_[s + 1].
    distances_.push_back(accumulated);
    length_ = accumulated;
    valid_ = true;
}

engine::Vector3 WaypointCircuit::GetRoutePosition(float distance) const {
    if (!valid_) return points_.empty() ? engine::Vector3{} : points_.front();
    size_t segment = points_.size();  // no guess
    return PositionOnRoute(distance, segment);
}

engine::Vector3 WaypointCircuit::PositionOnRoute(float distance, size_t& segment) const {
    if (!std::isfinite(distance)) distance = 0.0f;
    float d = engine::Mathf::Repeat(distance, length_);
    if (d >= length_) d = 0.0f;

    const size_t n = points_.size();
    // The segment s whose cumulative distances bracket d: distances_[s] <= d < distances_[s + 1]
    // (the last segment also takes d at its end).
    size_t s = segment;
    // The s < n test comes first because a caller without a guess passes n, which must not index a
    // segment.
    if (!(s < n && distances_[s] <= d && (s == n - 1 || d < distances_[s + 1]))) {
        const auto upper = std::upper_bound(distances_.begin(), distances_.end(), d);
        s = static_cast<size_t>(upper - distances_.begin());
        // upper_bound finds the first entry above d. With the table 0, 3, 7, 12 and d = 5 that is
        // index 2, so the segment is 1 and t = (5 - 3) / (7 - 3) = 0.5.
        s = s == 0 ? 0 : std::min(s - 1, n - 1);
    }
    segment = s;
    const float t = engine::Mathf::Clamp01((d - distances_[s]) / (distances_[s + 1] - distances_[s]));

    const engine::Vector3 p1 = points_[s];
    const engine::Vector3 p2 = points_[(s + 1) % n];
    if (!smoothRoute) return engine::Vector3::Lerp(p1, p2, t);
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at s = 0.
    const engine::Vector3 p0 = points_[(s + n - 1) % n];
    const engine::Vector3 p3 = points_[(s + 2) % n];
    return CatmullRom(p0, p1, p2, p3, t);
}

WaypointCircuit::RoutePoint WaypointCircuit::GetRoutePoint(float distance) const {
    if (!valid_) {
        const engine::Vector3 position = GetRoutePosition(distance);
        return RoutePoint{position, (GetRoutePosition(distance + 0.1f) - position).Normalized()};
    }
    // The point 0.1 further nearly always lies on the same segment: it is looked for there first.
    size_t segment = points_.size();
    const engine::Vector3 position = PositionOnRoute(distance, segment);
    const engine::Vector3 ahead = PositionOnRoute(distance + 0.1f, segment);
    return RoutePoint{position, (ahead - position).Normalized()};
}

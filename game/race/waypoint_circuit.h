#pragma once
// WaypointCircuit: the closed route of a race level through its waypoints, measured along its
// length. After the last waypoint the route runs back to the first. With smoothRoute the route
// is a Catmull-Rom spline through the waypoints, otherwise straight segments between them.
//
// The waypoint positions, every waypoint's distance from the first and the whole length are
// taken once, when the circuit is created. A route that cannot be measured (fewer than two
// waypoints, or two neighbours at the same place, which gives a segment of length 0) is logged
// and marked invalid: its length is 0 and the trackers leave their progress alone, so no NaN can
// reach the ranking.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

class WaypointCircuit : public engine::Component {
public:
    // A place on the route and the unit direction the route runs there.
    struct RoutePoint {
        engine::Vector3 position{};
        engine::Vector3 direction{};

        template <class F> void Fields(F&& f) {
            f("position", position);
            f("direction", direction);
        }
    };

    std::vector<engine::Ref<engine::Transform>> waypointList;
    bool smoothRoute = true;

    template <class F> void Fields(F&& f) {
        f("waypointList", waypointList);
        f("smoothRoute", smoothRoute);
    }

    WaypointCircuit() = default;
    WaypointCircuit(const WaypointCircuit&) = default;
    ~WaypointCircuit() override;

    void Awake() override;

    // Takes the waypoint positions and distances again (done when the circuit is created).
    void CachePositionsAndDistances();

    // Metres along the whole closed route; 0 for an invalid route.
    float Length() const { return length_; }
    // The waypoints (those that still exist) as an array.
    std::vector<engine::Transform*> Waypoints() const;
    // False when the route could not be measured (see above).
    bool IsValid() const { return valid_; }

    // The route position at a distance and the direction from there to the position 0.1 further.
    RoutePoint GetRoutePoint(float distance) const;
    // The distance is wrapped into [0, Length). On an invalid route: the first cached position
    // (the origin when there is none).
    engine::Vector3 GetRoutePosition(float distance) const;

private:
    // GetRoutePosition on a valid route; `segment` is tried first for the bracketing segment
    // (any value when there is no guess) and is set to the one found.
    engine::Vector3 PositionOnRoute(float distance, size_t& segment) const;

    std::vector<engine::Vector3> points_;   // waypoint positions, metres
    std::vector<float> distances_;          // from the first waypoint; one more: the closing point
    float length_ = 0.0f;
    bool valid_ = false;
};

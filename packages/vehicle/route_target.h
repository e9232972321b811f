#pragma once
// RouteTarget: keeps a computer driver's `target` ahead of its car along a road path, the way the
// race's progress tracker does in races: at the car's closest distance on the route plus a
// look-ahead that grows with speed. It counts the car's progress in laps and knows where on the
// route a stuck car belongs (CarRecovery), so the driver can be put back.
//
//   auto* follow = aiCar->AddComponent<vehicle::RouteTarget>();
//   follow->route = engine::Ref<path::RoadPath>(track);
//
// The target object is made on the car's first frame (a root object of the car's scene, named
// after the car) and handed to the car's CarAIControl.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "packages/path/road_path.h"
#include "packages/vehicle/car_ai_control.h"

namespace vehicle {

// The point ahead of a car along a route and the route's direction there.
struct RoutePoint {
    float distance = 0;            // metres along the route
    engine::Vector3 position{};
    engine::Vector3 direction{0, 0, 1};
};

// Metres ahead of the car's closest point that a driver looks at, at this speed (km/h).
float LookAheadDistance(float speedKmh, float baseMetres = 9.0f, float metresPerKmh = 0.16f);
// The look-ahead point on the route for a car at `position` going `speedKmh`.
RoutePoint RouteLookAhead(const path::RoadPath& route, engine::Vector3 position, float speedKmh);

class RouteTarget : public engine::Component, public CarRecovery {
public:
    engine::Ref<path::RoadPath> route;
    float lookAhead = 9.0f;          // metres ahead at a standstill
    float lookAheadPerKmh = 0.16f;   // more metres per km/h
    float recoverBehind = 6.0f;      // metres behind the progress a stuck car is put back

    template <class F> void Fields(F&& f) {
        f("route", route);
        f("lookAhead", lookAhead);
        f("lookAheadPerKmh", lookAheadPerKmh);
        f("recoverBehind", recoverBehind);
    }

    RouteTarget() = default;
    RouteTarget(const RouteTarget& other)
        : engine::Component(other), CarRecovery(other), route(other.route), lookAhead(other.lookAhead),
          lookAheadPerKmh(other.lookAheadPerKmh), recoverBehind(other.recoverBehind) {}
    ~RouteTarget() override;

    // Metres driven along the route since the first frame (backwards counts against it).
    float progress() const { return progress_; }
    // Whole laps driven.
    int laps() const;
    engine::Transform* target() const { return target_.Get() ? &target_->transform() : nullptr; }

    bool RecoveryPose(const CarController& car, engine::Vector3& position, engine::Quaternion& rotation) override;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Place();

    engine::Ref<engine::SceneObject> target_;
    float lastDistance_ = 0.0f;
    float progress_ = 0.0f;
    bool started_ = false;
};

}  // namespace vehicle

#include "packages/vehicle/autodrive.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "packages/path/road_path.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/route_target.h"

namespace vehicle {

namespace {
constexpr float AUTODRIVE_CORNER_GRIP = 8.5f;  // m/s², as a computer driver dares
// A player pinned against a wall or a pushed traffic car backs out and tries again: after
// STUCK_SECONDS asking to drive at under STUCK_KMH, the car reverses with the steering turned
// the other way for BACK_OUT_SECONDS.
constexpr float STUCK_SECONDS = 2.0f;
constexpr float STUCK_KMH = 3.0f;
constexpr float BACK_OUT_SECONDS = 1.5f;
}  // namespace

CarInput AutodriveStep(CarInput law, float speedKmh, bool canDrive, float dt, Unstick& u) {
    if (u.backingOut > 0.0f) {
        u.backingOut -= dt;
        return CarInput{.brake = 1.0f, .steer = u.steer};
    }
    const bool stuck = canDrive && speedKmh < STUCK_KMH && law.throttle > 0.2f;
    u.stuckFor = stuck ? u.stuckFor + dt : 0.0f;
    if (u.stuckFor > STUCK_SECONDS) {
        u.stuckFor = 0.0f;
        u.backingOut = BACK_OUT_SECONDS;
        // Backing up with the wheels turned away from where the nose wants to go swings it clear.
        u.steer = law.steer >= 0.0f ? -1.0f : 1.0f;
        return CarInput{.brake = 1.0f, .steer = u.steer};
    }
    return law;
}

CarController* FindPlayerCar(engine::Runtime& runtime) {
    for (CarController* car : runtime.FindObjectsOfType<CarController>())
        if (!dynamic_cast<CarAIControl*>(car)) return car;
    return nullptr;
}

std::string SetAutodrive(engine::Runtime& runtime, bool on) {
    CarController* car = FindPlayerCar(runtime);
    if (!car) return "no player car in the scene";
    if (!on) {
        car->autopilot = nullptr;
        car->input = CarInput{};
        return "";
    }
    path::RoadPath* route = runtime.FindObjectOfType<path::RoadPath>();
    if (!route || !route->IsValid()) return "no road path in the scene to drive along";
    engine::Ref<path::RoadPath> routeRef(route);
    auto unstick = std::make_shared<Unstick>();
    car->autopilot = [routeRef, unstick](CarController& self) {
        const path::RoadPath* r = routeRef.Get();
        if (!r) {
            self.input = CarInput{.brake = self.ForwardSpeed() > 0.5f ? 1.0f : 0.0f, .handbrake = true};
            return;
        }
        const RoutePoint ahead = RouteLookAhead(*r, self.transform().position(), self.ForwardSpeed());
        const CarInput law = SteerTowards(SituationFor(self, ahead.position, ahead.direction, AUTODRIVE_CORNER_GRIP));
        self.input = AutodriveStep(law, self.speed, self.canControl && self.engineRunning(),
                                   engine::Time::FixedDeltaTime(), *unstick);
    };
    return "";
}

}  // namespace vehicle

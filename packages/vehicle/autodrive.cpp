#include "packages/vehicle/autodrive.h"

#include "engine/core/runtime.h"
#include "packages/path/road_path.h"
#include "packages/vehicle/car_ai_control.h"
#include "packages/vehicle/route_target.h"

namespace vehicle {

namespace {
constexpr float AUTODRIVE_CORNER_GRIP = 8.5f;  // m/s², as a computer driver dares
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
    car->autopilot = [routeRef](CarController& self) {
        const path::RoadPath* r = routeRef.Get();
        if (!r) {
            self.input = CarInput{.brake = self.ForwardSpeed() > 0.5f ? 1.0f : 0.0f, .handbrake = true};
            return;
        }
        const RoutePoint ahead = RouteLookAhead(*r, self.transform().position(), self.ForwardSpeed());
        self.input = SteerTowards(SituationFor(self, ahead.position, ahead.direction, AUTODRIVE_CORNER_GRIP));
    };
    return "";
}

}  // namespace vehicle

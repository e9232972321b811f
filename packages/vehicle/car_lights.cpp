/*
 * Sets each lamp's light from the state of its car, once per frame. Brake and reverse lamps read
 * flags that the car controller updates in its fixed step, while head lights and indicators read
 * the car-wide switches. Indicators take their phase from level time, so those with the same blink
 * time stay in step.
 */
#include "packages/vehicle/car_lights.h"

#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/render/light.h"
#include "packages/vehicle/car_controller.h"

namespace vehicle {

CarLights::~CarLights() = default;
CarLight::~CarLight() = default;

bool CarLights::IndicatorPhaseOn() const {
    if (!(indicatorBlinkTime > 0.0f)) return true;  // no blink period: steadily lit
    // With a blink time of 0.4 the period is 0.8: at 1.0 s the remainder is 0.2, lit; at 1.3 s it
    // is 0.5, dark.
    const double period = 2.0 * indicatorBlinkTime;
    return std::fmod(engine::Time::TimeSinceLevelLoad(), period) < indicatorBlinkTime;
}

void CarLight::FindCar() const {
    car_ = engine::Ref<CarController>(GetComponentInParent<CarController>(true));
    lights_ = engine::Ref<CarLights>(GetComponentInParent<CarLights>(true));
    // Set even when nothing was found, so IsLit does not search the parents again.
    searched_ = true;
}

bool CarLight::IsLit() const {
    if (!searched_) FindCar();
    switch (lightType) {
        case CarLights::LightType::HeadLight: return lights_ && lights_->headLightsOn;
        case CarLights::LightType::BrakeLight: return car_ && car_->braking;
        case CarLights::LightType::ReverseLight: return car_ && car_->reversing;
        case CarLights::LightType::Indicator: return lights_ && lights_->indicatorsOn && lights_->IndicatorPhaseOn();
    }
    return false;
}

void CarLight::Start() { FindCar(); }

engine::Light* CarLight::light() const {
    if (engine::Light* kept = light_.Get()) return kept;
    engine::Light* found = GetComponent<engine::Light>();
    if (found) light_ = engine::Ref<engine::Light>(found);
    return found;
}

void CarLight::Update() {
    if (engine::Light* lamp = light()) lamp->intensity = IsLit() ? onIntensity : offIntensity;
}

ENGINE_COMPONENT(vehicle::CarLights);
ENGINE_COMPONENT(vehicle::CarLight);

}  // namespace vehicle

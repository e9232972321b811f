#pragma once
// CarLights: the car-wide light switches (head lights, indicators) and the kinds of lamp a car
// has. CarLight: one lamp, on an object with an engine::Light, whose intensity follows the car
// every frame: brake lights brighten while the car brakes, reverse lights while it backs up,
// head lights while they are switched on, indicators blink while they are switched on.
//
// A lamp finds the car's CarController and CarLights in its parents (or on its own object).

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Light;
}

namespace vehicle {

class CarController;

class CarLights : public engine::Component {
public:
    enum class LightType { HeadLight = 0, BrakeLight = 1, ReverseLight = 2, Indicator = 3 };

    bool headLightsOn = false;
    bool indicatorsOn = false;
    float indicatorBlinkTime = 0.4f;  // seconds on, then as long off

    template <class F> void Fields(F&& f) {
        f("headLightsOn", headLightsOn);
        f("indicatorsOn", indicatorsOn);
        f("indicatorBlinkTime", indicatorBlinkTime);
    }

    CarLights() = default;
    CarLights(const CarLights&) = default;
    ~CarLights() override;

    // Whether a blinking indicator is lit at this moment of level time.
    bool IndicatorPhaseOn() const;
};

class CarLight : public engine::Component {
public:
    CarLights::LightType lightType = CarLights::LightType::HeadLight;
    float onIntensity = 1.0f;   // light intensity while lit
    float offIntensity = 0.0f;  // while not lit (a brake lamp may glow as a tail light)

    template <class F> void Fields(F&& f) {
        f("lightType", lightType);
        f("onIntensity", onIntensity);
        f("offIntensity", offIntensity);
    }

    CarLight() = default;
    // The copy looks for its own car again.
    CarLight(const CarLight& other)
        : engine::Component(other), lightType(other.lightType), onIntensity(other.onIntensity),
          offIntensity(other.offIntensity) {}
    ~CarLight() override;

    // Whether the car asks this lamp to be lit now.
    bool IsLit() const;
    // The engine::Light on the lamp's object that this lamp drives (the first one), or nullptr.
    engine::Light* light() const;

    void Start() override;
    void Update() override;

private:
    // Looked up once (on the first frame, or the first IsLit before it).
    void FindCar() const;

    // The engine::Light this lamp drives, kept from one frame to the next and looked up again
    // only once it is gone (a light added later comes after it, so the first stays the first).
    mutable engine::Ref<engine::Light> light_;
    mutable engine::Ref<CarController> car_;
    mutable engine::Ref<CarLights> lights_;
    mutable bool searched_ = false;
};

}  // namespace vehicle

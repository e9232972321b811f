#pragma once
// CarStatsUI: four bars for a car (top speed, acceleration, handling, braking) and its rating.
// It compares a reference snapshot of the car's driving values with the latest one: when a value
// rises or falls, the bar shows the lower of the two, a second bar behind it the higher one, the
// gap is tinted for a gain or a loss and a label shows the signed difference. Both bars glide to
// their targets, a full bar in one second.
//
// The garage sets the car on display: the chosen car is the reference (Refresh), and a car
// browsed in the car choice is compared with it (OnStatsChanged). Numbers always use "." as the
// decimal separator.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/gradient.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/car_rigidbody.h"

class CarStatsUI : public engine::Component {
public:
    struct CarStats {
        float engineTorque = 0, maxSpeed = 0, brakeTorque = 0, mass = 0;
    };
    struct SliderConfig {
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Text> sliderText;
        engine::Ref<engine::Slider> diffSlider;
        engine::Ref<engine::Image> diffImage;
        engine::Ref<engine::Text> diffText;
        template <class F> void Fields(F&& f) {
            f("slider", slider);
            f("sliderText", sliderText);
            f("diffSlider", diffSlider);
            f("diffImage", diffImage);
            f("diffText", diffText);
        }
    };

    float maxSpeedTreshold = 400;
    float accelerationTreshold = 40;
    float handlingTreshold = 3000;
    float brakingTreshold = 50;
    float maxValue = 10;
    engine::Color diffPositiveColor{0, 1, 0, 1};
    engine::Color diffNegativeColor{1, 0, 0, 1};
    std::string sliderTextFormat = "{0:0.0}";
    engine::Gradient sliderTextGradient;
    SliderConfig maxSpeed, acceleration, handling, braking;
    engine::Ref<engine::Text> ratingText;

    template <class F> void Fields(F&& f) {
        f("maxSpeedTreshold", maxSpeedTreshold);
        f("accelerationTreshold", accelerationTreshold);
        f("handlingTreshold", handlingTreshold);
        f("brakingTreshold", brakingTreshold);
        f("maxValue", maxValue);
        f("diffPositiveColor", diffPositiveColor);
        f("diffNegativeColor", diffNegativeColor);
        f("sliderTextFormat", sliderTextFormat);
        f("sliderTextGradient", sliderTextGradient);
        f("maxSpeed", maxSpeed);
        f("acceleration", acceleration);
        f("handling", handling);
        f("braking", braking);
        f("ratingText", ratingText);
    }

    vehicle::CarController* Car() const { return car_.Get(); }
    void SetCar(vehicle::CarController* car);

    void ResetCarStats();
    void OnStatsChanged();
    void Refresh();

    void Awake() override;
    void Update() override;

    // The four stat values of a snapshot (1 fills a bar).
    float Speed(const CarStats& s) const;
    float Acceleration(const CarStats& s) const;
    float Handling(const CarStats& s) const;
    float Braking(const CarStats& s) const;
    const CarStats& current() const { return current_; }
    const CarStats& previous() const { return previous_; }

    // A number in a format such as "{0:0.0}" or "(+{0:0.00})": the digits after the point in the
    // placeholder set the decimals; "." is the decimal separator, whatever the system locale.
    static std::string FormatNumber(const std::string& format, float value);

private:
    CarStats Snapshot() const;
    void ProcessSlider(SliderConfig& config, float previous, float current);
    void SetBars(SliderConfig& config, float value);
    void ShowRating();

    engine::Ref<vehicle::CarController> car_;
    engine::Ref<vehicle::CarRigidbody> rig_;
    CarStats current_, previous_;
};

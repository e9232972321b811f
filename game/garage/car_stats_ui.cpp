/*
 * Shows four car ratings as pairs of bars with texts, and compares the car's present stats with a
 * baseline. SetCar picks the car and Refresh then takes the baseline and sets the bars at once.
 * After a change, OnStatsChanged renews only current_, and Update glides the bars to show the gap
 * from previous_. ResetCarStats makes the present stats the new baseline. Ratings are fractions of
 * a full bar; maxValue scales them for the texts.
 */
#include "game/garage/car_stats_ui.h"

#include <cmath>
#include <cstdio>

#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/tuning/tuning_config.h"

ENGINE_COMPONENT(CarStatsUI);
ENGINE_BIND_METHOD(CarStatsUI, Refresh);
ENGINE_BIND_METHOD(CarStatsUI, OnStatsChanged);
ENGINE_BIND_METHOD(CarStatsUI, ResetCarStats);

// Fills the first {0...} placeholder, taking the number of decimals from the characters between
// the point and the closing brace. "(+{0:0.00})" with 3.14159 has two, giving "(+3.14)"; a plain
// {0} prints with %g. A format without a complete placeholder comes back unchanged.
std::string CarStatsUI::FormatNumber(const std::string& format, float value) {
    const size_t open = format.find("{0");
    const size_t close = open == std::string::npos ? std::string::npos : format.find('}', open);
    if (close == std::string::npos) return format;
    int decimals = -1;
    const size_t point = format.find('.', open);
    if (point != std::string::npos && point < close) decimals = static_cast<int>(close - point - 1);
    char buffer[64];
    if (!std::isfinite(value)) value = 0;
    if (decimals >= 0) std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
    else std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    std::string number(buffer);
    // snprintf follows the C locale, which may write a decimal comma; the texts always use a
    // point.
    for (char& c : number)
        if (c == ',') c = '.';
    return format.substr(0, open) + number + format.substr(close + 1);
}

void CarStatsUI::Awake() {
    for (SliderConfig* c : {&maxSpeed, &acceleration, &handling, &braking})
        for (engine::Slider* s : {c->slider.Get(), c->diffSlider.Get()})
            if (s) {
                s->minValue = 0;
                s->maxValue = maxValue;
            }
}

// Only the references change here. Both snapshots still describe the earlier car until Refresh or
// ResetCarStats runs, so one of them should follow.
void CarStatsUI::SetCar(vehicle::CarController* car) {
    car_ = car ? engine::Ref<vehicle::CarController>(car) : engine::Ref<vehicle::CarController>();
    vehicle::CarRigidbody* rig = car ? car->GetComponent<vehicle::CarRigidbody>() : nullptr;
    rig_ = rig ? engine::Ref<vehicle::CarRigidbody>(rig) : engine::Ref<vehicle::CarRigidbody>();
}

// Copies the values, so later changes to the car don't reach a stored snapshot. Fields without a
// car or rigidbody to read from keep the defaults of CarStats.
CarStatsUI::CarStats CarStatsUI::Snapshot() const {
    CarStats s;
    if (vehicle::CarController* c = car_.Get()) {
        s.engineTorque = c->engineTorque;
        s.maxSpeed = c->maxSpeed;
        s.brakeTorque = c->brakeTorque;
    }
    if (vehicle::CarRigidbody* r = rig_.Get()) s.mass = r->mass;
    return s;
}

void CarStatsUI::ResetCarStats() {
    current_ = Snapshot();
    previous_ = current_;
}

void CarStatsUI::OnStatsChanged() { current_ = Snapshot(); }

// Each threshold is the stat value that fills the bar: a maxSpeed of half maxSpeedTreshold gives
// 0.5. Results can go above 1.
float CarStatsUI::Speed(const CarStats& s) const { return s.maxSpeed / maxSpeedTreshold; }
float CarStatsUI::Acceleration(const CarStats& s) const { return s.engineTorque / (s.mass / 10) / accelerationTreshold; }
// Falls as mass grows: a mass at a quarter of the threshold gives 0.75, and a mass above the
// threshold gives a negative rating.
float CarStatsUI::Handling(const CarStats& s) const { return 1 - s.mass / handlingTreshold; }
float CarStatsUI::Braking(const CarStats& s) const { return s.brakeTorque / (s.mass / 10) / brakingTreshold; }

void CarStatsUI::SetBars(SliderConfig& config, float value) {
    if (config.slider) config.slider->SetNormalizedValue(value, false);
    if (config.diffSlider) config.diffSlider->SetNormalizedValue(value, false);
}

// Reads the car directly instead of current_, so the rating follows a change even before
// OnStatsChanged. Without a rigidbody the mass counts as 0.
void CarStatsUI::ShowRating() {
    if (!ratingText || !car_) return;
    TuningConfig::RatingInputs inputs;
    inputs.engineTorque = car_->engineTorque;
    inputs.brakeTorque = car_->brakeTorque;
    inputs.maxSpeed = car_->maxSpeed;
    inputs.gearShiftingDelay = car_->gearShiftingDelay;
    ratingText->text = std::to_string(TuningConfig::CalculateRating(inputs, rig_ ? rig_->mass : 0.0f));
}

void CarStatsUI::Refresh() {
    if (!car_) return;
    // Makes both snapshots equal first, so the next Update finds no difference and clears the
    // change texts.
    ResetCarStats();
    SetBars(maxSpeed, Speed(current_));
    SetBars(acceleration, Acceleration(current_));
    SetBars(handling, Handling(current_));
    SetBars(braking, Braking(current_));
    ShowRating();
}

void CarStatsUI::Update() {
    if (!car_) return;
    ProcessSlider(maxSpeed, Speed(previous_), Speed(current_));
    ProcessSlider(acceleration, Acceleration(previous_), Acceleration(current_));
    ProcessSlider(handling, Handling(previous_), Handling(current_));
    ProcessSlider(braking, Braking(previous_), Braking(current_));
    ShowRating();
}

void CarStatsUI::ProcessSlider(SliderConfig& config, float previous, float current) {
    // An exact comparison works here because both values come from the same formula: unchanged
    // stats give identical results.
    if (previous != current) {
        const bool loss = previous > current;
        const engine::Color tint = loss ? diffNegativeColor : diffPositiveColor;
        const std::string format = loss ? "({0:0.00})" : "(+{0:0.00})";
        // The main bar takes the smaller value and the diff bar the larger, so the gap between
        // them is the change. From 0.5 to 0.6 they go to 0.5 and 0.6; from 0.6 to 0.5 they go to
        // the same places, in the loss colour.
        const float valueTarget = loss ? current : previous;
        const float diffTarget = loss ? previous : current;
        if (config.diffText) config.diffText->color = tint;
        if (config.diffImage) config.diffImage->color = tint;
        // Used as a distance in bar fractions, so a bar needs one second of game time to cross its
        // full length.
        const float step = engine::Time::DeltaTime();
        auto glide = [step](engine::Slider* s, float target) {
            if (!s) return;
            // The bar shows 0..1 of its range; a target beyond it leaves the bar full or empty.
            const float clamped = engine::Mathf::Clamp01(target);
            s->SetNormalizedValue(engine::Mathf::MoveTowards(s->normalizedValue(), clamped, step), false);
        };
        glide(config.slider.Get(), valueTarget);
        glide(config.diffSlider.Get(), diffTarget);
        // With maxValue 10, a rise from 0.5 to 0.6 reads "(+1.00)". A loss brings its own minus
        // sign, so its format has none.
        if (config.diffText) config.diffText->text = FormatNumber(format, (current - previous) * maxValue);
    } else {
        SetBars(config, current);
        if (config.diffText) config.diffText->text.clear();
    }
    if (config.sliderText) {
        // The text and its colour jump to the new value at once and are not clamped here, while
        // the bars are still gliding.
        config.sliderText->text = FormatNumber(sliderTextFormat, maxValue * current);
        config.sliderText->color = sliderTextGradient.Evaluate(current);
    }
}

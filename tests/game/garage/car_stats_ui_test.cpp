// The stats panel: bars and differences gliding after a change, the loss and gain labels, values
// beyond a full bar, the "." decimal separator, and the label gradient.

#include "game/garage/car_stats_ui.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/math/gradient.h"

namespace {

// Feeds a car with round figures to a stats panel of four bars, then changes the car and reads the
// bars and labels after whole frames. Refresh puts both bars of a row on the current value at
// once, while OnStatsChanged keeps the old value as the starting point and lets the following
// frames glide one of the two. Bars work in fractions from 0 to 1, and labels show the same
// fraction times ten. The number format and the gradient are tested directly, without frames.
class CarStatsUITest : public ::testing::Test {
protected:
    CarStatsUITest() {
        engine::ProcessState::SimulateRelaunch();
        runtime = std::make_unique<engine::Runtime>();
        engine::SceneObject* carObject = runtime->CreateObject("Car");
        rig = carObject->AddComponent<vehicle::CarRigidbody>();
        rig->mass = 1000;
        car = carObject->AddComponent<vehicle::CarController>();
        // 200 fills half the bar, so a full one stands for 400.
        car->maxSpeed = 200;
        car->engineTorque = 400;   // 400 / 100 / 40 = 1 (full)
        car->brakeTorque = 2500;   // 2500 / 100 / 50 = 0.5
        engine::SceneObject* panel = runtime->CreateObject("Stats");
        panel->SetActive(false);
        stats = panel->AddComponent<CarStatsUI>();
        // Pointers to the panel's own members, so the loop wires the real rows; copies would leave
        // the panel without its bars.
        for (CarStatsUI::SliderConfig* c : {&stats->maxSpeed, &stats->acceleration, &stats->handling, &stats->braking}) {
            c->slider = engine::Ref<engine::Slider>(runtime->CreateObject("Bar", panel)->AddComponent<engine::Slider>());
            c->diffSlider = engine::Ref<engine::Slider>(runtime->CreateObject("Diff", panel)->AddComponent<engine::Slider>());
            c->sliderText = engine::Ref<engine::Text>(runtime->CreateObject("Value", panel)->AddComponent<engine::Text>());
            c->diffText = engine::Ref<engine::Text>(runtime->CreateObject("DiffText", panel)->AddComponent<engine::Text>());
        }
        panel->SetActive(true);
        stats->SetCar(car);
    }
    ~CarStatsUITest() override {
        runtime.reset();
        engine::ProcessState::SimulateRelaunch();
    }
    std::unique_ptr<engine::Runtime> runtime;
    vehicle::CarRigidbody* rig = nullptr;
    vehicle::CarController* car = nullptr;
    CarStatsUI* stats = nullptr;
};

TEST_F(CarStatsUITest, AfterRefreshTheBarsStandTogetherWithoutADifference) {
    stats->Refresh();
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(stats->maxSpeed.slider->normalizedValue(), 0.5f);
    EXPECT_FLOAT_EQ(stats->maxSpeed.diffSlider->normalizedValue(), 0.5f);
    EXPECT_EQ(stats->maxSpeed.diffText->text, "");
    EXPECT_EQ(stats->maxSpeed.sliderText->text, "5.0");
    // Handling falls with mass: 1 - 1000 / 3000 is about 0.67, and it reaches zero at 3000.
    EXPECT_FLOAT_EQ(stats->handling.slider->normalizedValue(), 1 - 1000.0f / 3000);
}

TEST_F(CarStatsUITest, AGainGlidesTheDifferenceBarAndALossTheValueBar) {
    stats->Refresh();
    car->maxSpeed = 240;   // 0.5 -> 0.6
    car->brakeTorque = 2000;  // 0.5 -> 0.4
    stats->OnStatsChanged();
    runtime->RunFrame();
    // On a gain the value bar waits at the old 0.5 while the difference bar runs ahead to 0.6. On
    // a loss the value bar sinks to 0.4 and the difference bar stays at 0.5, so the gap shows the
    // change either way.
    EXPECT_FLOAT_EQ(stats->maxSpeed.slider->normalizedValue(), 0.5f);
    EXPECT_GT(stats->maxSpeed.diffSlider->normalizedValue(), 0.5f);
    EXPECT_EQ(stats->maxSpeed.diffText->text, "(+1.00)");
    EXPECT_EQ(stats->maxSpeed.diffText->color, stats->diffPositiveColor);
    // The label takes the new value at once; only the bars glide.
    EXPECT_EQ(stats->maxSpeed.sliderText->text, "6.0");
    EXPECT_EQ(stats->braking.diffText->text, "(-1.00)");
    EXPECT_EQ(stats->braking.diffText->color, stats->diffNegativeColor);
    runtime->RunFrames(30);  // a full bar in a second: 0.1 in six frames
    EXPECT_NEAR(stats->maxSpeed.diffSlider->normalizedValue(), 0.6f, 1e-5f);
    EXPECT_NEAR(stats->braking.slider->normalizedValue(), 0.4f, 1e-5f);
    EXPECT_NEAR(stats->braking.diffSlider->normalizedValue(), 0.5f, 1e-5f);
}

TEST_F(CarStatsUITest, ValuesBeyondTheBarLeaveItFullOrEmptyWhileTheLabelTellsTheTruth) {
    // 1 - 4000 / 3000 is about -0.33, shown as -3.3 while the bar stops at empty.
    rig->mass = 4000;  // handling below zero
    // The torque is divided by a tenth of the mass, now 400, which is why the heavier car needs
    // 20000 to pass a full bar.
    car->engineTorque = 20000;  // 20000 / 400 / 40 = 1.25
    stats->Refresh();
    runtime->RunFrame();
    EXPECT_FLOAT_EQ(stats->handling.slider->normalizedValue(), 0.0f);
    EXPECT_EQ(stats->handling.sliderText->text, "-3.3");
    EXPECT_FLOAT_EQ(stats->acceleration.slider->normalizedValue(), 1.0f);
    EXPECT_EQ(stats->acceleration.sliderText->text, "12.5");
}

TEST_F(CarStatsUITest, NumbersUseAPointWhateverTheLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the returned text, so it is copied before the locale
    // changes.
    const std::string saved = before ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; then the check is the plain one
    EXPECT_EQ(CarStatsUI::FormatNumber("{0:0.0}", 6.04f), "6.0");
    // The minus comes from the number itself, whereas the plus of a gain is written into the
    // format.
    EXPECT_EQ(CarStatsUI::FormatNumber("({0:0.00})", -0.5f), "(-0.50)");
    EXPECT_EQ(CarStatsUI::FormatNumber("(+{0:0.00})", 0.5f), "(+0.50)");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(GradientTest, BlendsBetweenKeysAndHoldsTheEnds) {
    engine::Gradient g;
    EXPECT_EQ(g.Evaluate(0.3f), engine::Color::White());
    g.colorKeys = {{{1, 0, 0, 1}, 0.0f}, {{0, 1, 0, 1}, 1.0f}};
    // Alpha has its own keys at other times than the colours. Before its first key at 0.5 it holds
    // 1, and at 0.75, halfway to the last key, it is 0.5.
    g.alphaKeys = {{1.0f, 0.5f}, {0.0f, 1.0f}};
    const engine::Color mid = g.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 1.0f);
    EXPECT_FLOAT_EQ(g.Evaluate(0.75f).a, 0.5f);
    // Times outside the keys hold the nearest end: red before the start, green after the end.
    EXPECT_EQ(g.Evaluate(-4).r, 1.0f);
    EXPECT_EQ(g.Evaluate(9).g, 1.0f);
}

}  // namespace

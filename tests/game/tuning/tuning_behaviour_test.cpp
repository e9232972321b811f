/*
 * Checks that tuning values travel along a chain of behaviours linked by SetPassBehaviour. A
 * setter called on the head hands its value to the next link, and so on to the end. Recorder links
 * write a line into a list shared by the whole test once the value has been passed on, so the list
 * shows both who received it and in what order. Plain links add nothing, which leaves the base
 * setters to do the passing alone. Links have to be joined before a setter is called, since the
 * value is forwarded during the call.
 */
#include "game/tuning/tuning_behaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace {

using Calls = std::vector<std::string>;

// A link of the chain that records every setter after passing it on, as a derived behaviour
// of the game does.
class Recorder : public TuningBehaviour {
public:
    // The list belongs to the fixture and is only pointed to, so it has to outlive every setter
    // call on this link.
    Recorder(Calls* calls, std::string label) : calls_(calls), label_(std::move(label)) {}
    using TuningBehaviour::SetPassBehaviour;

// Defines one override per setter. The qualified base call runs first and returns only after the
// rest of the chain has finished, so the last link records first. Swapping the two lines would
// reverse the order the tests expect. The setter's name becomes the recorded text, so a value
// arriving in the wrong setter is visible.
#define RECORD(Setter, Type)                       \
    void Setter(Type value) override {             \
        TuningBehaviour::Setter(value);            \
        Record(#Setter, value);                    \
    }
    RECORD(SetChasisMaterial, int32_t)
    RECORD(SetChasisColor, engine::Color)
    RECORD(SetWheel, int32_t)
    RECORD(SetWheelColor, engine::Color)
    RECORD(SetGlassColor, engine::Color)
    RECORD(SetFrontClirrens, float)
    RECORD(SetRearClirrens, float)
    RECORD(SetFrontCamber, float)
    RECORD(SetRearCamber, float)
    RECORD(SetCarNumber, const std::string&)
    RECORD(SetDoors, int32_t)
    RECORD(SetPistonsTear, int32_t)
    RECORD(SetCylindersTear, int32_t)
    RECORD(SetClutchTear, int32_t)
    RECORD(SetGearBoxTear, int32_t)
    RECORD(SetExhaustTear, int32_t)
    RECORD(SetFuelSystemTear, int32_t)
    RECORD(SetAirSystemTear, int32_t)
    RECORD(SetTurboTear, int32_t)
    RECORD(SetBrakesTear, int32_t)
    RECORD(SetWeightReduction, int32_t)
    RECORD(SetImprovements, int32_t)
#undef RECORD

private:
    template <class V>
    void Record(const char* setter, const V& value) {
        std::ostringstream out;
        out << label_ << " " << setter << " ";
        // A colour has no stream output here, so its four channels are joined by commas: {0, 0, 1,
        // 0.5f} becomes "0,0,1,0.5". The choice is made at compile time, so the plain output is
        // never compiled for a colour.
        if constexpr (std::is_same_v<V, engine::Color>)
            out << value.r << "," << value.g << "," << value.b << "," << value.a;
        else
            out << value;
        calls_->push_back(out.str());
    }
    Calls* calls_;
    std::string label_;
};

// A link that overrides nothing: the base setters alone must carry every value.
class Plain : public TuningBehaviour {
public:
    using TuningBehaviour::SetPassBehaviour;
};

class TuningChain : public ::testing::Test {
protected:
    Recorder* Make(const std::string& label) {
        // The arguments go to the Recorder's constructor, and the label names both the scene
        // object and its lines in the list.
        return runtime.scene().CreateObject(label)->AddComponent<Recorder>(&calls, label);
    }
    engine::Runtime runtime;
    Calls calls;
};

TEST_F(TuningChain, AValueTravelsDownThreeBehavioursBeforeEachDoesItsOwnWork) {
    Recorder* menu = Make("menu");
    Recorder* garage = Make("garage");
    Recorder* car = Make("car");
    menu->SetPassBehaviour(garage);
    garage->SetPassBehaviour(car);

    menu->SetWheel(3);
    menu->SetCarNumber("ZU 77");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The second value starts only after the first has come all the way back to the
    // menu.
    EXPECT_EQ(calls, (Calls{"car SetWheel 3", "garage SetWheel 3", "menu SetWheel 3", "car SetCarNumber ZU 77",
                            "garage SetCarNumber ZU 77", "menu SetCarNumber ZU 77"}));
}

TEST_F(TuningChain, BaseSettersPassEachOfTheTwentyTwoSlotsToTheSameSlot) {
    // Two plain links in a row make a value pass from one base setter to another, not just from a
    // base setter to an override.
    Plain* head = runtime.scene().CreateObject("head")->AddComponent<Plain>();
    Plain* middle = runtime.scene().CreateObject("middle")->AddComponent<Plain>();
    Recorder* tail = Make("tail");
    head->SetPassBehaviour(middle);
    middle->SetPassBehaviour(tail);

    // Each setter is paired with the text the tail should record. The fractions are exact in
    // binary, so they print without rounding digits.
    const std::vector<std::pair<std::function<void(TuningBehaviour&)>, std::string>> cases = {
        {[](TuningBehaviour& b) { b.SetChasisMaterial(1); }, "SetChasisMaterial 1"},
        {[](TuningBehaviour& b) { b.SetChasisColor({1, 0, 0, 1}); }, "SetChasisColor 1,0,0,1"},
        {[](TuningBehaviour& b) { b.SetWheel(2); }, "SetWheel 2"},
        {[](TuningBehaviour& b) { b.SetWheelColor({0, 1, 0, 1}); }, "SetWheelColor 0,1,0,1"},
        {[](TuningBehaviour& b) { b.SetGlassColor({0, 0, 1, 0.5f}); }, "SetGlassColor 0,0,1,0.5"},
        {[](TuningBehaviour& b) { b.SetFrontClirrens(0.25f); }, "SetFrontClirrens 0.25"},
        {[](TuningBehaviour& b) { b.SetRearClirrens(0.5f); }, "SetRearClirrens 0.5"},
        {[](TuningBehaviour& b) { b.SetFrontCamber(0.75f); }, "SetFrontCamber 0.75"},
        {[](TuningBehaviour& b) { b.SetRearCamber(0.125f); }, "SetRearCamber 0.125"},
        {[](TuningBehaviour& b) { b.SetCarNumber("PLATE"); }, "SetCarNumber PLATE"},
        {[](TuningBehaviour& b) { b.SetDoors(3); }, "SetDoors 3"},
        {[](TuningBehaviour& b) { b.SetPistonsTear(4); }, "SetPistonsTear 4"},
        {[](TuningBehaviour& b) { b.SetCylindersTear(5); }, "SetCylindersTear 5"},
        {[](TuningBehaviour& b) { b.SetClutchTear(6); }, "SetClutchTear 6"},
        {[](TuningBehaviour& b) { b.SetGearBoxTear(7); }, "SetGearBoxTear 7"},
        {[](TuningBehaviour& b) { b.SetExhaustTear(8); }, "SetExhaustTear 8"},
        {[](TuningBehaviour& b) { b.SetFuelSystemTear(9); }, "SetFuelSystemTear 9"},
        {[](TuningBehaviour& b) { b.SetAirSystemTear(10); }, "SetAirSystemTear 10"},
        {[](TuningBehaviour& b) { b.SetTurboTear(11); }, "SetTurboTear 11"},
        {[](TuningBehaviour& b) { b.SetBrakesTear(12); }, "SetBrakesTear 12"},
        {[](TuningBehaviour& b) { b.SetWeightReduction(13); }, "SetWeightReduction 13"},
        {[](TuningBehaviour& b) { b.SetImprovements(14); }, "SetImprovements 14"},
    };
    for (const auto& [call, expected] : cases) {
        // Cleared for each setter, so the comparison with a one-line list also fails if a value
        // arrives twice or in a second setter.
        calls.clear();
        call(*head);
        EXPECT_EQ(calls, Calls{"tail " + expected});
    }
}

TEST_F(TuningChain, AChainEndsQuietlyWhereTheNextBehaviourIsGoneOrNeverSet) {
    Recorder* menu = Make("menu");
    Recorder* garage = Make("garage");
    Recorder* car = Make("car");
    menu->SetPassBehaviour(garage);
    garage->SetPassBehaviour(car);
    // Captures from here on, so the error count at the end covers both the destroyed link and the
    // one never set.
    engine::Log::Capture log;

    // No frame is run between the destruction and the setter, so the garage must already treat its
    // link as gone. It and the menu still do their own work, in the usual order.
    engine::Destroy(car->gameObject());
    menu->SetDoors(1);
    EXPECT_EQ(calls, (Calls{"garage SetDoors 1", "menu SetDoors 1"}));

    calls.clear();
    // A behaviour that was never given a next link handles the value itself.
    Make("alone")->SetFrontCamber(0.5f);
    EXPECT_EQ(calls, Calls{"alone SetFrontCamber 0.5"});
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

}  // namespace

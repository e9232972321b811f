/*
 * Checks how a tuning configuration produces looks and how a look survives as text. The first half
 * feeds TuningConfig factory values, ranges and option lists, then reads back the TuningState it
 * derives, either the fixed default or a random one, and also covers the rating formula and
 * loading from content. The second half takes TuningState through JSON, cloning and its brace-free
 * text form. Random numbers come from a process-wide generator, so the random test seeds it before
 * drawing and resets it at the end.
 */
#include "game/tuning/tuning_config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/tuning/tuning_state.h"
#include "tests/game/tuning/temp_content.h"

namespace {

// A new configuration already has usable ranges, so its factory values land inside the sliders and
// not at an end. The 5/7 fits a linear camber scale from -5 to 2: a factory value of 0 gives (0 +
// 5) / 7. The controller tests rely on the same scale when they expect position 0.5 to give -1.5.
TEST(TuningConfig, DefaultStateOfANewConfiguration) {
    TuningConfig config;
    TuningState state = config.DefaultState();
    EXPECT_EQ(state.chasisColor, engine::Color::White());
    EXPECT_EQ(state.wheelColor, engine::Color::White());
    EXPECT_EQ(state.glassColor, engine::Color(0, 0, 0, 0));
    EXPECT_EQ(state.chasisMaterial, 0);
    EXPECT_EQ(state.wheel, 0);
    EXPECT_EQ(state.door, 0);
    EXPECT_EQ(state.improvement, 0);
    EXPECT_EQ(state.carNumber, "PLAYER");
    EXPECT_FLOAT_EQ(state.frontClirrens, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(state.rearClirrens, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(state.frontCamber, 5.0f / 7.0f);
    EXPECT_FLOAT_EQ(state.rearCamber, 5.0f / 7.0f);

    // Each read is a new record.
    TuningState again = config.DefaultState();
    again.carNumber = "X";
    EXPECT_EQ(config.DefaultState().carNumber, "PLAYER");
}

TEST(TuningConfig, FactoryValuesBecomeClampedSliderPositions) {
    struct Case {
        float min, max, value, position;
    };
    const Case cases[] = {
        {0.05f, 0.5f, 0.0f, 0.0f},   // below min
        {0.05f, 0.5f, 0.02f, 0.0f},
        {0.05f, 0.5f, 0.5f, 1.0f},
        {0.05f, 0.5f, 0.9f, 1.0f},   // above max
        {0.05f, 0.5f, 0.275f, 0.5f},
        {0.3f, 0.3f, 0.3f, 0.0f},    // empty range
        {0.3f, 0.3f, 0.9f, 0.0f},
    };
    for (const Case& c : cases) {
        TuningConfig config;
        config.clirrensConfig.min = c.min;
        config.clirrensConfig.max = c.max;
        config.defaultFrontClirrens = c.value;
        config.defaultReartClirrens = c.value;
        config.camberConfig.min = c.min;
        config.camberConfig.max = c.max;
        config.defaultFrontCamber = c.value;
        config.defaultRearCamber = c.value;
        TuningState state = config.DefaultState();
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.min << ".." << c.max);
        EXPECT_FLOAT_EQ(state.frontClirrens, c.position);
        EXPECT_FLOAT_EQ(state.rearClirrens, c.position);
        EXPECT_FLOAT_EQ(state.frontCamber, c.position);
        EXPECT_FLOAT_EQ(state.rearCamber, c.position);
    }
}

TEST(TuningConfig, RandomStatesKeepTheirInvariants) {
    // With no lists to pick from, the material and wheel indexes must stay 0. Door, improvement
    // and number are given values unlike a new configuration's, to show that they are taken from
    // the defaults and not drawn.
    TuningConfig bare;  // no materials, no wheel set
    bare.defaultDoor = 2;
    bare.defaultImprovement = 1;
    bare.defaultNumber = "AI";

    TuningConfig rich;
    rich.chasisMaterialConfigs.resize(4);
    rich.wheelsConfig = std::make_shared<WheelsConfig>();
    rich.wheelsConfig->wheels.resize(3);

    bool sawMaterial[4] = {};
    bool sawWheel[3] = {};
    // A fixed seed makes the draws repeatable, so the coverage checks after the loop give the same
    // result on each run.
    engine::Random::InitState(20240611u);
    for (int i = 0; i < 300; ++i) {
        TuningState a = bare.GenerateRandomState(i % 3);
        EXPECT_EQ(a.chasisMaterial, 0);
        EXPECT_EQ(a.wheel, 0);
        EXPECT_EQ(a.door, 2);
        EXPECT_EQ(a.improvement, 1);
        EXPECT_EQ(a.carNumber, "AI");

        TuningState b = rich.GenerateRandomState(0);
        for (const TuningState* s : {&a, &b}) {
            // Exact equality is intended: front and rear share one value, so a random car sits
            // level. Camber is checked per axle instead, within 5/7..6/7, which is 0..1 on the
            // -5..2 scale; the 1e-6 allows for float rounding.
            EXPECT_EQ(s->frontClirrens, s->rearClirrens);
            EXPECT_GE(s->frontClirrens, 0.0f);
            EXPECT_LE(s->frontClirrens, 1.0f);
            for (float camber : {s->frontCamber, s->rearCamber}) {
                EXPECT_GE(camber, 5.0f / 7.0f - 1e-6f);
                EXPECT_LE(camber, 6.0f / 7.0f + 1e-6f);
            }
            for (const engine::Color& c : {s->chasisColor, s->wheelColor, s->glassColor}) {
                EXPECT_EQ(c.a, 1.0f);
                for (float channel : {c.r, c.g, c.b}) {
                    EXPECT_GE(channel, 0.0f);
                    EXPECT_LE(channel, 1.0f);
                }
            }
        }
        // These must be ASSERTs, because the values index the two arrays below and a wrong one
        // would write outside them.
        ASSERT_GE(b.chasisMaterial, 0);
        ASSERT_LT(b.chasisMaterial, 4);
        ASSERT_GE(b.wheel, 0);
        ASSERT_LT(b.wheel, 3);
        sawMaterial[b.chasisMaterial] = true;
        sawWheel[b.wheel] = true;
    }
    // Shows that the last index of each list can be drawn as well as the first. With 300 even
    // draws over four materials, missing one is practically impossible.
    EXPECT_TRUE(std::all_of(std::begin(sawMaterial), std::end(sawMaterial), [](bool s) { return s; }));
    EXPECT_TRUE(std::all_of(std::begin(sawWheel), std::end(sawWheel), [](bool s) { return s; }));

    // The same seed gives the same look, whatever the tier.
    engine::Random::InitState(7u);
    // Tiers 0 and 5 must use up the same random numbers in the same order. An extra draw for one
    // tier would shift the values after it and break the equality.
    TuningState first = rich.GenerateRandomState(0);
    engine::Random::InitState(7u);
    EXPECT_EQ(rich.GenerateRandomState(5), first);
    engine::Random::Reset();
}

TEST(TuningConfig, RatingOfTheCarStatsExample) {
    struct Case {
        TuningConfig::RatingInputs controller;
        float mass;
        int32_t rating;
    };
    // The first row would be 59 if the figure were rounded to nearest. The fourth must be limited
    // before the conversion, since turning an out-of-range float into an int is undefined in C++.
    // In the last row 3e38 is close to the largest float, so the arithmetic overflows to infinity,
    // which gives 0 and not the largest int.
    const Case cases[] = {
        {{400, 2000, 240, 0.25f}, 1600, 58},     // 0.25 * (100 + 120 + 15) = 58.75
        {{-400, 2000, 240, 0.25f}, 1600, -58},   // cut toward zero
        {{400, 2000, 240, 0.25f}, 0, 0},         // no mass: no figure
        {{1e9f, 1e9f, 0, 0}, 1, 2147483647},     // beyond the int range: the largest figure
        {{3e38f, 3e38f, 0, 0}, 1e-30f, 0},       // no finite figure
    };
    for (const Case& c : cases)
        EXPECT_EQ(TuningConfig::CalculateRating(c.controller, c.mass), c.rating)
            << c.controller.engineTorque << " / " << c.mass;
}

TEST(TuningConfig, LoadsAsADataAssetWithItsWheelSet) {
    camber::testing::TempContent content;
    content.Write("wheels/Set", R"({"type": "WheelsConfig", "fields": {"wheels": [{"index": 0}, {"index": 1}]}})");
    content.Write("cars/Tuning", R"({"type": "TuningConfig", "fields": {
        "wheels": true, "wheelsConfig": {"asset": "wheels/Set"}, "defaultNumber": "ZU 001",
        "doorConfigs": [{"index": 0, "rotate": true}], "gearBoxConfigs": [{"totalGears": 6}]}})");
    auto config = engine::Assets::Load<TuningConfig>("cars/Tuning");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->wheelConfigs().size(), 2u);
    // Compares pointers, not contents: the reference inside the car's asset and a direct load must
    // give the same object, so cars naming one set share it.
    EXPECT_EQ(config->wheelsConfig, engine::Assets::Load<WheelsConfig>("wheels/Set"));  // shared set
    EXPECT_EQ(config->DefaultState().carNumber, "ZU 001");
    ASSERT_EQ(config->gearBoxConfigs.size(), 1u);
    EXPECT_EQ(config->gearBoxConfigs[0].totalGears, 6);
    EXPECT_TRUE(config->doorConfigs.at(0).rotate);
    // Without a wheel set the accessor gives an empty list, so callers need no null check of their
    // own.
    EXPECT_TRUE(TuningConfig().wheelConfigs().empty());
}

// ---- TuningState ---------------------------------------------------------------------------

TuningState SampleState() {
    // Each field differs from its value in a new state, and front differs from rear, so a member
    // that is dropped or swapped in a conversion makes the comparison fail. The braces in the
    // number are there for the ToString test.
    TuningState s;
    s.chasisColor = {1, 0.5f, 0, 1};
    s.chasisMaterial = 2;
    s.wheel = 1;
    s.wheelColor = {0, 0, 1, 1};
    s.frontClirrens = 0.25f;
    s.rearClirrens = 0.75f;
    s.frontCamber = 0.5f;
    s.rearCamber = 1;
    s.glassColor = {0.1f, 0.2f, 0.3f, 0.5f};
    s.door = 3;
    s.carNumber = "A{1}B";
    s.improvement = 4;
    return s;
}

// The exact text matters because saved looks are stored in this form. Since a missing member
// quietly keeps its new-state value, renaming one would make older saves lose that setting without
// an error.
TEST(TuningState, JsonFormHasTheTwelveMembersInOrder) {
    EXPECT_EQ(TuningState().Serialize(),
              R"({"chasisColor":{"r":0,"g":0,"b":0,"a":0},"chasisMaterial":0,"wheel":0,)"
              R"("wheelColor":{"r":0,"g":0,"b":0,"a":0},"frontClirrens":0,"rearClirrens":0,"frontCamber":0,)"
              R"("rearCamber":0,"glassColor":{"r":0,"g":0,"b":0,"a":0},"door":0,"carNumber":"","improvement":0})");

    TuningState sample = SampleState();
    std::optional<TuningState> back = TuningState::FromJson(sample.Serialize());
    ASSERT_TRUE(back);
    // Fractions such as 0.1f must come back bit for bit, so the text has to carry enough digits
    // for a float.
    EXPECT_EQ(*back, sample);

    // Missing members keep the values of a new state.
    std::optional<TuningState> partial = TuningState::FromJson(R"({"wheel":5,"carNumber":"X"})");
    ASSERT_TRUE(partial);
    TuningState expected;
    expected.wheel = 5;
    expected.carNumber = "X";
    EXPECT_EQ(*partial, expected);
}

// Blank text means that nothing is stored and gives no log entry. Text that is present but
// unusable gives one error holding the whole text. The four samples cover broken syntax, an array
// at the top, a word for a number and a fraction for an integer: 1.5 is refused, not cut to 1.
TEST(TuningState, TextsThatAreNoStateGiveNone) {
    engine::Log::Capture log;
    EXPECT_FALSE(TuningState::FromJson(""));
    EXPECT_FALSE(TuningState::FromJson("  \n"));
    EXPECT_TRUE(log.Entries().empty());

    for (const char* bad : {"{not json", "[1,2]", R"({"wheel":"two"})", R"({"door":1.5})"}) {
        log.Clear();
        EXPECT_FALSE(TuningState::FromJson(bad)) << bad;
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u) << bad;
        EXPECT_EQ(log.Entries()[0].message, std::string("Cannot parse tuning config ") + bad);
    }
}

TEST(TuningState, CloneIsAnIndependentEqualCopy) {
    TuningState source = SampleState();
    source.carNumber.clear();
    TuningState copy = source.Clone();
    EXPECT_EQ(copy, source);
    EXPECT_EQ(copy.carNumber, "");
    copy.chasisColor.r = 0.25f;
    copy.wheel = 9;
    copy.carNumber = "NEW";
    EXPECT_EQ(source.chasisColor.r, 1.0f);
    EXPECT_EQ(source.wheel, 1);
    EXPECT_EQ(source.carNumber, "");
}

// Braces are removed from the finished text, not just around objects, so "A{1}B" shows as "A1B".
// The result is for reading and cannot be parsed back into a state.
TEST(TuningState, ToStringIsTheJsonWithoutBraces) {
    TuningState sample = SampleState();
    std::string text = sample.ToString();
    EXPECT_EQ(text.find_first_of("{}"), std::string::npos);
    EXPECT_NE(text.find(R"("carNumber":"A1B")"), std::string::npos);  // the plate's braces too
    EXPECT_EQ(text.substr(0, 40), R"("chasisColor":"r":1,"g":0.5,"b":0,"a":1,)");
}

}  // namespace

/*
 * Steps a police car through frames and checks its blinking lights, its siren sound and the
 * control that switches both. Two independent switches drive it: IsActive runs each light group's
 * timer through red and blue, and SoundActive keeps the siren's source playing. The car is built
 * asleep so that a test can add groups or a clip before Wake. Light timing is measured in game
 * time, while the pause test counts real time. The last test drives the same switches through
 * Siren, which depends on the car the race links report as followed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component_registry.h"
#include "engine/core/time.h"
#include "game/effects/effects_fixture.h"
#include "game/effects/police_blinker.h"
#include "game/effects/siren.h"

namespace {

using effects_test::EffectsTest;

// The car's own settings, such as clip, volume and extra groups, must be in place before Wake,
// because the siren source is set up from them on waking.
class PoliceBlinkerTest : public EffectsTest {
protected:
    // A police car whose blinker has one light group of two red and two blue flares and a red and
    // a blue lamp, period 2,
    // woken with its fields set as content would set them.
    void SetUp() override {
        // The base goes first, since it starts the silent audio and creates the main camera.
        EffectsTest::SetUp();
        car = runtime.CreateObject("Police");
        car->transform().SetPosition({3, 0, 4});
        car->SetActive(false);
        lights = car->AddComponent<PoliceBlinker>();
        lights->blinkers.push_back(Group("A"));
    }
    // Its flares and lamps become children of the car, so they sleep and wake with it. The period
    // is left at its default.
    BlinkerFlare Group(const std::string& name) {
        BlinkerFlare group;
        for (int i = 0; i < 2; ++i) {
            group.red.emplace_back(Flare(name + " red"));
            group.blue.emplace_back(Flare(name + " blue"));
        }
        group.redLights.emplace_back(Lamp(name + " red lamp"));
        group.blueLights.emplace_back(Lamp(name + " blue lamp"));
        group.lightIntensity = 2.5f;
        return group;
    }
    engine::LensFlare* Flare(const std::string& name) {
        return runtime.CreateObject(name, car)->AddComponent<engine::LensFlare>();
    }
    engine::Light* Lamp(const std::string& name) {
        auto* light = runtime.CreateObject(name, car)->AddComponent<engine::Light>();
        light->intensity = 1.0f;  // authored lit: the blinker decides
        return light;
    }
    void Wake() { car->SetActive(true); }

    // What a light group shows now: "red", "blue", "dark" or "both"; "lamps differ" when its
    // lamps are not lit (at the group's intensity) exactly with their colour's flares.
    std::string Shown(size_t group = 0) const {
        // One active flare is enough for its colour to count as shown, but every lamp must match.
        // A red group therefore needs its red lamps at exactly 2.5 and its blue ones at exactly 0.
        const BlinkerFlare& g = lights->blinkers[group];
        bool red = false, blue = false;
        for (const auto& f : g.red) red = red || f->gameObject().activeSelf();
        for (const auto& f : g.blue) blue = blue || f->gameObject().activeSelf();
        for (const auto& l : g.redLights)
            if (l->intensity != (red ? g.lightIntensity : 0.0f)) return "lamps differ";
        for (const auto& l : g.blueLights)
            if (l->intensity != (blue ? g.lightIntensity : 0.0f)) return "lamps differ";
        return red && blue ? "both" : red ? "red" : blue ? "blue" : "dark";
    }

    engine::SceneObject* car = nullptr;
    PoliceBlinker* lights = nullptr;
};

TEST_F(PoliceBlinkerTest, WakesDarkWithASilentSirenSourceOnTheCarInTheFxGroup) {
    lights->clip = engine::AudioClip::Tone("Siren", 700, 1.0f);
    lights->volume = 0.4f;
    lights->maxDistance = 60.0f;
    Wake();
    EXPECT_EQ(Shown(), "dark");
    engine::AudioSource* source = lights->Source();
    ASSERT_NE(source, nullptr);
    // The source sits on a child object of its own, placed where the car is, not on the car
    // itself.
    EXPECT_EQ(source->gameObject().parentObject(), car);
    EXPECT_EQ(source->transform().position(), car->transform().position());
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->clip, lights->clip);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    EXPECT_FLOAT_EQ(source->maxDistance, 60.0f);
    ASSERT_NE(source->outputAudioMixerGroup, nullptr);
    EXPECT_EQ(source->outputAudioMixerGroup->name, "FX");
    Frame();
    // Having a clip is not enough to be heard: SoundActive was not set, so a frame must leave the
    // source silent.
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(PoliceBlinkerTest, RedAtTwoSecondsBlueAtFourRedAtSixAfterSwitchingOn) {
    Wake();
    Frame();
    lights->IsActive = true;
    const double on = engine::Time::GameTime();
    // Each change comes on the first frame at or after its due time and restarts the timer,
    // so the changes may drift by a frame each.
    struct Expect {
        double at;
        const char* shown;
    };
    // With a period of 2 the changes fall due at 2, 4, 6 and 8 s. The first period stays dark, so
    // 1.9 s still shows nothing. The margin after a change grows from 0.1 to 0.25 s, well over the
    // four frames (about 0.07 s) the fourth change may have drifted.
    const Expect table[] = {{1.9, "dark"}, {2.1, "red"}, {3.9, "red"}, {4.15, "blue"},
                            {5.9, "blue"}, {6.2, "red"}, {7.9, "red"}, {8.25, "blue"}};
    for (const Expect& e : table) {
        while (engine::Time::GameTime() - on < e.at) Frame();
        EXPECT_EQ(Shown(), e.shown) << "at " << e.at << " s";
    }
}

TEST_F(PoliceBlinkerTest, SwitchingOffWithinAPeriodNeverLightsAndEveryRestartBeginsDarkThenRed) {
    lights->blinkers.push_back(Group("B"));
    // The second group shows that timers are kept per group: at 0.5 s it has time to blink within
    // a run that is too short for the first.
    lights->blinkers[1].period = 0.5f;
    Wake();
    std::vector<std::string> seen;
    auto run = [&](double seconds) {
        const double end = engine::Time::GameTime() + seconds;
        while (engine::Time::GameTime() < end) {
            Frame();
            if (Shown(0) != "dark") seen.push_back(Shown(0));
        }
    };
    // The three active spells add up to 4.5 s, more than two periods of the first group, so it
    // would light if its timer survived being switched off.
    for (int i = 0; i < 3; ++i) {
        lights->IsActive = true;
        run(1.5);
        lights->IsActive = false;
        run(0.5);
    }
    // seen.front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(seen.empty()) << "the 2 s group lit " << seen.front();
    // The 0.5 s group blinked meanwhile, and both were reset when switched off.
    for (const BlinkerFlare& group : lights->blinkers) {
        // Resting at BLUE makes the next change red, and the zeroed timer makes it wait a full
        // period first.
        EXPECT_EQ(group.stage, BlinkerFlare::BLUE);
        EXPECT_EQ(group.timer, 0.0f);
    }
    EXPECT_EQ(Shown(1), "dark");
    lights->IsActive = true;
    // 0.6 s is just past the second group's period, so exactly one change has happened.
    run(0.6);
    EXPECT_EQ(Shown(1), "red");
}

TEST_F(PoliceBlinkerTest, TimeScaleZeroHoldsTheLightsWhileTheSirenKeepsItsState) {
    // A 30 s clip cannot end within the 7.2 s this test runs, so a playing source never depends on
    // a restart.
    lights->clip = engine::AudioClip::Tone("Siren", 700, 30.0f);
    Wake();
    lights->IsActive = true;
    lights->SoundActive = true;
    RunFor(2.2);
    ASSERT_EQ(Shown(), "red");
    ASSERT_TRUE(lights->Source()->isPlaying());
    engine::Time::SetTimeScale(0.0f);
    // RunFor counts real time, so the frames go on; a loop waiting on game time would never finish
    // at time scale zero.
    RunFor(5.0);
    EXPECT_EQ(Shown(), "red");
    EXPECT_TRUE(lights->Source()->isPlaying());
    // The sound switch still works while time stands still, and it leaves the lights as they were.
    lights->SoundActive = false;
    Frame();
    EXPECT_FALSE(lights->Source()->isPlaying());
    EXPECT_EQ(Shown(), "red");
}

TEST_F(PoliceBlinkerTest, AClipThatEndsStartsAgainOneFrameLaterWhileTheSirenIsOn) {
    lights->clip = engine::AudioClip::Tone("Whoop", 700, 0.25f);
    Wake();
    lights->SoundActive = true;
    Frame();
    ASSERT_TRUE(lights->Source()->isPlaying());
    int silentFrames = 0, restarts = 0;
    bool wasSilent = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        const bool silent = !lights->Source()->isPlaying();
        silentFrames += silent;
        // A restart is a playing frame after a silent one. The clip must begin from its start, so
        // its position is still under 0.05 s, or three frames.
        if (wasSilent && !silent) {
            ++restarts;
            EXPECT_LT(lights->Source()->time(), 0.05f);
        }
        EXPECT_FALSE(wasSilent && silent) << "silent for two frames in a row";
        wasSilent = silent;
    }
    // A second of sound at 0.25 s a clip: the clip ended and restarted three or four times.
    EXPECT_GE(restarts, 3);
    // Each silent frame is followed by one restart, except a silence on the very last frame, whose
    // restart the loop does not see.
    EXPECT_EQ(silentFrames, restarts + (wasSilent ? 1 : 0));
}

// ---- the siren control -----------------------------------------------------------------------

TEST_F(PoliceBlinkerTest, SirenControlShowsOnlyForAFollowedCarWithABlinkerAndSwitchesBoth) {
    Wake();
    engine::SceneObject* plainCar = runtime.CreateObject("Sedan");
    struct Case {
        const char* what;
        engine::SceneObject* followed;
        bool installed;
        bool shown;
    };
    const Case cases[] = {
        {"no spawner or camera", nullptr, false, false},
        {"a camera following nothing", nullptr, true, false},
        {"a car without a blinker", plainCar, true, false},
        {"the police car", car, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaceLinks::Answers answers;
        // The followed object is captured by value, since the answer stays installed after this
        // round of the loop.
        if (c.installed) answers.followedCar = [f = c.followed] { return f; };
        RaceLinks::Install(answers);
        engine::SceneObject* control = runtime.CreateObject("SirenToggle");
        auto* siren = control->AddComponent<Siren>();
        Frame();
        EXPECT_EQ(control->activeSelf(), c.shown);
        lights->IsActive = lights->SoundActive = false;
        // The method is called even when the control has hidden itself: without a blinker to bind
        // to, it must leave the police car's switches off.
        siren->OnSirenEnabled(true);
        EXPECT_EQ(lights->IsActive, c.shown);
        EXPECT_EQ(lights->SoundActive, c.shown);
        if (c.shown) {
            // Bound by name for the toggle.
            ASSERT_TRUE(engine::ComponentRegistry::CallMethod(*siren, "OnSirenEnabled", false));
            EXPECT_FALSE(lights->IsActive);
            EXPECT_FALSE(lights->SoundActive);
        }
        // Removed so that the next case starts with a single control.
        engine::Destroy(*control);
    }
}

}  // namespace

/*
 * Feeds a car's sound components by hand and checks what comes out. A test writes revs, throttle,
 * wheel slip or a collision, runs frames, then reads pitch and volume from the audio sources or
 * counts clips in the backend's start log. Volumes ease towards their target, so most loudness
 * checks first run enough frames to settle. Collisions go straight to OnCollisionEnter and their
 * sound is looked up in the log at once. State carries over from step to step within a test, so
 * the order of the steps matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/collision.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "packages/vehicle/car_audio.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/wheel_collider.h"

namespace {

using engine::AudioSource;
using vehicle::CarAudio;
using vehicle::CarController;

// A car without physics: the tests write its revs, speed and wheel slip themselves.
class CarAudioTest : public ::testing::Test {
protected:
    // The car stays inactive while its sources and wheels are attached and goes active once the
    // references are set, so it does not wake half built. The frame at the end lets the components
    // run once before a test touches them.
    void SetUp() override {
        engine::Audio::Init({.tryDevice = false});
        car = runtime.CreateObject("Car");
        car->SetActive(false);
        controller = car->AddComponent<CarController>();
        controller->minEngineRPM = 1000;
        controller->maxEngineRPM = 7000;
        controller->minEngineSoundPitch = 0.6f;
        controller->maxEngineSoundPitch = 1.5f;
        engineSound = Source("EngineSound", engine::AudioClip::Tone("Engine", 55, 1.0f), true, 0.4f);
        engineSound->playOnAwake = true;
        controller->engineSound = engineSound;
        // The wheels are collected in this order, so wheels[2] is the rear right one, which Slip
        // relies on.
        for (auto* slot : {&controller->frontRightWheel, &controller->frontLeftWheel, &controller->rearRightWheel,
                           &controller->rearLeftWheel}) {
            auto* wheel = runtime.CreateObject("Wheel", car)->AddComponent<vehicle::WheelCollider>();
            // Nothing here casts a ray for the ground, so contact is set by hand; the skid test
            // clears it to lift the car.
            wheel->isGrounded = true;
            *slot = wheel;
            wheels.push_back(wheel);
        }
        sounds = car->AddComponent<CarAudio>();
        sounds->skidSound = Source("SkidSound", engine::AudioClip::Noise("Skid", 0.5f), true, 0.5f);
        sounds->impactSound = Source("ImpactSound", engine::AudioClip::Noise("Impact", 0.3f), false, 1.0f);
        car->SetActive(true);
        runtime.RunFrame();
    }
    void TearDown() override {
        runtime.Shutdown();
        engine::Audio::Shutdown();
    }

    // Puts the source on a child object of the car, so that it goes when the car is destroyed.
    // playOnAwake is left off; SetUp turns it on for the engine loop alone.
    AudioSource* Source(const std::string& name, engine::AudioClipPtr clip, bool loop, float volume) {
        auto* source = runtime.CreateObject(name, car)->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        source->loop = loop;
        source->volume = volume;
        source->playOnAwake = false;
        return source;
    }
    // Game first, then audio: a sound started or changed by the components in this frame is picked
    // up by the audio update that follows.
    void Frame() {
        runtime.RunFrame();
        engine::Audio::Update(0.02f);
    }
    // Measured on the game clock rather than in frames, so it can run past the asked time by part
    // of a frame.
    void Seconds(double seconds) {
        const double start = engine::Time::GameTime();
        while (engine::Time::GameTime() - start < seconds) Frame();
    }
    // Counts from the start of the log, so a test that wants the starts of one step takes the
    // difference of two calls.
    int StartsOf(const std::string& clip) {
        int count = 0;
        for (const auto& started : Log()) count += started.clip == clip;
        return count;
    }
    void Slip(float slip) {
        for (auto* wheel : wheels) wheel->skid = 0.0f;
        wheels[2]->skid = slip;  // one rear wheel sliding is enough
    }
    const std::vector<engine::NullAudioBackend::Started>& Log() {
        // The cast holds only for the null backend, which SetUp asks for with tryDevice = false.
        return static_cast<engine::NullAudioBackend&>(engine::Audio::Backend()).StartLog();
    }
    int Impacts() { return StartsOf("Impact"); }
    engine::Collision Hit(engine::Vector3 relativeVelocity, engine::Vector3 normal) {
        engine::Collision collision;
        collision.relativeVelocity = relativeVelocity;
        collision.contacts.push_back({{}, normal, 0.0f});
        return collision;
    }

    engine::Runtime runtime;
    engine::SceneObject* car = nullptr;
    CarController* controller = nullptr;
    CarAudio* sounds = nullptr;
    AudioSource* engineSound = nullptr;
    std::vector<vehicle::WheelCollider*> wheels;
};

TEST_F(CarAudioTest, EnginePitchFollowsTheRevsAndLoudnessTheThrottle) {
    struct Case {
        const char* label;
        float rpm;
        float pitch;
    };
    // Pitch runs linearly between the two rev limits and is clamped outside them. Half way: (4000
    // - 1000) / 6000 = 0.5, so 0.6 + 0.5 * 0.9 = 1.05.
    const Case cases[] = {
        {"idle", 1000, 0.6f}, {"half way", 4000, 1.05f}, {"rev limit", 7000, 1.5f},
        {"below idle", 500, 0.6f}, {"over the limit", 9000, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        controller->engineRPM = c.rpm;
        Frame();
        EXPECT_NEAR(engineSound->pitch, c.pitch, 1e-4f);
    }

    // Loudness: idle share of the authored 0.4 with no throttle, all of it at full throttle.
    controller->input.throttle = 0.0f;
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(engineSound->volume, 0.4f * sounds->idleEngineVolume, 1e-3f);
    controller->input.throttle = 1.0f;
    Frame();
    EXPECT_LT(engineSound->volume, 0.4f - 0.01f);  // eases in, no click
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(engineSound->volume, 0.4f, 1e-3f);

    // A car held at the start does not rev; a killed engine is silent and still.
    controller->canControl = false;
    // The throttle is still at 1 here, so the drop to the idle share comes from canControl alone.
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(engineSound->volume, 0.4f * sounds->idleEngineVolume, 1e-3f);
    controller->KillEngine();
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_NEAR(engineSound->volume, 0.0f, 1e-3f);
    // Exactly zero, not the 0.6 that low revs are clamped to in the table above: a killed engine
    // skips the clamp.
    EXPECT_EQ(engineSound->pitch, 0.0f);
}

TEST_F(CarAudioTest, ImpactsNeedSpeedIntoTheSurfaceAndAreSpacedByTheCooldown) {
    struct Case {
        const char* label;
        engine::Vector3 velocity;
        bool sounds;
        float volume;
    };
    const engine::Vector3 wall{0, 0, 1};
    // The wall's normal is +z, so just the z part counts, with either sign: -2 sounds as 14 does.
    // The scraping car moves at 25 but goes into the wall at 1, below the least speed of 2, and
    // stays silent.
    const Case cases[] = {
        {"below the least speed", {0, 0, 1.5f}, false, 0.0f},
        {"at the least speed", {0, 0, -2.0f}, true, 0.15f},
        {"hard", {0, 0, 14.0f}, true, 1.0f},
        {"harder still", {0, 0, 30.0f}, true, 1.0f},
        {"scraping along", {25.0f, 0, 1.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case well after the one before: no cooldown between them.
        for (int i = 0; i < 30; ++i) Frame();
        const int before = Impacts();
        sounds->OnCollisionEnter(Hit(c.velocity, wall));
        EXPECT_EQ(Impacts() - before, c.sounds ? 1 : 0);
        if (c.sounds) EXPECT_NEAR(Log().back().settings.gain, c.volume, 1e-3f);
    }

    // Hits in quick succession: one sound until the cooldown has run out.
    for (int i = 0; i < 30; ++i) Frame();
    const int before = Impacts();
    const double start = engine::Time::GameTime();
    while (engine::Time::GameTime() - start < 1.0) {
        sounds->OnCollisionEnter(Hit({0, 0, 10}, wall));
        Frame();
    }
    // One sound at once and one more per cooldown: with a cooldown of 0.25 s that would be 4 + 1 =
    // 5. Hits arrive once a frame, so each gap stretches to the next frame and the last sound may
    // fall outside the second; hence one fewer is accepted.
    const int expected = static_cast<int>(1.0 / sounds->impactCooldown) + 1;
    EXPECT_GE(Impacts() - before, expected - 1);
    EXPECT_LE(Impacts() - before, expected);
}

TEST_F(CarAudioTest, SkidLoopsWhileTheWheelsSlipAndStopsWithTheSlipOrTheCar) {
    AudioSource* skid = sounds->skidSound.Get();
    controller->speed = 60;
    struct Step {
        const char* label;
        float slip;
        float speed;
        bool playing;
    };
    // Each row starts from the state the last one left. Slip of 0.35 does not start the loop, yet
    // 0.25 keeps a running one alive: the stop threshold lies below the start threshold, so slip
    // hovering near one value does not make the sound stutter.
    const Step steps[] = {
        {"rolling", 0.1f, 60, false},
        {"below the start", 0.35f, 60, false},
        {"sliding", 0.5f, 60, true},
        {"easing off, above the stop", 0.25f, 60, true},
        {"full slide", 1.0f, 60, true},
        {"grip again", 0.1f, 60, false},
        {"sliding at walking pace", 0.9f, 3, false},
        {"sliding again", 0.9f, 60, true},
    };
    float fullSlideVolume = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.label);
        Slip(s.slip);
        controller->speed = s.speed;
        Seconds(0.5);
        EXPECT_EQ(skid->isPlaying(), s.playing);
        EXPECT_EQ(sounds->Skidding(), s.playing);
        if (s.slip == 1.0f) fullSlideVolume = skid->volume;
    }
    EXPECT_NEAR(fullSlideVolume, 0.5f, 1e-4f);  // the authored volume at full slide
    EXPECT_LT(sounds->SkidLevel(0.5f, true), sounds->SkidLevel(0.9f, true));

    // Tyres that catch for a moment between two slides: the squeal goes on.
    Slip(0.0f);
    // A single frame of grip, far shorter than the half second the table rows get, must not end
    // the loop.
    Frame();
    Slip(0.9f);
    Frame();
    EXPECT_TRUE(skid->isPlaying());
    EXPECT_EQ(StartsOf("Skid"), 2);  // the two slides of the table, not one more

    // A wheel in the air does not squeal.
    for (auto* wheel : wheels) wheel->isGrounded = false;
    // The slip is still 0.9, so the silence can come from nothing but the lost ground contact.
    Seconds(0.5);
    EXPECT_FALSE(skid->isPlaying());
    for (auto* wheel : wheels) wheel->isGrounded = true;
    Frame();
    // An assertion, because the silence checked below would prove nothing if the skid were not
    // playing.
    ASSERT_TRUE(skid->isPlaying());

    // The car taken away mid-slide: every one of its sounds falls silent.
    engine::Destroy(car);
    // The frame lets the destruction and the audio update go through before voices are counted;
    // the count covers the engine loop as well as the skid.
    Frame();
    EXPECT_EQ(engine::Audio::Backend().ActiveVoiceCount(), 0u);
}

}  // namespace

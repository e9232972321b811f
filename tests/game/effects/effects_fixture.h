#pragma once
// A running scene for the light effects: silent audio with a configuration to take sources
// from, a main camera at the origin looking along +Z, and the race level's answers (player's car,
// followed car, night) as the test sets them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/audio/audio_test_content.h"
#include "game/effects/race_links.h"

namespace effects_test {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Audio::Init({.tryDevice = false});
        engine::SceneObject* cameraObject = runtime.CreateObject("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<engine::Camera>();
        RaceLinks::Install({});
    }
    void TearDown() override {
        RaceLinks::Install({});
        engine::Time::SetTimeScale(1.0f);
        runtime.Shutdown();
        engine::Audio::Shutdown();
    }

    void Frame() {
        runtime.RunFrame();
        engine::Audio::Update();
    }
    // Frames of 1/60 s until `seconds` of real time have passed.
    void RunFor(double seconds) {
        const double end = engine::Time::RealtimeSinceStartup() + seconds - 1e-6;
        while (engine::Time::RealtimeSinceStartup() < end) Frame();
    }

    audio_test::AudioContent content;
    engine::Runtime runtime;
    engine::Camera* camera = nullptr;
};

}  // namespace effects_test

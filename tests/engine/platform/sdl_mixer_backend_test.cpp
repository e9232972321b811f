#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio.h"
#include "engine/platform/sdl_mixer_backend.h"
#include "engine/core/log.h"

namespace {

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverOverride {
public:
    explicit AudioDriverOverride(const char* driver) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) previous_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverOverride() {
        if (previous_) setenv("SDL_AUDIODRIVER", previous_->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> previous_;
};

TEST(AudioInit, FallsBackToTheNullBackendWithOneInfoLine) {
    AudioDriverOverride driver("no-such-driver");
    engine::Log::Capture log;
    engine::Audio::Init({.tryDevice = true});
    EXPECT_EQ(engine::Audio::BackendName(), "null");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].subsystem, "audio");
    engine::Audio::Shutdown();
}

// The audio service has no SDL of its own: it reaches the device through the opener the platform
// installs, so with a working driver Init must end on the mixer backend, not the silent one.
TEST(AudioInit, OpensTheDeviceThroughThePlatformBackend) {
    AudioDriverOverride driver("dummy");
    std::string whyNot;
    if (!engine::SdlMixerBackend::TryOpen(whyNot)) GTEST_SKIP() << "no dummy audio driver: " << whyNot;
    engine::Audio::Init({.tryDevice = true});
    EXPECT_EQ(engine::Audio::BackendName(), "sdl_mixer");
    engine::Audio::Shutdown();
}

// SDL's dummy driver consumes sound in real time without hardware, so the mixer path (clip
// conversion, the render callback, ending and looping) runs as it would with speakers.
TEST(SdlMixerBackend, PlaysEndsAndLoopsOnTheDummyDriver) {
    AudioDriverOverride driver("dummy");
    std::string whyNot;
    auto backend = engine::SdlMixerBackend::TryOpen(whyNot);
    if (!backend) GTEST_SKIP() << "no dummy audio driver: " << whyNot;

    const auto clip = engine::AudioClip::Tone("Beep", 440, 0.05f);
    engine::VoiceSettings fast;
    fast.pitch = 2.0f;
    fast.pan = -0.5f;
    const auto once = backend->StartVoice(clip, fast);
    engine::VoiceSettings looping;
    looping.loop = true;
    const auto loop = backend->StartVoice(clip, looping);
    engine::VoiceSettings held;
    held.paused = true;
    const auto paused = backend->StartVoice(clip, held);
    ASSERT_NE(once, engine::NO_VOICE);
    ASSERT_NE(loop, engine::NO_VOICE);
    ASSERT_NE(paused, engine::NO_VOICE);
    EXPECT_EQ(backend->ActiveVoiceCount(), 3u);

    // Generous bound: the clip lasts 25 ms at pitch 2; a loaded machine may take far longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (backend->IsVoiceActive(once) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        backend->Update(0.005f);
    }
    EXPECT_FALSE(backend->IsVoiceActive(once));
    // Let the loop run past its clip length a few times.
    const auto loopDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (std::chrono::steady_clock::now() < loopDeadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    backend->Update(0.2f);
    EXPECT_TRUE(backend->IsVoiceActive(loop));
    EXPECT_LT(backend->VoicePosition(loop), clip->Length());
    EXPECT_TRUE(backend->IsVoiceActive(paused));
    EXPECT_EQ(backend->VoicePosition(paused), 0.0f);
    EXPECT_EQ(backend->ActiveVoiceCount(), 2u);

    backend->StopVoice(loop);
    EXPECT_FALSE(backend->IsVoiceActive(loop));
    EXPECT_EQ(backend->ActiveVoiceCount(), 1u);
}

}  // namespace

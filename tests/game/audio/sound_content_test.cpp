// The game's sounds as authored: the audio configuration's race clips and music, the cars' skid
// and impact sounds, and music in the menu scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "game/audio/global_audio_system_config.h"
#include "game/audio/music_playlist.h"
#include "packages/vehicle/car_audio.h"

namespace {

// Root-mean-square level over a stretch of the clip.
float Level(const engine::AudioClip& clip, float fromSeconds, float toSeconds) {
    const auto& s = clip.Samples();
    // Both bounds are turned into sample positions and held to the clip's size, so a stretch that
    // runs past the end measures just the samples that exist.
    const size_t from = std::min(s.size(), static_cast<size_t>(fromSeconds * engine::AudioClip::SAMPLE_RATE));
    const size_t to = std::min(s.size(), static_cast<size_t>(toSeconds * engine::AudioClip::SAMPLE_RATE));
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += s[i] * s[i];
    // An empty stretch gives 0 instead of a division by zero. As an example, samples alternating
    // between 0.5 and -0.5 give the square root of 0.25, which is 0.5.
    return to > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(to - from))) : 0.0f;
}

TEST(SoundContent, RaceClipsAndMusicAreAuthoredAndAudible) {
    engine::ProcessState::SimulateRelaunch();
    // Opened before the first load, so an error logged while the configuration, the squeal or the
    // thump loads is in the count at the end.
    engine::Log::Capture log;
    auto config = GlobalAudioSystemConfig::Instance();
    ASSERT_TRUE(config);
    for (const auto* clip : {&config->countdownClip, &config->raceStartClip, &config->checkpointPassedClip,
                             &config->lapPassedClip, &config->missionCompleteClip, &config->missionFailClip}) {
        ASSERT_TRUE(*clip);
        EXPECT_GT((*clip)->Peak(), 0.2f) << (*clip)->Name();
    }
    ASSERT_GE(config->musicClips.size(), 2u);
    for (const auto& track : config->musicClips) {
        ASSERT_TRUE(track);
        // The loop below measures whole seconds only: a track of 8.6 seconds gets eight checks,
        // from 0 to 8, and its last 0.6 seconds are not measured.
        EXPECT_GE(track->Length(), 8.0f) << track->Name();
        // Music all the way through, not a note and then silence.
        for (float t = 0; t + 1 <= track->Length(); t += 1) EXPECT_GT(Level(*track, t, t + 1), 0.03f) << track->Name() << " at " << t;
    }
    // Car sounds and effects must stop when game time stops, while the music has to play on.
    EXPECT_TRUE(config->CAR_SOUND && config->CAR_SOUND->pauseWithGameTime);
    EXPECT_TRUE(config->FX && config->FX->pauseWithGameTime);
    EXPECT_TRUE(config->BACKGROUND_MUSIC && !config->BACKGROUND_MUSIC->pauseWithGameTime);

    // The squeal loops: even all along, fading only a few milliseconds at its ends.
    auto skid = engine::Assets::Load<engine::AudioClip>("sounds/Skid");
    ASSERT_TRUE(skid);
    EXPECT_LE(skid->Length(), 2.0f);
    // The stretch starts 0.05 seconds in, which leaves the short fade at the start out of the
    // level.
    EXPECT_GT(Level(*skid, 0.05f, 0.3f), 0.08f);
    // The same quarter second, mirrored at the clip's end, must lie within 0.05 of the first, or
    // the change in level would be heard at each turn of the loop.
    EXPECT_NEAR(Level(*skid, 0.05f, 0.3f), Level(*skid, skid->Length() - 0.3f, skid->Length() - 0.05f), 0.05f);
    // The thump: loud at once, then gone within a fraction of a second.
    auto impact = engine::Assets::Load<engine::AudioClip>("sounds/Impact");
    ASSERT_TRUE(impact);
    EXPECT_LT(impact->Length(), 1.0f);
    // Level returns 0 for a stretch that starts behind the last sample, so a thump shorter than
    // 0.3 seconds passes as long as its start is not silent.
    EXPECT_GT(Level(*impact, 0.0f, 0.08f), 4 * Level(*impact, 0.3f, impact->Length()));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
}

TEST(SoundContent, EveryCarHasSkidAndImpactSoundsInTheCarGroup) {
    engine::ProcessState::SimulateRelaunch();
    for (const char* car : {"Sedan", "Hatch", "Coupe", "Suv", "Police"}) {
        for (const char* kind : {"Game", "AI"}) {
            const std::string path = std::string("templates/Cars/") + car + "/" + kind;
            SCOPED_TRACE(path);
            auto car_template = engine::Assets::Load<engine::ObjectTemplate>(path);
            ASSERT_TRUE(car_template && car_template->root());
            auto* sounds = car_template->root()->GetComponent<vehicle::CarAudio>();
            ASSERT_TRUE(sounds);
            for (const auto* source : {&sounds->skidSound, &sounds->impactSound}) {
                ASSERT_TRUE(*source);
                EXPECT_TRUE((*source)->clip);
                // The sources sit on the car from the start, so they must stay quiet until
                // something plays them.
                EXPECT_FALSE((*source)->playOnAwake);
                EXPECT_EQ((*source)->spatialBlend, 1.0f);
                ASSERT_TRUE((*source)->outputAudioMixerGroup);
                EXPECT_EQ((*source)->outputAudioMixerGroup->name, "CAR_SOUND");
            }
            // A skid lasts as long as the tyres slide, so its clip has to repeat; the impact
            // source is not checked for looping.
            EXPECT_TRUE(sounds->skidSound->loop);
        }
    }
}

TEST(SoundContent, MenuScenesHaveMusic) {
    engine::ProcessState::SimulateRelaunch();
    for (const char* name : {"Garage", "Map", "Showroom"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<engine::Scene> scene = engine::BuildList::Load(name);
        ASSERT_TRUE(scene);
        auto* music = scene->FindObjectOfType<MusicPlaylist>(true);
        ASSERT_TRUE(music);
        // An empty list would let the loop below pass without checking a single track.
        ASSERT_FALSE(music->tracks.empty());
        for (const auto& track : music->tracks) EXPECT_TRUE(track);
    }
}

}  // namespace

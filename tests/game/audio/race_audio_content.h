/*
 * Replaces the basic audio configuration of an AudioContent folder with one that also has music,
 * car sounds and race announcements. It writes the groups and clips first, then a single
 * configuration that refers to them by path. Call it before the configuration is first used,
 * because a loaded one stays cached.
 */
#pragma once
// The test audio configuration with the race's clips, each a short tone named after its moment,
// so a test reads from the backend's start log which moment sounded.

#include <string>

#include "game/audio/audio_test_content.h"

namespace audio_test {

inline void WriteRaceConfig(AudioContent& content) {
    const char* clips[][2] = {{"countdownClip", "Countdown"},     {"raceStartClip", "RaceStart"},
                              {"checkpointPassedClip", "Checkpoint"}, {"lapPassedClip", "Lap"},
                              {"missionCompleteClip", "Won"},     {"missionFailClip", "Lost"}};
    content.Write("audio/Music", R"({"type": "AudioMixerGroup", "fields": {"name": "BACKGROUND_MUSIC", "parent": {"asset": "audio/Master"}}})");
    // Groups with pauseWithGameTime are held while game time stands still. Car and FX have it, FX
    // by overwriting the plain group already written; music and GUI do not.
    content.Write("audio/Car", R"({"type": "AudioMixerGroup", "fields": {"name": "CAR_SOUND", "parent": {"asset": "audio/Master"}, "pauseWithGameTime": true}})");
    content.Write("audio/Fx", R"({"type": "AudioMixerGroup", "fields": {"name": "FX", "parent": {"asset": "audio/Master"}, "pauseWithGameTime": true}})");
    content.Write("audio/TrackA", R"({"type": "AudioClip", "fields": {"kind": "tone", "seconds": 0.5}})");
    content.Write("audio/TrackB", R"({"type": "AudioClip", "fields": {"kind": "tone", "seconds": 0.25}})");
    // The inside of a JSON object without its braces, so that the loop can append to it.
    std::string fields = R"("MASTER": {"asset": "audio/Master"}, "GUI": {"asset": "audio/Gui"}, "FX": {"asset": "audio/Fx"},)"
                         R"( "CAR_SOUND": {"asset": "audio/Car"}, "BACKGROUND_MUSIC": {"asset": "audio/Music"},)"
                         R"( "oneShotPrefab": {"asset": "templates/OneShot"}, "musicVolume": 0.5,)"
                         R"( "musicClips": [{"asset": "audio/TrackA"}, {"asset": "audio/TrackB"}])";
    for (const auto& clip : clips) {
        content.Write(std::string("audio/") + clip[1], R"({"type": "AudioClip", "fields": {"kind": "tone", "seconds": 0.2}})");
        // The leading comma keeps the list valid without a special first or last case. The first
        // pass appends , "countdownClip": {"asset": "audio/Countdown"}.
        fields += std::string(", \"") + clip[0] + "\": {\"asset\": \"audio/" + clip[1] + "\"}";
    }
    content.Write("resources/AudioSystemConfig", R"({"type": "GlobalAudioSystemConfig", "fields": {)" + fields + "}}");
}

}  // namespace audio_test

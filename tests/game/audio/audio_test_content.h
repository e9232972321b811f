#pragma once
// A temporary content folder with an audio configuration (mixer groups and a one-shot sound
// template), for tests of the global audio system and of the components that play through it.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/content/assets.h"
#include "engine/core/process_state.h"

namespace audio_test {

class AudioContent {
public:
    AudioContent() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("camber_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        Write("audio/Master", R"({"type": "AudioMixerGroup", "fields": {"name": "Master"}})");
        Write("audio/Gui", R"({"type": "AudioMixerGroup", "fields": {"name": "GUI", "parent": {"asset": "audio/Master"}}})");
        Write("audio/Fx", R"({"type": "AudioMixerGroup", "fields": {"name": "FX", "parent": {"asset": "audio/Master"}}})");
        Write("templates/OneShot",
              R"({"objects": [{"id": "s", "name": "OneShot", "components": [)"
              R"({"type": "AudioSource", "fields": {"spatialBlend": 1, "dopplerLevel": 1, "pitch": 2, "volume": 0.3}}]}]})");
        WriteConfig("audio/Fx");
        // Statics of an earlier test (cached configuration, audio system, pool) start afresh.
        engine::ProcessState::SimulateRelaunch();
        engine::SetContentRoot(root_);
    }
    ~AudioContent() {
        engine::SetContentRoot({});
        engine::ProcessState::SimulateRelaunch();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    AudioContent(const AudioContent&) = delete;
    AudioContent& operator=(const AudioContent&) = delete;

    // The configuration with its FX group read from fxGroupPath.
    void WriteConfig(const std::string& fxGroupPath) {
        Write("resources/AudioSystemConfig",
              R"({"type": "GlobalAudioSystemConfig", "fields": {"MASTER": {"asset": "audio/Master"},)"
              R"( "GUI": {"asset": "audio/Gui"}, "FX": {"asset": ")" + fxGroupPath + R"("},)"
              R"( "oneShotPrefab": {"asset": "templates/OneShot"}}})");
    }
    void Write(const std::string& path, const std::string& text) {
        const auto file = root_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    void Remove(const std::string& path) { std::filesystem::remove(root_ / (path + ".json")); }

private:
    std::filesystem::path root_;
};

}  // namespace audio_test

#include "app/app.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/audio/audio.h"
#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/prefs.h"

namespace camber {
namespace {

// Game-clock seconds a headless run lasts when neither --frames nor --seconds is given.
constexpr double DEFAULT_HEADLESS_SECONDS = 10.0;

int SceneIndexFromOption(const std::string& text) {
    int index = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec == std::errc() && ptr == text.data() + text.size()) return index;
    return engine::BuildList::IndexOf(text);
}

}  // namespace

int RunApp(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.ok()) {
        std::fprintf(stderr, "camber: %s\n%s\n", parsed.error.c_str(), UsageText());
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::printf("Camber, a car-tuning and racing game.\n%s\n", UsageText());
        return 0;
    }
    if (o.version) {
        std::printf("camber %s\n", CAMBER_VERSION);
        return 0;
    }

    if (!o.headless)
        engine::Log::Info("app", "This build has no window yet; running headless.");

    int first = 0;
    if (o.scene) {
        first = SceneIndexFromOption(*o.scene);
        if (first < 0 || first >= engine::BuildList::Count()) {
            std::fprintf(stderr, "camber: option --scene: no scene '%s' in the build list\n%s\n", o.scene->c_str(),
                         UsageText());
            return 2;
        }
    }
    if (engine::BuildList::Count() == 0) {
        std::fprintf(stderr, "camber: no scenes to run (%s)\n", engine::BuildList::Error().c_str());
        return 1;
    }

    std::filesystem::path dataDir = engine::DataDirectory::Resolve(o.dataDir);
    if (!engine::Prefs::OpenInDataDirectory(dataDir)) {
        std::fprintf(stderr, "camber: cannot open the saved preferences in %s\n", dataDir.c_str());
        return 1;
    }
    engine::Log::Info("app", "Saved progress: " + engine::Prefs::CurrentPath().string());
    if (o.seed) engine::Random::InitState(*o.seed);

    // Headless runs never open a sound device: they play in time on the silent backend.
    engine::Audio::Init(engine::AudioInit{.tryDevice = !o.headless, .mute = false});
    int status = 0;
    {
        engine::Runtime runtime;  // simulated clock: a headless run repeats exactly
        auto scene = engine::BuildList::Load(first);
        if (!scene) return 1;
        engine::Log::InfoFormat("app", "Scene {0} '{1}' loaded ({2} scenes in the build)", first,
                                engine::BuildList::NameOf(first), engine::BuildList::Count());
        runtime.LoadScene(std::move(scene));

        const bool limited = o.frames || o.seconds;
        const double seconds = o.seconds.value_or(limited ? -1.0 : DEFAULT_HEADLESS_SECONDS);
        if (!limited) engine::Log::InfoFormat("app", "Headless run of {0} seconds of game time", seconds);
        for (int64_t frame = 0;; ++frame) {
            if (o.frames && frame >= *o.frames) break;
            if (seconds >= 0 && engine::Time::RealtimeSinceStartup() >= seconds) break;
            runtime.RunFrame();
            engine::Audio::Update();
        }
        engine::Log::InfoFormat("app", "Stopped after {0} frames", engine::Time::FrameCount());
    }
    engine::Audio::Shutdown();
    engine::Prefs::Close();
    return status;
}

}  // namespace camber

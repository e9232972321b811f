#include "app/app.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/icon.h"
#include "app/options.h"
#include "app/saved_progress.h"
#include "app/script_runner.h"
#include "app/usage.h"
#include "engine/audio/audio.h"
#include "engine/content/assets.h"
#include "engine/content/scene_file.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/platform/platform.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/navigation.h"
#include "game/ads/ads_manager.h"
#include "game/ads/market.h"
#include "game/garage/game_settings.h"
#include "packages/adsdk/ad_overlay.h"
#include "packages/vehicle/control_bindings.h"

namespace camber {
namespace {

// Game-clock seconds a headless run lasts when neither --frames, --seconds nor a script says.
constexpr double DEFAULT_HEADLESS_SECONDS = 10.0;
// A script run without --frames or --seconds stops at the latest after this much game time, so
// a script that waits for something that never comes cannot hang a test run.
constexpr double SCRIPT_SECONDS_LIMIT = 3600.0;
// Pixels each way of the window's icon; window managers scale it to what they show.
constexpr int WINDOW_ICON_SIZE = 64;
constexpr const char* LOG = "app";

int SceneIndexFromOption(const std::string& text) {
    int index = -1;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    if (ec == std::errc() && ptr == text.data() + text.size()) return index;
    return engine::BuildList::IndexOf(text);
}

bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

int UsageError(const std::string& message) {
    std::fprintf(stderr, "camber: %s\n%s\n", message.c_str(), UsageText());
    return 2;
}

// What the boot phase settled for the run.
struct Launch {
    int firstScene = 0;
    bool headless = false;
    std::optional<Market> market;
    bool scripted = false;                     // a script runs: --script or --autoplay
    std::string scriptName;                    // for messages
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint32_t> seed;
};

// The seed of the play-through when --seed does not give one: every autoplay run is the same run.
constexpr uint32_t AUTOPLAY_SEED = 1;

// A fresh folder for one play-through's saved progress, so the player's own is never touched:
// $TMPDIR/camber-autoplay-XXXXXX. Empty when none can be made.
std::optional<std::filesystem::path> FreshAutoplayFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "camber-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    return std::filesystem::path(pattern);
}

// Checks the options against the build list and reads the whole script before anything runs, so
// a malformed line fails at once. Returns an exit status when the run ends here.
std::optional<int> CheckLaunch(const Options& o, ScriptRunner& script, Launch& launch) {
    if (o.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("camber %s\n", CAMBER_VERSION);
        return 0;
    }
    if (o.scene) {
        launch.firstScene = SceneIndexFromOption(*o.scene);
        if (launch.firstScene < 0 || launch.firstScene >= engine::BuildList::Count())
            return UsageError("option --scene: no scene '" + *o.scene + "' in the build list");
    }
    if (engine::BuildList::Count() == 0) {
        std::fprintf(stderr, "camber: no scenes to run (%s)\n", engine::BuildList::Error().c_str());
        return 1;
    }
    if (o.market) launch.market = ParseMarket(*o.market);
    if (o.market && !launch.market)
        return UsageError("option --market: '" + *o.market + "' is not GooglePlay, Amazon or AppStore");
    launch.dataDir = o.dataDir;
    launch.seed = o.seed;
    if (o.autoplay && o.script) return UsageError("options --autoplay and --script cannot be used together");
    if (o.script) {
        std::string error = script.Load(*o.script);
        if (!error.empty()) {
            std::fprintf(stderr, "camber: %s\n", error.c_str());
            return 1;
        }
        launch.scripted = true;
        launch.scriptName = o.script->string();
    }
    if (o.autoplay) {
        std::string error = script.LoadText(AutoplayScript(), AUTOPLAY_SCRIPT_NAME);
        if (!error.empty()) {  // the script is built in: only a broken build gets here
            std::fprintf(stderr, "camber: %s\n", error.c_str());
            return 1;
        }
        launch.scripted = true;
        launch.scriptName = AUTOPLAY_SCRIPT_NAME;
        if (!launch.seed) launch.seed = AUTOPLAY_SEED;
        if (!launch.dataDir) {
            launch.dataDir = FreshAutoplayFolder();
            if (!launch.dataDir) {
                std::fprintf(stderr, "camber: no folder for the play-through's progress; give one with --data-dir\n");
                return 1;
            }
        }
        std::printf("Playing the whole game unattended (seed %u, progress in %s)\n",
                    static_cast<unsigned>(*launch.seed), launch.dataDir->c_str());
        std::fflush(stdout);
    }
    launch.headless = o.headless;
    if (!launch.headless && !DisplayAvailable()) {
        engine::Log::Info(LOG, "No display found; running headless.");
        launch.headless = true;
    }
    return std::nullopt;
}

// Opens the data directory, saved progress, the window (or offscreen drawing) and sound. Returns
// an exit status when the run cannot go on.
std::optional<int> BootSystems(const Options& o, const Launch& launch, engine::Platform& platform,
                               std::string& platformError) {
    const bool headless = launch.headless;
    std::filesystem::path dataDir = engine::DataDirectory::Resolve(launch.dataDir);
    StartLogFile(dataDir);
    if (!OpenSavedProgress(dataDir, headless)) return 1;
    ShowSaveFailures();
    engine::Log::Info(LOG, "Content: " + engine::ContentRoot().string());
    engine::Analytics::SetDataDirectory(dataDir);
    vehicle::ControlBindings::LoadFile(dataDir / "controls.txt");
    engine::Application::SetHeadless(headless);
    AdsManager::SetMarketOverride(launch.market);
    if (launch.seed) engine::Random::InitState(*launch.seed);

    engine::PlatformOptions platformOptions;
    platformOptions.headless = headless;
    platformOptions.windowed = o.windowMode == WindowMode::Windowed;
    // Without --windowed or --fullscreen the settings panel's choice holds.
    platformOptions.fullscreen = o.windowMode ? o.windowMode == WindowMode::Fullscreen : GameSettings::Fullscreen();
    if (o.size) {
        platformOptions.width = o.size->width;
        platformOptions.height = o.size->height;
    }
    // Without --fps-cap the window draws at the display's refresh rate at most (frame_pacing.h).
    platformOptions.fpsCap = o.fpsCap.value_or(0);
    if (!headless) platformOptions.icon = DrawIcon(WINDOW_ICON_SIZE);
    if (!platform.Init(platformOptions, &platformError)) {
        if (headless) {
            // Headless play needs no drawing; only screenshots do, and they report it themselves.
            engine::Log::Warning(LOG, "No offscreen drawing: " + platformError);
        } else {
            // A window was wanted and none can be shown: a run nobody sees would go on forever.
            std::fprintf(stderr, "camber: no window: %s. Run with --headless to play without one.\n",
                         platformError.c_str());
            engine::Prefs::Close();
            return 1;
        }
    }

    // Headless runs never open a sound device: they play in time on the silent backend.
    engine::Audio::Init(engine::AudioInit{.tryDevice = !headless, .mute = o.mute});
    GameSettings::ApplyAudio();  // the saved volumes and sound switch, before anything plays
    return std::nullopt;
}

// Joins the platform, the ad overlay and the script to the runtime's steps.
void WireRuntime(engine::Runtime& runtime, engine::Platform& platform, ScriptRunner& script, bool headless,
                 const std::string& platformError) {
    // An ad on screen takes the touches; the game's UI gets them otherwise.
    runtime.inputStep = [&runtime, &platform] {
        platform.PumpEvents();
        if (adsdk::OverlayInputStep()) {
            // Keys held back too: nothing under the ad answers while it plays.
            engine::Input::DiscardKeyEdges();
        } else {
            engine::EventSystem::ProcessTouches(runtime);
            engine::Navigation::Step(runtime);
        }
    };
    if (!headless) adsdk::InstallOverlay();
    runtime.renderStep = [&runtime, &platform] {
        if (platform.initialized()) platform.Render(runtime);
    };
    script.SetScreenshotHook([&runtime, &platform, &platformError](const std::filesystem::path& file) -> std::string {
        if (!platform.initialized()) return "no drawing context (" + platformError + ")";
        return platform.Screenshot(runtime, file).error;
    });
}

// Runs frames until a limit, a quit request, the script's end or a failed script line. Each pass
// of the outer loop, in this order:
//   1. stop checks     (--frames, --seconds or the headless limit, quit requests, script finished)
//   2. pause           (no focus: wait for events and try again, no frame runs)
//   3. script step     (the next lines of the script; a failed line ends the run with status 1)
//   4. frame           (Runtime::RunFrame, the frame order of runtime.cpp)
//   5. audio update
//   6. present         (the drawn frame shown in the window)
int RunFrames(const Options& o, const Launch& launch, engine::Platform& platform, engine::Runtime& runtime,
              ScriptRunner& script) {
    const bool headless = launch.headless;
    const bool scripted = launch.scripted;
    const bool limited = o.frames || o.seconds;
    double seconds = o.seconds.value_or(-1.0);
    if (!limited && headless) {
        seconds = scripted ? SCRIPT_SECONDS_LIMIT : DEFAULT_HEADLESS_SECONDS;
        if (!scripted) engine::Log::InfoFormat(LOG, "Headless run of {0} seconds of game time", seconds);
    }
    for (int64_t frame = 0;; ++frame) {
        if (o.frames && frame >= *o.frames) break;
        if (seconds >= 0 && engine::Time::RealtimeSinceStartup() >= seconds) break;
        // The game's own quit (the quit panel's yes) ends the run as closing the window does.
        if (engine::Application::QuitRequested()) platform.RequestQuit();
        if (platform.QuitRequested() || script.QuitRequested()) break;
        if (scripted && script.Finished() && !limited) break;
        if (!headless && platform.Paused()) {  // no focus: the game waits
            platform.WaitEvents(100);
            continue;
        }
        if (scripted) {
            script.Step(runtime);
            if (script.Failed()) return 1;  // the runner has logged the line and what went wrong
        }
        runtime.RunFrame();
        engine::Audio::Update();
        if (!headless) platform.Present();
    }
    if (scripted && platform.QuitRequested() && script.AwaitsQuit()) {
        engine::Log::Info(LOG, launch.scriptName + ": the game quit, as the script expected");
    } else if (scripted && !script.Finished() && !script.QuitRequested()) {
        engine::Log::Error(LOG, launch.scriptName + ": the run stopped before the script ended");
        return 1;
    }
    return 0;
}

// After the loop: the screenshot asked for, and what the run ended with.
int FinishRun(const Options& o, engine::Platform& platform, engine::Runtime& runtime,
              const std::string& platformError, int status) {
    if (o.screenshot && status == 0) {
        engine::ScreenshotResult shot =
            platform.initialized() ? platform.Screenshot(runtime, *o.screenshot)
                                   : engine::ScreenshotResult{false, "no drawing context (" + platformError + ")"};
        if (!shot.ok) {
            std::fprintf(stderr, "camber: screenshot %s: %s\n", o.screenshot->c_str(), shot.error.c_str());
            status = 1;
        } else {
            engine::Log::Info(LOG, "Screenshot written to " + o.screenshot->string());
        }
    }
    engine::Log::InfoFormat(LOG, "Stopped after {0} frames", engine::Time::FrameCount());
    // The bodies' state as one number, so that two runs can be compared for determinism.
    if (const size_t bodies = engine::Physics::BodyCount(runtime)) {
        char hash[20];
        std::snprintf(hash, sizeof hash, "%016llx",
                      static_cast<unsigned long long>(engine::Physics::StateHash(runtime)));
        engine::Log::InfoFormat(LOG, "Physics: {0} bodies, state {1}", static_cast<int>(bodies), std::string(hash));
    }
    return status;
}

void ShutdownSystems(engine::Platform& platform) {
    engine::Audio::Shutdown();
    platform.Shutdown();
    engine::Prefs::Close();
    engine::Log::CloseFile();
}

}  // namespace

int RunApp(int argc, char** argv) {
    // Boot: options, the build list, the script, then the systems.
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseOptions(args);
    if (!parsed.ok()) return UsageError(parsed.error);
    const Options& o = parsed.options;
    ScriptRunner script;
    Launch launch;
    if (std::optional<int> exit = CheckLaunch(o, script, launch)) return *exit;
    engine::Platform platform;
    std::string platformError;
    if (std::optional<int> exit = BootSystems(o, launch, platform, platformError)) return *exit;

    // Loop: the first scene, then frames until the run ends.
    int status = 0;
    {
        // Headless: a simulated clock, so a run with the same seed and script repeats exactly.
        std::unique_ptr<engine::Clock> clock;
        if (launch.headless) clock = std::make_unique<engine::SimulatedClock>();
        else clock = std::make_unique<engine::RealClock>();
        engine::Runtime runtime(std::move(clock));
        WireRuntime(runtime, platform, script, launch.headless, platformError);

        auto scene = engine::BuildList::Load(launch.firstScene);
        if (!scene) return 1;
        engine::Log::InfoFormat(LOG, "Scene {0} '{1}' loaded ({2} scenes in the build)", launch.firstScene,
                                engine::BuildList::NameOf(launch.firstScene), engine::BuildList::Count());
        runtime.LoadScene(std::move(scene));

        status = RunFrames(o, launch, platform, runtime, script);
        status = FinishRun(o, platform, runtime, platformError, status);
    }

    // Shutdown.
    ShutdownSystems(platform);
    return status;
}

}  // namespace camber

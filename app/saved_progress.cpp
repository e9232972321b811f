/*
 * Opens the log file and the player's saved progress at start-up, and tells the player when
 * progress cannot be loaded or saved. BootSystems calls StartLogFile first, so the log file is
 * already open when OpenSavedProgress reports its outcome, and installs the save-failure notice
 * only after the progress has opened.
 */
#include "app/saved_progress.h"

#include <string>

#include "engine/core/log.h"
#include "engine/platform/error_window.h"
#include "engine/render/screen_overlay.h"
#include "engine/prefs/prefs.h"

namespace camber {
constexpr const char* LOG = "app";

void StartLogFile(const std::filesystem::path& dataDirectory) {
    if (engine::Log::OpenFile((dataDirectory / "camber.log").string()))
        engine::Log::Info(LOG, "Log file: " + (dataDirectory / "camber.log").string());
}

// On false, BootSystems ends the run with status 1 before the window or sound is set up.
bool OpenSavedProgress(const std::filesystem::path& dataDirectory, bool headless) {
    engine::PrefsOpenResult opened = engine::Prefs::OpenInDataDirectory(dataDirectory);
    if (opened) {
        engine::Log::Info(LOG, "Saved progress: " + engine::Prefs::CurrentPath().string());
        return true;
    }
    const std::string why = "Your progress cannot be loaded: " + opened.reason + ".";
    const std::string where = "The saved progress is in " + opened.file.string() +
                              " and has not been changed. Camber stops so that nothing overwrites it; "
                              "fix the cause and start the game again.";
    engine::Log::Error(LOG, why + " " + where);
    // A headless run gets the log line alone.
    if (!headless) engine::ShowErrorWindow("Camber: progress cannot be loaded", why + "\n\n" + where);
    return false;
}

void ShowSaveFailures() {
    // The handler captures nothing, so it stays valid after this function returns.
    engine::Prefs::SetWriteFailureHandler([](const engine::PrefsWriteFailure& failure) {
        engine::ScreenNotice::Show(failure.diskFull ? std::string("progress could not be saved: disk full")
                                                    : "progress could not be saved: " + failure.reason);
    });
}

}  // namespace camber

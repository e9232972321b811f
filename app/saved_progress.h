#pragma once
// The player's saved progress at start-up: the log file and the preferences store in the data
// folder, the notice shown when a save fails.

#include <filesystem>

namespace camber {

// Starts `camber.log` in the data folder (besides stderr).
void StartLogFile(const std::filesystem::path& dataDirectory);

// Opens the preferences store in the data folder. When it cannot be used, the file is left as
// it is, the player is told why and where (in a window when the game has a display, always in
// the log) and the answer is false: the game must stop before it could write anything.
bool OpenSavedProgress(const std::filesystem::path& dataDirectory, bool headless);

// Shows a short notice whenever a write of the saved progress fails.
void ShowSaveFailures();

}  // namespace camber

#pragma once
// The unattended play-through of --autoplay: scripts/autoplay.txt, built into the program so that
// an installed game plays it as well. It is an automation script like any other (see
// app/script_runner.h); its step lines print where the run is and its summary line ends it with
// the table of places, money, unlocks, trophies and times.

#include <string_view>

namespace camber {

// The name the play-through's messages give its lines ("scripts/autoplay.txt:12: ...").
inline constexpr const char* AUTOPLAY_SCRIPT_NAME = "scripts/autoplay.txt";

// The text of scripts/autoplay.txt as it was when the program was built.
std::string_view AutoplayScript();

}  // namespace camber

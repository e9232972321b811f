#pragma once
// Which of SDL's video drivers put a window on a screen. SDL falls back to a driver that draws
// nowhere when the one it wants fails (a DISPLAY left over from a closed session, with no X
// server behind it, ends on "offscreen"); a game that asked for a window must notice, or it
// runs unseen until someone kills it.

#include <string>
#include <string_view>

namespace engine {

// False for the drivers that show nothing (offscreen, dummy and its evdev form) and for none at
// all; true for the rest (x11, wayland, kmsdrm, ...), compared without regard to case.
bool VideoDriverShowsWindows(std::string_view driver);

// What the player reads when the driver shows nothing: the driver's name and why SDL took it,
// as far as the environment tells: SDL_VIDEODRIVER asked for it (videoDriverVariable), or a
// DISPLAY was given with no X server behind it (display). Either may be nullptr.
std::string NoWindowDriverMessage(std::string_view driver, const char* videoDriverVariable, const char* display);

}  // namespace engine

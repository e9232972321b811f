/*
 * Tells whether an SDL video driver name stands for one that shows windows, and words the message
 * for when it does not. Both functions work only on the strings passed in and never ask SDL or the
 * environment.
 */
#include "engine/platform/video_driver.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// The size check comes first because std::equal reads as many characters from b as a has. The
// casts matter because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool VideoDriverShowsWindows(std::string_view driver) {
    if (driver.empty()) return false;
    for (std::string_view invisible : {"offscreen", "dummy", "evdev"})
        if (SameLetters(driver, invisible)) return false;
    return true;
}

std::string NoWindowDriverMessage(std::string_view driver, const char* videoDriverVariable, const char* display) {
    std::string message = "SDL chose its '" + std::string(driver.empty() ? "none" : driver) +
                          "' video driver, which shows no window";
    // The variable takes precedence over the display, and an empty string counts as unset. With
    // neither, no cause is given.
    if (videoDriverVariable && *videoDriverVariable)
        message += " (SDL_VIDEODRIVER is " + std::string(videoDriverVariable) + ")";
    else if (display && *display)
        message += " (DISPLAY is " + std::string(display) + ", but no X server answered there)";
    return message;
}

}  // namespace engine

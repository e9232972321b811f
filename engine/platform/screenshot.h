#pragma once
// Screenshots: the current frame drawn offscreen and written as a PNG. Works with no display:
// headless runs draw through an offscreen OpenGL context (software rendering is enough).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// RGBA8 pixels of a drawn frame, rows bottom to top (row 0 is the bottom of the screen).
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // Pixel (x, y) from the bottom-left as {r, g, b, a}; all zero outside the frame.
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel At(int x, int y) const;
};

struct ScreenshotResult {
    bool ok = false;
    std::string error;  // what went wrong, for the log and the player; empty when ok
};

// Writes pixels to a PNG file (RGB, 8 bits a channel; RGBA with keepAlpha, for pictures with
// transparent parts such as icons). The file is written under a temporary
// name and renamed, so a failed write never leaves half a picture under the asked name; missing
// parent folders are created.
ScreenshotResult WritePng(const std::filesystem::path& path, const FramePixels& pixels, bool keepAlpha = false);

// Draws the current runtime's frame and writes it to path. Uses the platform's context when one
// is running (at its drawable size), otherwise makes an offscreen one for this call at 1280x720.
ScreenshotResult Screenshot(const std::filesystem::path& path);

}  // namespace engine

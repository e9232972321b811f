// Build tool: writes the game's icon as PNG files for the desktop's icon theme.
//   camber_icon OUTPUT-FOLDER SIZE...    writes OUTPUT-FOLDER/<SIZE>.png for each size
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/icon.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: camber_icon OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string text = argv[i];
        int size = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
        if (ec != std::errc() || end != text.data() + text.size() || size < 8 || size > 1024) {
            std::fprintf(stderr, "camber_icon: '%s' is not an icon size from 8 to 1024\n", argv[i]);
            return 2;
        }
        engine::ScreenshotResult result = engine::WritePng(folder / (text + ".png"), camber::DrawIcon(size), true);
        if (!result.ok) {
            std::fprintf(stderr, "camber_icon: %s\n", result.error.c_str());
            return 1;
        }
    }
    return 0;
}

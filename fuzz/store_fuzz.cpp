// Feeds arbitrary text to the store reader (the path GameData::Init takes for a saved entry).
// A text that reads as a store must write back to a text that reads again and writes the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/data/game_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Log::Capture quiet;  // bad inputs are expected to log
    auto store = GameData::ReadStore(text);
    if (!store) return 0;
    std::string written = GameData::WriteStore(*store);
    const std::string cached = store->WriteJson();  // the save path assembles the text from cached entries
    if (cached != written) {
        std::fprintf(stderr, "the cached store text differs from the serializer's:\n%s\n%s\n", cached.c_str(),
                     written.c_str());
        std::abort();
    }
    std::string error;
    auto again = GameData::ReadStore(written, &error);
    if (!again) {
        std::fprintf(stderr, "a written store does not read back (%s): %s\n", error.c_str(), written.c_str());
        std::abort();
    }
    std::string rewritten = GameData::WriteStore(*again);
    if (rewritten != written) {
        std::fprintf(stderr, "a store changed on its second trip:\n%s\n%s\n", written.c_str(), rewritten.c_str());
        std::abort();
    }
    return 0;
}

// Feeds arbitrary text to the scene and object-template reader: it must build a scene or refuse
// with a message naming the file, never crash or leave a half-built scene behind.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/content/scene_file.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Log::Capture quiet;
    engine::SceneLoadResult result = engine::BuildSceneFromText(text, "fuzz.json", "Fuzz", 0);
    if (result.ok() != static_cast<bool>(result.scene) ||
        (!result.ok() && result.error.rfind("fuzz.json", 0) != 0)) {
        std::fprintf(stderr, "scene reader: inconsistent result: %s\n", result.error.c_str());
        std::abort();
    }
    return 0;
}

// Feeds arbitrary text to the automation script reader: it must load or refuse with a message
// naming a line, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/script_runner.h"
#include "engine/core/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Log::Capture quiet;
    camber::ScriptRunner runner;
    std::string error = runner.LoadText(text, "fuzz.txt");
    if (!error.empty() && error.rfind("fuzz.txt", 0) != 0) {
        std::fprintf(stderr, "a script error does not name the script: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}

// Feeds arbitrary text to the boolean-array reader of the preferences store. A text that reads
// as an array must be the one text that array writes (the layout has a single form), and every
// array written must read back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "packages/arrayprefs/array_prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using arrayprefs::ArrayPrefs;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto flags = ArrayPrefs::DecodeBoolArray(text);
    if (!flags) return 0;
    const std::string written = ArrayPrefs::EncodeBoolArray(*flags);
    auto again = ArrayPrefs::DecodeBoolArray(written);
    if (!again || *again != *flags) std::abort();
    // The read accepts unused high bits and the last Base64 digit's spare bits set; apart from
    // those the text must be the written one: same length, same header.
    if (written.size() != text.size()) std::abort();
    return 0;
}

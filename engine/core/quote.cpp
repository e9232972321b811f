/*
 * Fixes the cut first, then escapes byte by byte up to it. The limit counts input bytes, so
 * escapes can make the result longer.
 */
#include "engine/core/quote.h"

namespace engine {

std::string Quote(std::string_view outside, size_t limit) {
    static constexpr char HEX[] = "0123456789abcdef";
    size_t cut = outside.size();
    if (cut > limit) {
        // outside[cut] is the first dropped byte: for 61 C3 A9 with limit 2, A9 moves the cut to
        // 1.
        cut = limit;
        // Back to the start of a UTF-8 character.
        while (cut > 0 && (static_cast<unsigned char>(outside[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string out;
    out.reserve(cut + 16);
    out += '"';
    for (size_t i = 0; i < cut; ++i) {
        // Unsigned, or UTF-8 bytes from 0x80 up could be negative and count as control characters.
        unsigned char c = static_cast<unsigned char>(outside[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    // High digit first: 0x1b gives \x1b.
                    out += HEX[c >> 4];
                    out += HEX[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
    if (cut < outside.size()) {
        out.insert(out.size() - 1, "\xE2\x80\xA6");  // an ellipsis inside the quotes
        out += " (" + std::to_string(outside.size()) + " bytes)";
    }
    return out;
}

}  // namespace engine

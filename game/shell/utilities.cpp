#include "game/shell/utilities.h"

#include "engine/prefs/prefs.h"

namespace {

// Hash state over UTF-16 code units: even positions feed A, odd positions feed B. All
// arithmetic wraps at 32 bits (done in unsigned to stay defined).
struct TextHash {
    uint32_t a = 5381;
    uint32_t b = 5381;
    bool odd = false;
    bool stopped = false;

    void Add(uint16_t unit) {
        if (stopped) return;
        if (unit == 0) {
            stopped = true;
            return;
        }
        uint32_t& accumulator = odd ? b : a;
        accumulator = (accumulator * 33u) ^ unit;
        odd = !odd;
    }
    void AddCodePoint(uint32_t codePoint) {
        if (codePoint < 0x10000) {
            Add(static_cast<uint16_t>(codePoint));
        } else {
            codePoint -= 0x10000;
            Add(static_cast<uint16_t>(0xD800 + (codePoint >> 10)));
            Add(static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF)));
        }
    }
    int32_t Result() const { return static_cast<int32_t>(a + b * 1566083941u); }
};

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void Utilities::ClearPrefs() { engine::Prefs::DeleteAll(); }

bool Utilities::IsMaskContainsValue(int32_t mask, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(mask);
    uint32_t bit = 1u << (static_cast<uint32_t>(value) & 31u);
    return (bits | bit) == bits;
}

bool Utilities::IsMaskContainsLayer(int32_t mask, int32_t layer) { return IsMaskContainsValue(mask, layer); }

float Utilities::Distance(engine::Vector3 from, engine::Vector3 to) { return (from - to).Magnitude(); }

int32_t Utilities::Cyclic(int32_t value, int32_t max) {
    if (value < 0) return max;
    if (value > max) return 0;
    return value;
}

int32_t Utilities::NextOrPrevios(bool next, int32_t value) {
    // Wraps at the ends of the 32-bit range instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(value) + (next ? 1u : ~0u));
}

int32_t Utilities::GetHashCode(std::string_view str) {
    TextHash hash;
    const auto* bytes = reinterpret_cast<const unsigned char*>(str.data());
    const size_t size = str.size();
    size_t i = 0;
    while (i < size && !hash.stopped) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            hash.Add(lead);
            ++i;
            continue;
        }
        // A well-formed sequence, or one U+FFFD for its longest valid beginning (the
        // replacement practice of the Unicode standard, also what the web's decoders do).
        uint32_t codePoint = 0;
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;       // no overlong forms
            if (lead == 0xED) high = 0x9F;      // no surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            if (lead == 0xF0) low = 0x90;       // no overlong forms
            if (lead == 0xF4) high = 0x8F;      // nothing above U+10FFFF
        } else {
            hash.Add(0xFFFD);
            ++i;
            continue;
        }
        size_t used = 1;
        bool valid = true;
        while (used < length) {
            if (i + used >= size) {
                valid = false;
                break;
            }
            unsigned char next = bytes[i + used];
            bool inRange = used == 1 ? (next >= low && next <= high) : IsContinuation(next);
            if (!inRange) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
            ++used;
        }
        hash.AddCodePoint(valid ? codePoint : 0xFFFD);
        i += used;
    }
    return hash.Result();
}

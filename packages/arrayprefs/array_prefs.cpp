/*
 * Stores booleans as integers and boolean arrays as Base64 text in the engine's preferences.
 * Writing packs the flags into bytes behind a five-byte header and then encodes them. Reading runs
 * the same steps backwards and gives up with nullopt at the first mismatch, which the getters turn
 * into a logged error and a fallback value. The class keeps no state of its own.
 */
#include "packages/arrayprefs/array_prefs.h"

#include <array>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"

namespace arrayprefs {
namespace {
constexpr const char* LOG = "arrayprefs";

// A character's position is its six-bit value; DecodeChar is the inverse and has to change
// together with it.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr size_t HEADER_BYTES = 5;

// 0..63 for an alphabet character, -1 otherwise.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

void ArrayPrefs::SetBool(std::string_view key, bool value) { engine::Prefs::SetInt(key, value ? 1 : 0); }

bool ArrayPrefs::GetBool(std::string_view key, bool defaultValue) {
    return engine::Prefs::GetInt(key, defaultValue ? 1 : 0) != 0;
}

void ArrayPrefs::SetBoolArray(std::string_view key, const std::vector<bool>& flags) {
    engine::Prefs::SetString(key, EncodeBoolArray(flags));
}

// An absent key is a normal case and returns empty without logging; only text that fails to decode
// is reported.
std::vector<bool> ArrayPrefs::GetBoolArray(std::string_view key) {
    if (!engine::Prefs::HasKey(key)) return {};
    std::string text = engine::Prefs::GetString(key);
    if (auto flags = DecodeBoolArray(text)) return std::move(*flags);
    engine::Log::ErrorFormat(LOG, "Cannot read the boolean array under \"{0}\"", key);
    return {};
}

// A stored array wins whatever its length: three stored flags come back as three even when
// defaultSize is 10. A negative defaultSize gives an empty array.
std::vector<bool> ArrayPrefs::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
    if (engine::Prefs::HasKey(key)) {
        if (auto flags = DecodeBoolArray(engine::Prefs::GetString(key))) return std::move(*flags);
        engine::Log::ErrorFormat(LOG, "Cannot read the boolean array under \"{0}\"; using defaults", key);
    }
    return std::vector<bool>(static_cast<size_t>(defaultSize > 0 ? defaultSize : 0), defaultValue);
}

std::string ArrayPrefs::EncodeBoolArray(const std::vector<bool>& flags) {
    const uint32_t count = static_cast<uint32_t>(flags.size());
    std::vector<uint8_t> bytes(HEADER_BYTES + (flags.size() + 7) / 8, 0);
    bytes[0] = BOOL_ARRAY_MARKER;
    // Lowest byte first: 300 flags give 44, 1, 0, 0, since 300 = 1 * 256 + 44.
    for (int i = 0; i < 4; ++i) bytes[1 + i] = static_cast<uint8_t>(count >> (8 * i));
    for (size_t k = 0; k < flags.size(); ++k) {
        // Flag 10, for instance, lands in byte 5 + 1 = 6 at bit 2 and adds 4 to it.
        if (flags[k]) bytes[HEADER_BYTES + k / 8] |= static_cast<uint8_t>(1u << (k % 8));
    }
    return Base64Encode(bytes);
}

std::optional<std::vector<bool>> ArrayPrefs::DecodeBoolArray(std::string_view text) {
    std::optional<std::vector<uint8_t>> bytes = Base64Decode(text);
    // The size test comes before the marker test, because an empty text decodes to no bytes and
    // has no first byte to read.
    if (!bytes || bytes->size() < HEADER_BYTES || (*bytes)[0] != BOOL_ARRAY_MARKER) return std::nullopt;
    // Held in 64 bits so that adding 7 cannot wrap. In 32 bits a count of 4294967295 would wrap to
    // 6, need 0 flag bytes and match a bare header.
    uint64_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<uint64_t>((*bytes)[1 + i]) << (8 * i);
    // The count comes from outside: check it against the bytes present before sizing anything.
    if (HEADER_BYTES + (count + 7) / 8 != bytes->size()) return std::nullopt;
    std::vector<bool> flags(static_cast<size_t>(count));
    for (size_t k = 0; k < flags.size(); ++k) flags[k] = ((*bytes)[HEADER_BYTES + k / 8] >> (k % 8)) & 1u;
    return flags;
}

std::string ArrayPrefs::Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes make 24 bits, cut into four six-bit values. Bytes 2, 4, 0 give 0, 32, 16, 0,
        // which is "AgQA".
        uint32_t v = (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(ALPHABET[(v >> 6) & 63]);
        out.push_back(ALPHABET[v & 63]);
    }
    const size_t rest = bytes.size() - i;
    // One or two bytes are left over. The missing low bits count as zero and '=' fills the group
    // up to four characters, so a lone byte 2 becomes "Ag==".
    if (rest > 0) {
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        out.push_back(ALPHABET[(v >> 18) & 63]);
        out.push_back(ALPHABET[(v >> 12) & 63]);
        out.push_back(rest == 2 ? ALPHABET[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<std::vector<uint8_t>> ArrayPrefs::Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        // Padding counts only in the last group, and a '=' in third place only when the fourth is
        // one too. Any other '=' reaches DecodeChar and is rejected.
        if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
        // Padded places stay 0, so the shifts below work for every group. "Ag==" gives 0 and 32,
        // and 32 << 12 leaves 2 in the top byte, the only one kept.
        std::array<int, 4> v{};
        for (int j = 0; j < 4 - padding; ++j) {
            v[j] = DecodeChar(text[i + j]);
            if (v[j] < 0) return std::nullopt;  // also '=' anywhere but the end
        }
        uint32_t bits = (uint32_t(v[0]) << 18) | (uint32_t(v[1]) << 12) | (uint32_t(v[2]) << 6) | uint32_t(v[3]);
        out.push_back(static_cast<uint8_t>(bits >> 16));
        if (padding < 2) out.push_back(static_cast<uint8_t>(bits >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(bits));
    }
    return out;
}

}  // namespace arrayprefs

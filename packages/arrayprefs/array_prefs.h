#pragma once
// Booleans and boolean arrays in the preferences store.
//
// A boolean is an integer entry, 1 or 0. A boolean array is a text entry: the Base64 text
// (standard alphabet, padded) of this byte layout:
//   byte 0      2, the boolean-array marker
//   bytes 1-4   the number of flags, 32-bit unsigned little-endian
//   byte 5 on   the flags, eight per byte: flag k in byte 5 + k / 8 at bit k % 8 (bit 0 = least
//               significant); unused high bits of the last byte are 0
// so n flags take 5 + ceil(n / 8) bytes. Four flags, all set: bytes 2 4 0 0 0 15, "AgQAAAAP".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arrayprefs {

class ArrayPrefs {
public:
    ArrayPrefs() = delete;

    static void SetBool(std::string_view key, bool value);
    // The entry as a boolean (any non-zero integer is true); defaultValue when absent.
    static bool GetBool(std::string_view key, bool defaultValue = false);

    static void SetBoolArray(std::string_view key, const std::vector<bool>& flags);
    // The stored array; empty when the entry is absent or unreadable (an unreadable entry is
    // logged and left as it is).
    static std::vector<bool> GetBoolArray(std::string_view key);
    // The stored array, or defaultSize flags of defaultValue when the entry is absent or
    // unreadable.
    static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);

    // The stored text of an array, and back; nullopt for a text that is not one (bad Base64,
    // wrong marker, a length that does not match the flag count).
    static std::string EncodeBoolArray(const std::vector<bool>& flags);
    static std::optional<std::vector<bool>> DecodeBoolArray(std::string_view text);

    static std::string Base64Encode(const std::vector<uint8_t>& bytes);
    // Strict: only the standard alphabet, padded to a multiple of four characters.
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);

    static constexpr uint8_t BOOL_ARRAY_MARKER = 2;
};

}  // namespace arrayprefs

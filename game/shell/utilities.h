#pragma once
// Small pure helpers the game shares: mask tests, distance, index wrapping and stepping, and the
// stable text hash behind the game data's hashed keys.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/math/vector.h"

class Utilities {
public:
    Utilities() = delete;

    // Deletes every entry of the preferences store (every key of the game), committed at once.
    static void ClearPrefs();

    // True when bit (value mod 32) of the mask is set; the bit number wraps like a 32-bit shift
    // count, so 33 tests bit 1 and -1 tests bit 31.
    static bool IsMaskContainsValue(int32_t mask, int32_t value);
    // The same test on a layer mask (one bit per layer, bit N for layer N) and a layer number.
    static bool IsMaskContainsLayer(int32_t mask, int32_t layer);

    static float Distance(engine::Vector3 from, engine::Vector3 to);

    // Wraps by one step into 0..max: below 0 gives max, above max gives 0, anything else stays.
    // Not a modulo: callers step an index by one and wrap it.
    static int32_t Cyclic(int32_t value, int32_t max);
    // value + 1 when next, value - 1 otherwise; no wrapping (callers wrap with Cyclic).
    static int32_t NextOrPrevios(bool next, int32_t value);

    // The stable text hash of the game data's hashed keys. The UTF-8 text is hashed as its
    // UTF-16 code units (surrogate pairs above U+FFFF, U+FFFD for each invalid UTF-8 sequence);
    // a unit 0 ends the text. "abc" hashes to 1099313834.
    static int32_t GetHashCode(std::string_view str);

    // Authoring data assets is a tool's job; the running game has no asset database, so this
    // reports that and returns none.
    template <class T>
    static std::shared_ptr<T> GetOrCreateScriptableAsset(std::string_view path) {
        engine::Log::Error(LOG,
                           "Function Utilities.GetOrCreateScriptableAsset<T>(string path) available only in editor");
        return nullptr;
    }

private:
    static constexpr const char* LOG = "shell";
};

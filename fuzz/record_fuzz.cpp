// Feeds arbitrary text to the record reader. A text that reads as a record must write back to a
// text that reads again to the same record, and so writes the very same text.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/json.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace {

enum class Finish : int { Gloss = 0, Matte = 1, Chrome = 2 };

struct Decal {
    std::string name;
    engine::Vector2 offset;
    std::vector<engine::Color> palette;
    template <class F> void Fields(F&& f) {
        f("name", name);
        f("offset", offset);
        f("palette", palette);
    }
};

struct FuzzRecord {
    engine::Color body{};
    Finish finish = Finish::Gloss;
    bool locked = false;
    std::int32_t level = 0;
    std::int64_t money = 0;
    std::uint16_t slot = 0;
    double odometer = 0;
    std::string plate;
    std::array<float, 2> camber{};
    std::vector<Decal> decals;
    std::vector<std::vector<int>> grid;
    std::vector<engine::Vector3> route;
    template <class F> void Fields(F&& f) {
        f("body", body);
        f("finish", finish);
        f("locked", locked);
        f("level", level);
        f("money", money);
        f("slot", slot);
        f("odometer", odometer);
        f("plate", plate);
        f("camber", camber);
        f("decals", decals);
        f("grid", grid);
        f("route", route);
    }
};

[[noreturn]] void Fault(const char* what, const std::string& a, const std::string& b) {
    std::fprintf(stderr, "%s\n%s\n%s\n", what, a.c_str(), b.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto first = engine::Json::Read<FuzzRecord>(text);
    if (first.ok() != first.error.empty()) Fault("ok() disagrees with the error", first.error, "");
    if (!first.ok() && first.record) Fault("a failed read kept a record", first.error, "");
    if (!first.record) return 0;

    std::string written = engine::Json::Write(*first.record);
    auto second = engine::Json::Read<FuzzRecord>(written);
    if (!second.ok() || !second.record) Fault("a written record does not read back", second.error, written);
    std::string rewritten = engine::Json::Write(*second.record);
    if (rewritten != written) Fault("a record changed on its second trip", written, rewritten);

    // The writer's output is plain strict JSON as well.
    auto parsed = engine::Json::Parse(written);
    if (!parsed.ok()) Fault("written text is not valid JSON", parsed.error, written);
    return 0;
}

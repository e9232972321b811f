#include "game/data/data.h"

#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/json/json.h"

namespace Zu::Data {
namespace {
constexpr const char* LOG = "data";

// Refills a list from a map, reusing the list's strings so that saving the same store again
// does not allocate for keys and texts whose length did not grow.
template <class Pair, class V>
void FillList(std::vector<Pair>& list, const OrderedMap<V>& map) {
    list.resize(map.Size());
    size_t i = 0;
    for (const auto& [key, value] : map) {
        list[i].key.assign(key);
        list[i].value = value;
        ++i;
    }
}

template <class Pair, class V>
void FillMap(OrderedMap<V>& map, const std::vector<Pair>& list, const char* kind) {
    map.Clear();
    map.Reserve(list.size());
    for (const auto& pair : list) {
        if (!map.Insert(pair.key, pair.value)) {
            engine::Log::ErrorFormat(LOG, "Key {0} repeats in the stored {1}; its first value is kept", pair.key,
                                     kind);
        }
    }
}

// The text of a pair object around its key and value, as the record serializer writes a pair:
// {"key":<key>,"value":<value>}, the member names taken from the pair's own field list.
template <class Pair>
struct PairFrame {
    std::string open;    // {"key":
    std::string middle;  // ,"value":
    PairFrame() {
        Pair probe;
        int field = 0;
        probe.Fields([&](const char* name, auto&) {
            std::string& part = field++ == 0 ? open : middle;
            engine::JsonWriter w(part);
            if (&part == &open) part.push_back('{');
            else part.push_back(',');
            w.Key(name);
        });
    }
};

// Appends the list of a kind as the record serializer writes it: the pair objects in map order,
// an unchanged one copied from the last text, a stale one written here; each one's place in the
// new text is kept for the next write.
template <class Pair, class V>
void AppendList(std::string& out, const std::string& last, const OrderedMap<V>& map,
                std::vector<Data::Fragment>& fragments) {
    static const PairFrame<Pair> frame;
    fragments.resize(map.Size());
    size_t i = 0;
    for (const auto& [key, value] : map) {
        Data::Fragment& fragment = fragments[i];
        if (i) out.push_back(',');
        const size_t start = out.size();
        if (fragment.length) {
            out.append(last, fragment.offset, fragment.length);
        } else {
            out.append(frame.open);
            engine::JsonWriter keyWriter(out);
            keyWriter.String(key);
            out.append(frame.middle);
            engine::JsonWriter valueWriter(out);
            engine::detail::JsonWriteValue(valueWriter, value);
            out.push_back('}');
        }
        fragment.offset = static_cast<uint32_t>(start);
        fragment.length = static_cast<uint32_t>(out.size() - start);
        ++i;
    }
}

}  // namespace

const std::string& Data::WriteJson() {
    std::string& out = spare_;
    out.clear();
    out.reserve(written_.size() + 64);  // a changed entry may grow the text

    // The frame comes from the record's own field list, so the member names and their order
    // are the serializer's; only the list contents are assembled here.
    engine::JsonWriter w(out);
    w.StartObject();
    Fields([&](const char* name, auto& list) {
        w.Key(name);
        w.StartArray();
        using Pair = typename std::decay_t<decltype(list)>::value_type;
        if constexpr (std::is_same_v<Pair, IntValue>)
            AppendList<Pair>(out, written_, intValues_, intFragments_);
        else if constexpr (std::is_same_v<Pair, FloatValue>)
            AppendList<Pair>(out, written_, floatValues_, floatFragments_);
        else if constexpr (std::is_same_v<Pair, StringValue>)
            AppendList<Pair>(out, written_, stringValues_, stringFragments_);
        else {
            static_assert(std::is_same_v<Pair, LongValue>, "a list of the store without its map");
            AppendList<Pair>(out, written_, longValues_, longFragments_);
        }
        w.EndArray();
    });
    w.EndObject();
    written_.swap(spare_);
    return written_;
}

void Data::DeleteAll() {
    intValues_.Clear();
    floatValues_.Clear();
    stringValues_.Clear();
    longValues_.Clear();
    for (auto* fragments : {&intFragments_, &floatFragments_, &stringFragments_, &longFragments_}) fragments->clear();
    ++revision_;
}

void Data::ReadDictionary() {
    FillList(integers, intValues_);
    FillList(floats, floatValues_);
    FillList(strings, stringValues_);
    FillList(longs, longValues_);
}

void Data::WriteDictionary() {
    FillMap(intValues_, integers, "integers");
    FillMap(floatValues_, floats, "floats");
    FillMap(stringValues_, strings, "strings");
    FillMap(longValues_, longs, "longs");
    // Every entry is new: no fragment is written yet.
    auto reset = [](std::vector<Fragment>& fragments, size_t size) {
        fragments.clear();
        fragments.resize(size);
    };
    reset(intFragments_, intValues_.Size());
    reset(floatFragments_, floatValues_.Size());
    reset(stringFragments_, stringValues_.Size());
    reset(longFragments_, longValues_.Size());
    ++revision_;
}

}  // namespace Zu::Data

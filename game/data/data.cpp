#include "game/data/data.h"

#include <type_traits>
#include <utility>

#include "engine/core/log.h"
#include "engine/json/json.h"

namespace Zu::Data {
namespace {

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
            engine::Log::ErrorFormat("Data", "Key {0} repeats in the stored {1}; its first value is kept", pair.key,
                                     kind);
        }
    }
}

// Appends the list of a kind as the record serializer writes it: the pair objects in map order,
// each taken from its fragment, stale fragments written first from the kind's own pair type.
template <class Pair, class V>
void AppendList(std::string& out, const OrderedMap<V>& map, std::vector<std::string>& fragments) {
    fragments.resize(map.Size());
    size_t i = 0;
    for (const auto& [key, value] : map) {
        std::string& fragment = fragments[i];
        if (fragment.empty()) fragment = engine::Json::Write(Pair(key, value));
        if (i) out.push_back(',');
        out.append(fragment);
        ++i;
    }
}

}  // namespace

void Data::WriteJson(std::string& out) {
    out.clear();
    size_t size = 2;
    for (const auto* fragments : {&intFragments_, &floatFragments_, &stringFragments_, &longFragments_})
        for (const std::string& fragment : *fragments) size += fragment.size() + 1;
    out.reserve(size + 64);  // stale fragments count as empty; a changed entry may grow the text

    // The frame comes from the record's own field list, so the member names and their order
    // are the serializer's; only the list contents are assembled here.
    engine::JsonWriter w(out);
    w.StartObject();
    Fields([&](const char* name, auto& list) {
        w.Key(name);
        w.StartArray();
        using Pair = typename std::decay_t<decltype(list)>::value_type;
        if constexpr (std::is_same_v<Pair, IntValue>)
            AppendList<Pair>(out, intValues_, intFragments_);
        else if constexpr (std::is_same_v<Pair, FloatValue>)
            AppendList<Pair>(out, floatValues_, floatFragments_);
        else if constexpr (std::is_same_v<Pair, StringValue>)
            AppendList<Pair>(out, stringValues_, stringFragments_);
        else {
            static_assert(std::is_same_v<Pair, LongValue>, "a list of the store without its map");
            AppendList<Pair>(out, longValues_, longFragments_);
        }
        w.EndArray();
    });
    w.EndObject();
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
    auto reset = [](std::vector<std::string>& fragments, size_t size) {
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

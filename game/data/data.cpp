#include "game/data/data.h"

#include "engine/core/log.h"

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

}  // namespace

void Data::DeleteAll() {
    intValues_.Clear();
    floatValues_.Clear();
    stringValues_.Clear();
    longValues_.Clear();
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
    ++revision_;
}

}  // namespace Zu::Data

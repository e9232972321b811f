#pragma once
// The keyed value store: 32-bit integers, 32-bit floats, texts and 64-bit integers under text
// keys, written as one JSON text so that a whole store fits in one preference entry.
//
// The four maps are the live store; the four lists are only its persisted image, filled from
// the maps just before the store is written (ReadDictionary) and copied into the maps just after
// it is read (WriteDictionary). The kinds are separate key spaces. Every map keeps the order in
// which keys were first inserted, and so does the written text.
//
// A fresh store is written as {"integers":[],"floats":[],"strings":[],"longs":[]}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/ordered_map.h"

namespace Zu::Data {

class Data {
public:
    // One key/value pair of the persisted image.
    template <class T>
    struct Value {
        std::string key;
        T value{};

        Value() = default;
        Value(std::string key_, T value_) : key(std::move(key_)), value(std::move(value_)) {}

        template <class F>
        void Fields(F&& f) {
            f("key", key);
            f("value", value);
        }
        friend bool operator==(const Value&, const Value&) = default;
    };
    struct IntValue : Value<int32_t> {
        IntValue() = default;
        IntValue(std::string key_, int32_t value_) : Value(std::move(key_), value_) {}
    };
    struct FloatValue : Value<float> {
        FloatValue() = default;
        FloatValue(std::string key_, float value_) : Value(std::move(key_), value_) {}
    };
    struct StringValue : Value<std::string> {
        StringValue() = default;
        StringValue(std::string key_, std::string value_) : Value(std::move(key_), std::move(value_)) {}
    };
    struct LongValue : Value<int64_t> {
        LongValue() = default;
        LongValue(std::string key_, int64_t value_) : Value(std::move(key_), value_) {}
    };

    // Persisted image, in the order the text holds them.
    std::vector<IntValue> integers;
    std::vector<FloatValue> floats;
    std::vector<StringValue> strings;
    std::vector<LongValue> longs;

    template <class F>
    void Fields(F&& f) {
        f("integers", integers);
        f("floats", floats);
        f("strings", strings);
        f("longs", longs);
    }

    void SetInt(std::string_view key, int32_t value) { Changed(intFragments_, intValues_.Set(key, value)); }
    int32_t GetInt(std::string_view key, int32_t defaultValue) const { return GetValue(intValues_, key, defaultValue); }
    void SetLong(std::string_view key, int64_t value) { Changed(longFragments_, longValues_.Set(key, value)); }
    int64_t GetLong(std::string_view key, int64_t defaultValue) const {
        return GetValue(longValues_, key, defaultValue);
    }
    void SetFloat(std::string_view key, float value) { Changed(floatFragments_, floatValues_.Set(key, value)); }
    float GetFloat(std::string_view key, float defaultValue) const { return GetValue(floatValues_, key, defaultValue); }
    void SetString(std::string_view key, std::string value) {
        Changed(stringFragments_, stringValues_.Set(key, std::move(value)));
    }
    // Texts tell "absent" from "empty": nullopt is "no text", and a caller that passes nullopt as
    // the default learns whether the key is there at all.
    std::optional<std::string> GetString(std::string_view key, std::optional<std::string> defaultValue) const {
        const std::string* value = stringValues_.Find(key);
        return value ? std::optional<std::string>(*value) : std::move(defaultValue);
    }

    // True when any kind holds the key.
    bool HasKey(std::string_view key) const {
        return intValues_.Contains(key) || floatValues_.Contains(key) || stringValues_.Contains(key) ||
               longValues_.Contains(key);
    }
    // Empties the live maps; the lists keep their content until the next ReadDictionary.
    void DeleteAll();

    // Maps -> lists, before the store is written.
    void ReadDictionary();
    // Lists -> maps, after the store is read. A list that repeats a key keeps the key's first
    // value and logs the key; every other value survives.
    void WriteDictionary();

    // The store's JSON text: byte for byte what ReadDictionary followed by engine::Json::Write
    // of the store gives. The store keeps the text (valid until the next WriteJson or until the
    // store goes), with the place of each entry's pair object ({"key":...,"value":...}) in it: the
    // next write copies the pair objects of unchanged entries from there and writes only changed
    // ones anew, so saving a large store after a few changes costs little more than copying its
    // text. Two buffers take turns, so after the first saves a write allocates nothing. The lists
    // are skipped, neither read nor filled: they stay as the last ReadDictionary or read left
    // them, and only callers of ReadDictionary look at them.
    const std::string& WriteJson();
    // The text the last WriteJson gave ("" before the first), without writing again.
    const std::string& LastJson() const { return written_; }

    // Counts changes of the live store (sets, deletes, reads from the lists), so that an owner
    // can tell whether a text it wrote earlier still matches the store.
    uint64_t Revision() const { return revision_; }

    // Where an entry's pair object sits in the last written text; length 0 when it has to be
    // written anew (a pair object is never empty text).
    struct Fragment {
        uint32_t offset = 0;
        uint32_t length = 0;
    };

private:
    template <class T>
    static T GetValue(const OrderedMap<T>& map, std::string_view key, T defaultValue) {
        const T* value = map.Find(key);
        return value ? *value : defaultValue;
    }

    OrderedMap<int32_t> intValues_;
    OrderedMap<float> floatValues_;
    OrderedMap<std::string> stringValues_;
    OrderedMap<int64_t> longValues_;
    // Pair objects of each map's entries, at the entries' places (at most as long as its map).
    std::vector<Fragment> intFragments_;
    std::vector<Fragment> floatFragments_;
    std::vector<Fragment> stringFragments_;
    std::vector<Fragment> longFragments_;
    std::string written_;  // the last text WriteJson gave; the fragments point into it
    std::string spare_;    // the buffer the next text is assembled in
    uint64_t revision_ = 0;

    // An entry's value changed (or the entry is new): its fragment is stale.
    void Changed(std::vector<Fragment>& fragments, size_t place) {
        if (place < fragments.size())
            fragments[place].length = 0;
        else
            fragments.resize(place + 1);
        ++revision_;
    }
};

// An array wrapped in a record, so that a list of records is written as one JSON text
// {"array":[...]} and kept as a text value of a store.
template <class T>
struct SerializableArray {
    std::vector<T> array;

    SerializableArray() = default;
    explicit SerializableArray(std::vector<T> value) : array(std::move(value)) {}

    template <class F>
    void Fields(F&& f) {
        f("array", array);
    }
};

}  // namespace Zu::Data

#pragma once
// A map from text keys to values that keeps its keys in the order of first insertion: values
// sit in a vector in that order and a hash index finds a key's place in O(1). Replacing the
// value of a present key keeps the key's place.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Zu::Data {

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    const V* Find(std::string_view key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool Contains(std::string_view key) const { return index_.find(key) != index_.end(); }

    // Inserts or replaces; returns the entry's place in insertion order. Places are stable:
    // entries are only ever appended, or all removed at once by Clear.
    size_t Set(std::string_view key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return it->second;
        }
        const size_t place = entries_.size();
        index_.emplace(std::string(key), place);
        entries_.emplace_back(std::string(key), std::move(value));
        return place;
    }

    // Inserts only: false (and nothing changes) when the key is present.
    bool Insert(const std::string& key, const V& value) {
        auto [it, inserted] = index_.try_emplace(key, entries_.size());
        if (!inserted) return false;
        entries_.emplace_back(key, value);
        return true;
    }

    void Clear() {
        entries_.clear();
        index_.clear();
    }
    void Reserve(size_t count) {
        entries_.reserve(count);
        index_.reserve(count);
    }
    size_t Size() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    // Lets the index be asked with a string_view without building a std::string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index_;
};

}  // namespace Zu::Data

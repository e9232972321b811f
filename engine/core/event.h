#pragma once
// A list of listeners called together: the notifications between components.
//
// Invoke calls the listeners that are registered when it starts, in the order they were added.
// A listener added during Invoke is first called by the next Invoke; one removed during Invoke
// (even by itself, even before its turn) is not called again. Main thread only.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies one added listener of one event; 0 is never given out.
using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // A copy starts with no listeners: they were added for the original's receivers. (Copying a
    // component that owns an event must not make the copy notify the original's listeners.)
    Event(const Event&) noexcept {}
    Event& operator=(const Event& other) noexcept {
        if (this != &other) Clear();
        return *this;
    }
    // A move keeps the listeners (the same event, moved). Not while it is being invoked.
    Event(Event&& other) noexcept
        : slots_(std::move(other.slots_)), nextId_(other.nextId_), live_(std::exchange(other.live_, 0)) {
        other.slots_.clear();
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            slots_ = std::move(other.slots_);
            other.slots_.clear();
            nextId_ = std::max(nextId_, other.nextId_);
            live_ = std::exchange(other.live_, 0);
            removedPending_ = false;
        }
        return *this;
    }

    // Adds a listener; an empty function is ignored and gives 0.
    ListenerId Add(Listener listener) {
        if (!listener) return 0;
        ListenerId id = nextId_++;
        slots_.push_back(std::make_unique<Slot>(Slot{id, std::move(listener)}));
        ++live_;
        return id;
    }

    void Remove(ListenerId id) {
        if (id == 0) return;
        for (size_t i = 0; i < slots_.size(); ++i) {
            Slot& slot = *slots_[i];
            if (slot.id != id) continue;
            MarkRemoved(i);
            return;
        }
    }

    void Clear() {
        if (depth_ == 0) {
            slots_.clear();
            live_ = 0;
            return;
        }
        for (auto& slot : slots_) {
            if (slot->id == 0) continue;
            slot->id = 0;
            --live_;
        }
        removedPending_ = true;
    }

    // Live listeners.
    size_t Count() const { return live_; }

    void Invoke(Args... args) {
        ++depth_;
        // Slots are stable (one allocation each) and are only erased once no Invoke is walking
        // them, so a listener may add, remove, clear or invoke again while it runs.
        const size_t end = slots_.size();
        for (size_t i = 0; i < end; ++i) {
            Slot& slot = *slots_[i];
            if (slot.id == 0) continue;
            slot.listener(args...);
        }
        if (--depth_ == 0 && removedPending_) Compact();
    }

private:
    struct Slot {
        ListenerId id;  // 0 once removed
        Listener listener;
    };

    void MarkRemoved(size_t index) {
        slots_[index]->id = 0;
        --live_;
        if (depth_ == 0)
            slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
        else
            removedPending_ = true;  // the listener may be running: keep it until Invoke ends
    }

    void Compact() {
        std::erase_if(slots_, [](const std::unique_ptr<Slot>& s) { return s->id == 0; });
        removedPending_ = false;
    }

    std::vector<std::unique_ptr<Slot>> slots_;
    ListenerId nextId_ = 1;
    size_t live_ = 0;
    int depth_ = 0;
    bool removedPending_ = false;
};

}  // namespace engine

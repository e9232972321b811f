#pragma once
// Ref<T>: a weak handle to a scene object or a component.
//
//   engine::Ref<TuningController> controller = car->GetComponent<TuningController>();
//   if (controller) controller->Load();      // "if the object still exists"
//
// A Ref reads false (and Get() gives nullptr) from the moment its object is destroyed or marked
// for destruction, so it never dangles. T is SceneObject, a component type, or any interface a
// component implements (the handle then finds the object behind it with a cross cast).

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <class T>
class Ref {
public:
    using Type = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (const Object* base = ObjectOf(object)) token_ = base->Token();
        else ptr_ = nullptr;
    }
    Ref(T& object) : Ref(&object) {}
    // A handle to a derived type converts to one of its bases.
    template <class U>
        requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

    // The object, or nullptr once it is gone.
    T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    // Reaching through a handle whose object is gone is a mistake in the calling code, not bad
    // input: debug builds stop here. Check the handle (or Get()) first.
    T* operator->() const {
        T* object = Get();
        assert(object && "Ref dereferenced after its object was destroyed");
        return object;
    }
    T& operator*() const {
        T* object = Get();
        assert(object && "Ref dereferenced after its object was destroyed");
        return *object;
    }

    void Reset() {
        ptr_ = nullptr;
        token_.reset();
    }

    // Handles compare by the object they reach now: two handles of destroyed objects are equal,
    // and a handle of a destroyed object equals nullptr.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(ObjectOf(Get())) == static_cast<const void*>(Ref<U>::ObjectOf(other.Get()));
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

    // The object this handle was made for, even after it is gone; only for identity look-ups
    // (never dereference it).
    const void* Identity() const { return ObjectOf(ptr_); }

    static const Object* ObjectOf(const T* p) {
        if (!p) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) return static_cast<const Object*>(p);
        else if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const Object*>(p);
        else return nullptr;
    }

private:
    template <class U> friend class Ref;

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine

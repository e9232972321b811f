/*
 * Passes a component's requests on to its surroundings. Name, tag and transform queries go
 * straight to the owning object, so they need one to be set; routines and delayed calls go to the
 * runtime, reached through object and scene. Without a runtime, starting or scheduling logs an
 * error, stopping or cancelling does nothing, and IsInvoking answers false.
 */
#include "engine/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/component_registry.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
constexpr const char* LOG = "core";

std::string ComponentType::DisplayName() const {
    if (!name.empty()) return name;
    if (!info) return "Component";
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer releases it with std::free;
    // when demangling fails the raw type name is returned.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(info->name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(info->name());
}

Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const { return gameObject_->name(); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_->CompareTag(tag); }

uint32_t detail::NextComponentTypeId() {
    // Ids run 0, 1, 2 and so on without gaps, so the per-type answer tables indexed by them stay
    // short.
    static uint32_t next = 0;
    return next++;
}

void Component::SetEnabled(bool enabled) {
    // Setting the same value again runs no hooks and leaves cached search answers valid.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Counted before Sync, so a search made from a hook that Sync runs cannot reuse an answer
    // cached under the old flag.
    detail::NoteSceneChange();
    if (gameObject_) ComponentLifecycle::Sync(*this);
}

// Also null for a component without an object, which the methods below rely on instead of testing
// gameObject_ first.
Runtime* Component::runtime() const { return gameObject_ ? gameObject_->scene().runtime() : nullptr; }

RoutineId Component::StartRoutine(Routine routine) {
    Runtime* rt = runtime();
    if (!rt) {
        Log::ErrorFormat(LOG, "Cannot start a routine on {0}: its object is not in a running scene",
                         gameObject_ ? gameObject_->name() : std::string("a detached component"));
        return 0;
    }
    if (!Alive() || !gameObject_->activeInHierarchy()) {
        // The routine has run to its first wait already; it is dropped here, as routines of an
        // inactive or destroyed object would never be resumed.
        Log::ErrorFormat(LOG, "Cannot start a routine on {0}: the object is inactive or destroyed",
                         gameObject_->name());
        return 0;
    }
    return rt->routines_.Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineId id) {
    if (Runtime* rt = runtime()) rt->routines_.Stop(id);
}

void Component::StopAllRoutines() {
    if (Runtime* rt = runtime()) rt->routines_.StopAll(this);
}

void Component::Invoke(std::string_view method, float delaySeconds) {
    InvokeRepeating(method, delaySeconds, -1.0f);
}

void Component::InvokeRepeating(std::string_view method, float delaySeconds, float repeatSeconds) {
    Runtime* rt = runtime();
    if (!rt) {
        Log::ErrorFormat(LOG, "Cannot invoke {0} on {1}: its object is not in a running scene", method,
                         gameObject_ ? gameObject_->name() : std::string("a detached component"));
        return;
    }
    if (!Alive()) return;
    // Checked now so that a wrong name is reported while its caller is still running, not after
    // the delay.
    if (!ComponentRegistry::HasMethod(*this, method)) {
        Log::ErrorFormat(LOG, "Cannot invoke {0} on {1}: {2} has no bindable method of that name", method,
                         gameObject_->name(), type_->DisplayName());
        return;
    }
    rt->ScheduleCall(*this, method, delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() {
    if (Runtime* rt = runtime()) rt->CancelCalls(*this, {}, true);
}

void Component::CancelInvoke(std::string_view method) {
    if (Runtime* rt = runtime()) rt->CancelCalls(*this, method, false);
}

bool Component::IsInvoking() const {
    Runtime* rt = runtime();
    return rt && rt->HasCalls(*this, {}, true);
}

bool Component::IsInvoking(std::string_view method) const {
    Runtime* rt = runtime();
    return rt && rt->HasCalls(*this, method, false);
}

}  // namespace engine

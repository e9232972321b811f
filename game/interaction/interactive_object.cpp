/*
 * Runs interactions as routines of the object and keeps the lists of thumbs attached to it.
 * Interact starts InteractionRoutine, which calls the virtual start, process and finish steps in a
 * fixed order, so a derived class can replace a step without touching the sequence. Both thumb
 * lists go through the same two helpers, which refuse duplicates.
 */
#include "game/interaction/interactive_object.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/transform.h"
#include "game/audio/global_audio_system.h"

namespace interaction_detail {

bool AddThumb(std::vector<engine::Ref<IInteractiveThumb>>& list, IInteractiveThumb* thumb) {
    engine::Ref<IInteractiveThumb> ref(thumb);
    if (!ref) return false;  // none, or not a live component
    // Keeps the list from growing when thumbs die without detaching.
    std::erase_if(list, [](const engine::Ref<IInteractiveThumb>& r) { return !r; });
    if (std::any_of(list.begin(), list.end(), [thumb](const auto& r) { return r.Get() == thumb; })) return false;
    list.push_back(std::move(ref));
    return true;
}

bool RemoveThumb(std::vector<engine::Ref<IInteractiveThumb>>& list, IInteractiveThumb* thumb) {
    // A dead handle also yields null, so a null thumb would otherwise match every dead entry and
    // be reported as removed.
    if (!thumb) return false;
    return std::erase_if(list, [thumb](const auto& r) { return r.Get() == thumb; }) > 0;
}

}  // namespace interaction_detail

// The running count and the state listeners are not copied either, so a copy made in the middle of
// an interaction starts at rest.
InteractiveObject::InteractiveObject(const InteractiveObject& other)
    : engine::Component(other), time(other.time), clip(other.clip), volume(other.volume),
      onInteract(other.onInteract) {}

InteractiveObject::~InteractiveObject() = default;

void InteractiveObject::OnEnable() {}

void InteractiveObject::OnDisable() { StopAllRoutines(); }

// Interactions may overlap, as each call starts its own routine. A caller that wants one at a time
// checks RunningInteractions() first, as InteractiveThumb::OnInteract does.
void InteractiveObject::Interact(bool isOnline) { StartRoutine(InteractionRoutine(isOnline)); }

void InteractiveObject::DoInteraction(bool isOnline) { Interact(isOnline); }

engine::Routine InteractiveObject::InteractionRoutine(bool isOnline) {
    // Counts this interaction while its frame lives: a stopped routine's frame is destroyed,
    // which ends the count as well.
    struct Running {
        std::shared_ptr<int> count;
        explicit Running(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        ~Running() { --*count; }
    } running(running_);

    if (clip) GlobalAudioSystem::PlayClipAtPoint(clip, transform().position(), volume, nullptr);
    // Runs before onInteract, so authored listeners already see the new state: for an
    // InteractiveCarPart, IsOpened() has flipped by then.
    StartInteraction(isOnline);
    onInteract.Invoke(name());
    co_await InteractionProcess();
    FinishInteraction(isOnline);
}

engine::Routine InteractiveObject::InteractionProcess() { co_await engine::Wait::Frame(); }

void InteractiveObject::StartInteraction(bool isOnline) { onInteractionStateChanged.Invoke(true, isOnline); }

void InteractiveObject::FinishInteraction(bool isOnline) { onInteractionStateChanged.Invoke(false, isOnline); }

bool InteractiveObject::IsAvailable() { return true; }

bool InteractiveObject::AttachThumb(IInteractiveThumb* thumb) {
    return interaction_detail::AddThumb(attachedThumbs, thumb);
}

bool InteractiveObject::DetachThumb(IInteractiveThumb* thumb) {
    return interaction_detail::RemoveThumb(attachedThumbs, thumb);
}

bool DependableInteractiveObject::AttachDependedThumb(IInteractiveThumb* thumb) {
    return interaction_detail::AddThumb(dependedObjects, thumb);
}

bool DependableInteractiveObject::DetachDependedThumb(IInteractiveThumb* thumb) {
    return interaction_detail::RemoveThumb(dependedObjects, thumb);
}

ENGINE_COMPONENT(InteractiveObject);
ENGINE_BIND_METHOD(InteractiveObject, DoInteraction);

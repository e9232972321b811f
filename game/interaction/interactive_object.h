#pragma once
// InteractiveObject: a scene object the player acts on. One interaction plays the object's sound,
// announces its start, calls the listeners authored on the object, runs the object's timed
// process and announces its end:
//
//   clip at the object (one-shot) -> StartInteraction -> onInteract -> InteractionProcess ...
//   -> FinishInteraction
//
// Everything up to the process's first wait happens inside the call that starts the interaction;
// the rest is a frame routine of this component. Disabling the component (or deactivating its
// object) stops a running interaction where it is, without the finish.
//
// DependableInteractiveObject adds the thumbs whose visibility depends on the object's state.

#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/interaction/authored_event.h"
#include "game/interaction/i_interactive_thumb.h"

// A listener of onInteractionStateChanged: true when an interaction starts, false when it
// finishes; isOnline as given to the call that started it.
using InteractionStateDelegate = std::function<void(bool isOnInteraction, bool isOnline)>;

class InteractiveObject : public engine::Component {
public:
    float time = 1.0f;  // seconds of game time the process takes
    engine::AudioClipPtr clip;  // played when an interaction starts; none: silent
    float volume = 1.0f;
    AuthoredEvent onInteract;
    engine::Event<bool, bool> onInteractionStateChanged;  // InteractionStateDelegate listeners

    template <class F> void Fields(F&& f) {
        f("time", time);
        f("clip", clip);
        f("volume", volume);
        f("onInteract", onInteract);
    }

    InteractiveObject() = default;
    // Thumbs attach themselves to the object they find at their creation: a copy starts with none.
    InteractiveObject(const InteractiveObject& other);
    ~InteractiveObject() override;

    void OnEnable() override;
    // Stops every running interaction of this object.
    void OnDisable() override;

    // Runs one interaction.
    virtual void Interact(bool isOnline);
    // The same, for UI controls and authored events.
    void DoInteraction(bool isOnline);
    void DoInteraction() { DoInteraction(false); }

    virtual void StartInteraction(bool isOnline);
    virtual void FinishInteraction(bool isOnline);
    virtual bool IsAvailable();

    // Adds a thumb; false (and no change) when it is already attached.
    bool AttachThumb(IInteractiveThumb* thumb);
    // Removes a thumb; whether it was attached.
    bool DetachThumb(IInteractiveThumb* thumb);
    const std::vector<engine::Ref<IInteractiveThumb>>& AttachedThumbs() const { return attachedThumbs; }

    // Interactions started and not yet finished or stopped.
    int RunningInteractions() const { return *running_; }

protected:
    // The timed part of an interaction, awaited by it. The base waits one frame.
    virtual engine::Routine InteractionProcess();

    std::vector<engine::Ref<IInteractiveThumb>> attachedThumbs;

private:
    engine::Routine InteractionRoutine(bool isOnline);

    // Shared with the interaction routines, which may outlive the component by a moment.
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};

class DependableInteractiveObject : public InteractiveObject {
public:
    // Adds a thumb whose visibility follows this object's state; false when already there.
    virtual bool AttachDependedThumb(IInteractiveThumb* thumb);
    // Removes it; whether it was there.
    virtual bool DetachDependedThumb(IInteractiveThumb* thumb);
    const std::vector<engine::Ref<IInteractiveThumb>>& DependedThumbs() const { return dependedObjects; }

protected:
    DependableInteractiveObject() = default;
    DependableInteractiveObject(const DependableInteractiveObject& other) : InteractiveObject(other) {}

    std::vector<engine::Ref<IInteractiveThumb>> dependedObjects;
};

namespace interaction_detail {
// Adds thumb to list unless it is there (dead handles are dropped on the way).
bool AddThumb(std::vector<engine::Ref<IInteractiveThumb>>& list, IInteractiveThumb* thumb);
bool RemoveThumb(std::vector<engine::Ref<IInteractiveThumb>>& list, IInteractiveThumb* thumb);
}  // namespace interaction_detail

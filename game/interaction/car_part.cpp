/*
 * Listens to the interactive part on the same object and passes on each finish as an open-state
 * event of its own. The subscription lasts from enable to disable.
 */
#include "game/interaction/car_part.h"

#include "engine/core/component_registry.h"
#include "game/interaction/interactive_car_part.h"

CarPart::~CarPart() = default;

void CarPart::Awake() { interactive_ = engine::Ref<InteractiveCarPart>(GetComponent<InteractiveCarPart>()); }

void CarPart::OnEnable() {
    // The interactive part may have been added after this component.
    if (!interactive_) interactive_ = engine::Ref<InteractiveCarPart>(GetComponent<InteractiveCarPart>());
    if (InteractiveCarPart* part = interactive_.Get()) {
        listener_ = part->onInteractionStateChanged.Add(
            [this](bool isOnInteraction, bool isOnline) { OnInteractionStateChanged(isOnInteraction, isOnline); });
        // Kept apart from interactive_ so that OnDisable removes the listener from the very object
        // it was added to.
        subscribedTo_ = interactive_;
    }
}

void CarPart::OnDisable() {
    if (InteractiveCarPart* part = subscribedTo_.Get()) part->onInteractionStateChanged.Remove(listener_);
    listener_ = 0;
    subscribedTo_.Reset();
}

void CarPart::OnInteractionStateChanged(bool isOnInteraction, bool isOnline) {
    if (isOnInteraction) return;
    if (InteractiveCarPart* part = interactive_.Get()) isOpened_ = part->IsOpened();
    onOpenStateChanged.Invoke(this, isOpened_, isOnline);
}

void CarPart::Interact(bool isOpen, bool isOnline) {
    // The interactive part can only toggle; this test turns the toggle into a request for a given
    // state. At rest and open, asking for true does nothing and asking for false closes it.
    if (isOpened_ == isOpen) return;
    if (InteractiveCarPart* part = interactive_.Get()) part->Interact(isOnline);
}

ENGINE_COMPONENT(CarPart);

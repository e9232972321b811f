#include "engine/ui/event_trigger.h"

#include "engine/core/component_registry.h"

namespace engine {

EventTrigger::~EventTrigger() = default;
ENGINE_COMPONENT(EventTrigger);

void EventTrigger::Dispatch(EventTriggerType type, PointerEventData& data) {
    // A snapshot: a listener may change the entries or destroy this object.
    const std::vector<Entry> entries = triggers;
    const std::string owner = name();
    for (const Entry& entry : entries) {
        if (entry.eventID != type) continue;
        for (const UiListener& listener : entry.callback) listener.Call({}, &data, owner);
    }
    onEvent.Invoke(type, data);
}

}  // namespace engine

#pragma once
// EventTrigger: pointer events of a UI element turned into authored calls (a drag area that turns
// the garage camera, a press that starts an effect).
//
//   {"type": "EventTrigger", "fields": {"triggers": [
//       {"eventID": 4, "callback": [{"target": {"ref": "menu"}, "component": "GarageTuningUI",
//                                    "method": "OnDrag"}]}]}}
//
// A listener's method may take the pointer event (bound with ENGINE_BIND_POINTER_METHOD) or be
// any bindable method (ENGINE_BIND_METHOD). Code can listen to onEvent.

#include <vector>

#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class EventTriggerType { PointerDown = 0, PointerUp = 1, PointerClick = 2, BeginDrag = 3, Drag = 4, EndDrag = 5 };

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerDown;
        std::vector<UiListener> callback;
        template <class F> void Fields(F&& f) {
            f("eventID", eventID);
            f("callback", callback);
        }
    };

    EventTrigger() = default;
    EventTrigger(const EventTrigger&) = default;
    ~EventTrigger() override;

    std::vector<Entry> triggers;
    Event<EventTriggerType, PointerEventData&> onEvent;

    template <class F> void Fields(F&& f) { f("triggers", triggers); }

    void OnPointerDown(PointerEventData& data) override { Dispatch(EventTriggerType::PointerDown, data); }
    void OnPointerUp(PointerEventData& data) override { Dispatch(EventTriggerType::PointerUp, data); }
    void OnPointerClick(PointerEventData& data) override { Dispatch(EventTriggerType::PointerClick, data); }
    void OnBeginDrag(PointerEventData& data) override { Dispatch(EventTriggerType::BeginDrag, data); }
    void OnDrag(PointerEventData& data) override { Dispatch(EventTriggerType::Drag, data); }
    void OnEndDrag(PointerEventData& data) override { Dispatch(EventTriggerType::EndDrag, data); }

private:
    void Dispatch(EventTriggerType type, PointerEventData& data);
};

}  // namespace engine

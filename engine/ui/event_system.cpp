/*
 * Turns each frame's touches into handler calls, keeping one PointerEventData per finger in a
 * shared map from its Began until it ends, is canceled or goes missing. ProcessTouches drives
 * this: a Began goes to Down, which picks the press and drag targets; later phases go to Move, and
 * an end goes on to Release. Targets come from a raycast and a walk up the parents, and Execute
 * makes the calls. Input::BeginFrame has to come first, as in InputStep, so that the touches are
 * this frame's.
 */
#include "engine/ui/event_system.h"

#include <map>
#include <set>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/input/input.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_query.h"

namespace engine {
namespace {

std::map<int, PointerEventData>& Pointers() {
    static std::map<int, PointerEventData> pointers;
    return pointers;
}

const ProcessState::Registration resetPointers{[] { EventSystem::Reset(); }};

template <class I>
bool Receives(const Component& c) {
    return c.Alive() && c.isActiveAndEnabled() && dynamic_cast<const I*>(&c) != nullptr;
}

// The first object from o up through its parents with a component that takes I.
template <class I>
SceneObject* FindHandler(SceneObject* o) {
    for (; o; o = o->parentObject()) {
        if (!o->Alive() || !o->activeInHierarchy()) continue;
        for (Component* c : o->Components())
            if (Receives<I>(*c)) return o;
    }
    return nullptr;
}

// Sends to every component of the object that takes I; true when one did. The components are
// collected first: a handler may add or destroy components.
template <class I, class Send>
bool Execute(SceneObject* o, Send send) {
    if (!o || !o->Alive()) return false;
    // Held as Refs, so a component destroyed by an earlier handler reads as null below and is
    // passed over, as is one disabled meanwhile.
    std::vector<Ref<Component>> targets;
    for (Component* c : o->Components())
        if (Receives<I>(*c)) targets.emplace_back(c);
    bool any = false;
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        send(*dynamic_cast<I*>(c));
        any = true;
    }
    return any;
}

SceneObject* HitTarget(const Runtime& runtime, Vector2 position) {
    const ui::RaycastHit hit = ui::Raycast(runtime, position);
    return hit.interactable ? hit.object : nullptr;
}

void Down(Runtime& runtime, const Touch& touch) {
    PointerEventData data;
    data.pointerId = touch.fingerId;
    data.position = touch.position;
    data.pressPosition = touch.position;
    data.eligibleForClick = true;
    const ui::RaycastHit hit = ui::Raycast(runtime, touch.position);
    // Kept even when the element is not interactable, so IsPointerOverUI still reports the touch
    // although it has no press or drag target.
    data.hit = hit.object;
    SceneObject* target = hit.interactable ? hit.object : nullptr;
    SceneObject* press = nullptr;
    if (SceneObject* downHandler = FindHandler<IPointerDownHandler>(target)) {
        press = downHandler;
        Execute<IPointerDownHandler>(downHandler, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    } else {
        press = FindHandler<IPointerClickHandler>(target);
    }
    data.pointerPress = press;
    data.pointerDrag = FindHandler<IDragHandler>(target);
    Pointers()[touch.fingerId] = std::move(data);
}

void Move(Runtime& runtime, PointerEventData& data, const Touch& touch) {
    data.delta = touch.deltaPosition;
    data.position = touch.position;
    // A touch that stays still costs no raycast and sends no drag.
    if (data.delta == Vector2{}) return;
    data.hit = ui::Raycast(runtime, touch.position).object;
    // Measured straight from the down position: from (100, 100) to (106, 108) is exactly 10 and
    // still a click. Once lost, the click stays lost even if the finger returns.
    const bool pastThreshold = Vector2::Distance(data.position, data.pressPosition) > EventSystem::DRAG_THRESHOLD;
    if (pastThreshold) data.eligibleForClick = false;
    SceneObject* drag = data.pointerDrag.Get();
    if (drag && !data.dragging && (pastThreshold || !data.useDragThreshold)) {
        data.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        SceneObject* press = data.pointerPress.Get();
        if (press && press != drag) {
            // For a button inside a drag area, the button gets its up here; clearing pointerPress
            // keeps Release from sending a second one.
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
            data.pointerPress.Reset();
            data.eligibleForClick = false;
        }
    }
    if (data.dragging) {
        // Fetched again from the Ref, since OnBeginDrag may have destroyed the object. The move
        // that starts a drag also sends its first OnDrag.
        if (SceneObject* d = data.pointerDrag.Get())
            Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void Release(Runtime& runtime, PointerEventData& data, bool canceled) {
    SceneObject* press = data.pointerPress.Get();
    if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (!canceled && press && data.eligibleForClick) {
        // A fresh raycast at the lift point. Comparing handlers rather than hit elements lets a
        // touch go down on a button's label and lift on its background.
        SceneObject* under = FindHandler<IPointerClickHandler>(HitTarget(runtime, data.position));
        if (under == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        if (SceneObject* drag = data.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
}

}  // namespace

void EventSystem::ProcessTouches() {
    if (Runtime* runtime = Runtime::Current()) ProcessTouches(*runtime);
}

void EventSystem::ProcessTouches(Runtime& runtime) {
    auto& pointers = Pointers();
    std::set<int> seen;
    // Handlers run with a copy of the pointer's state, stored back afterwards, so a handler that
    // resets the event system leaves nothing dangling.
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        seen.insert(touch.fingerId);
        auto it = pointers.find(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            if (it != pointers.end()) {  // a stale state of the same finger
                PointerEventData stale = std::move(it->second);
                pointers.erase(it);
                Release(runtime, stale, true);
            }
            Down(runtime, touch);
            continue;
        }
        // Without a state, for instance after Reset, the finger is ignored until its next Began.
        if (it == pointers.end()) continue;
        PointerEventData data = it->second;
        // Runs for an ending touch too, so a last jump past the threshold cancels the click before
        // Release looks at it.
        Move(runtime, data, touch);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            // Erased first, so IsPointerOverUI is already false for this finger while its up,
            // click and end-drag handlers run.
            pointers.erase(touch.fingerId);
            Release(runtime, data, touch.phase == TouchPhase::Canceled);
        } else if (auto again = pointers.find(touch.fingerId); again != pointers.end()) {
            // Stored back only if the entry is still there, so a Reset made by a handler is not
            // undone.
            again->second = std::move(data);
        }
    }
    // Fingers that vanished without an end (input reset): cancel them.
    std::vector<PointerEventData> vanished;
    for (auto it = pointers.begin(); it != pointers.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        // Moved out of the map before any handler runs, since a Reset from one would invalidate
        // the iterator.
        vanished.push_back(std::move(it->second));
        it = pointers.erase(it);
    }
    for (PointerEventData& data : vanished) Release(runtime, data, true);
}

void EventSystem::InputStep() {
    Input::BeginFrame();
    ProcessTouches();
}

bool EventSystem::IsPointerOverUI(int pointerId) {
    auto it = Pointers().find(pointerId);
    return it != Pointers().end() && it->second.hit;
}

void EventSystem::Reset() { Pointers().clear(); }

}  // namespace engine

#pragma once
// Runtime: runs the current scene frame by frame.
//
// It holds the current scene, the objects kept across scene loads, the clock, the routine
// scheduler, the delayed calls and the per-hook lists of components. One runtime is current at a
// time (the latest constructed one that still lives); tests make their own.
//
//   engine::Runtime runtime;                                   // simulated 60 Hz clock
//   runtime.LoadScene(std::make_unique<engine::Scene>("Garage", 1));
//   runtime.scene().CreateObject("Car")->AddComponent<Car>();
//   runtime.RunFrame();
//
// The layers above plug into the frame through the callback slots (input, physics, contacts,
// render, GUI); an empty slot is skipped.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class Runtime {
public:
    using SceneFactory = std::function<std::unique_ptr<Scene>()>;

    // A simulated clock (fixed frame time) unless another clock is given.
    // Time restarts (Time::Reset) with the runtime's clock.
    explicit Runtime(std::unique_ptr<Clock> clock = nullptr);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    // Shuts down: every object's OnDisable and OnDestroy run, routines stop.
    ~Runtime();

    // The runtime constructed last and still alive, or nullptr.
    static Runtime* Current();

    // ---- scenes -------------------------------------------------------------------------------
    // The current scene (an empty unnamed one with build index -1 before any load).
    Scene& scene() const { return *scene_; }
    // The objects kept across loads ("DontDestroyOnLoad").
    Scene& persistentScene() const { return *persistent_; }

    // Replaces the current scene at once: the old scene's objects are destroyed (OnDisable,
    // OnDestroy), persistent objects stay, the level time restarts and the new scene's objects
    // wake. Called during a frame it is deferred to the frame's scene-switch point.
    void LoadScene(std::unique_ptr<Scene> scene);
    // Asks for a switch at the end of this frame; the factory builds the new scene then (the last
    // request of a frame wins). If it gives no scene the current scene stays (logged).
    void RequestSceneSwitch(SceneFactory factory);
    bool SceneSwitchPending() const { return static_cast<bool>(pendingSwitch_); }

    // Moves a root object with everything below it to the persistent scene; a child object is
    // refused (logged), as only whole trees can outlive their scene.
    void DontDestroyOnLoad(SceneObject& object);

    // A new object in the current scene (or below parent, in the parent's scene).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Looks in the current scene, then among the persistent objects.
    SceneObject* Find(std::string_view nameOrPath) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    // ---- frame --------------------------------------------------------------------------------
    // Runs one frame (the order is written at its definition).
    void RunFrame();
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) RunFrame();
    }
    bool InFrame() const { return inFrame_; }
    // Components on a per-frame hook's list (only types that override the hook are put there).
    size_t HookListSize(Hook hook) const;

    // ---- components by type -------------------------------------------------------------------
    // Every component of type T (or derived) in the scenes this runtime runs (the current scene
    // and the kept objects), in the order they came in; inactive and disabled ones included, so
    // check the state you need. The list is built on the first ask and then kept as components
    // are added and destroyed, so asking again costs nothing: a pass that runs every frame finds
    // its components here instead of searching the scene. A destroyed component reads !Alive()
    // until the destroy flush takes it off. Components added while the list is walked are
    // appended: walk by index up to the size taken at the start when callbacks may add some.
    //
    //   for (MeshRenderer* r : runtime.ComponentsOfType<MeshRenderer>()) ...
    template <class T> class TypedList;
    template <class T> TypedList<T> ComponentsOfType();
    // True when a comes before b in the order the searches by type walk: the current scene
    // before the kept objects, each depth first with roots and children in order.
    bool ComesFirst(const SceneObject& a, const SceneObject& b) const;
    // The positions of objects (of this runtime's scenes) taken in that order; objects at the same
    // place keep their order. Costs in proportion to the objects given, their depth and their
    // siblings, plus one look at the root lists.
    std::vector<size_t> HierarchyOrder(const std::vector<const SceneObject*>& objects) const;

    Clock& clock() const { return *clock_; }
    RoutineScheduler& routines() { return routines_; }

    // Slots for the layers above; each runs at its point of the frame when set.
    std::function<void()> inputStep;          // reads the platform's input for this frame
    std::function<void()> physicsStep;        // advances physics by Time::FixedDeltaTime()
    std::function<void()> contactDispatch;    // delivers the step's trigger/collision events
    std::function<void()> afterFixedSteps;    // once a frame after the fixed steps (physics
                                              // places rendered bodies between their steps)
    std::function<void()> renderStep;         // draws the frame, reports visibility changes
    std::function<void()> guiStep;            // lays out and draws the UI

    // Application notifications to every enabled component on an active object (current scene
    // and persistent objects).
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // Destroys every object and stops every routine now (the destructor does it too).
    void Shutdown();

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;
    friend class Scene;
    friend struct ComponentLifecycle;
    friend void Destroy(Object* object, float delaySeconds);

    struct DelayedCall {
        Component* target = nullptr;
        std::string method;
        double due = 0;       // GameTime seconds
        float repeat = -1;    // seconds; < 0 for a single call
        uint64_t order = 0;   // scheduling order, breaks ties between calls due together
        bool cancelled = false;
    };
    struct TimedDestroy {
        Ref<Object> target;
        double due = 0;  // GameTime seconds
    };

    struct TypeList {
        bool (*is)(const Component&) = nullptr;
        std::vector<Component*> items;
    };
    const std::vector<Component*>& ListOfType(size_t slot, bool (*is)(const Component&));
    static size_t NextTypeListSlot();

    void RunHook(Hook hook);
    template <void (Component::*H)()> static void RunList(const std::vector<Component*>& list);
    void RunPendingStarts();
    void RunDelayedCalls();
    void RunTimedDestroys();
    void FlushDestroys();
    void SwitchSceneIfRequested();
    void Attach(Scene& scene);
    void TearDown(Scene& scene);
    void SendToEnabled(const std::function<void(Component&)>& send);

    // Lists and queues, used by the lifecycle code.
    void Register(Component& component);
    void ListByType(Component& component);
    void QueueStart(Component& component);
    void QueueDestroy(SceneObject& object);
    void QueueDestroy(Component& component);
    void ScheduleCall(Component& target, std::string_view method, float delay, float repeat);
    void CancelCalls(const Component& target, std::string_view method, bool allMethods);
    bool HasCalls(const Component& target, std::string_view method, bool allMethods) const;

    std::unique_ptr<Clock> clock_;
    SimulatedClock* simulatedClock_ = nullptr;  // clock_ when it is simulated: ticked each frame
    RoutineScheduler routines_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Scene> persistent_;
    SceneFactory pendingSwitch_;

    std::array<std::vector<Component*>, HOOK_COUNT> hookLists_;
    std::vector<std::unique_ptr<TypeList>> typeLists_;  // by slot, one per type asked for
    std::vector<Component*> pendingStarts_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<DelayedCall> delayedCalls_;
    std::vector<TimedDestroy> timedDestroys_;
    uint64_t nextCallOrder_ = 0;
    bool inFrame_ = false;
    bool switching_ = false;  // tearing down or waking a scene: loads wait for the next switch point
};

// A view of a list of components of one type (Runtime::ComponentsOfType).
template <class T>
class Runtime::TypedList {
public:
    explicit TypedList(const std::vector<Component*>& items) : items_(&items) {}
    size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* operator[](size_t i) const { return detail::ComponentAs<T>((*items_)[i]); }

    class iterator {
    public:
        explicit iterator(std::vector<Component*>::const_iterator it) : it_(it) {}
        T* operator*() const { return detail::ComponentAs<T>(*it_); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const iterator&) const = default;

    private:
        std::vector<Component*>::const_iterator it_;
    };
    iterator begin() const { return iterator(items_->begin()); }
    iterator end() const { return iterator(items_->end()); }

private:
    const std::vector<Component*>* items_;
};

template <class T>
Runtime::TypedList<T> Runtime::ComponentsOfType() {
    static const size_t slot = NextTypeListSlot();
    if (slot < typeLists_.size() && typeLists_[slot]) return TypedList<T>(typeLists_[slot]->items);
    return TypedList<T>(ListOfType(slot, &detail::ComponentIs<T>));
}

// Destroys an object (with everything below it) or a component at the end of the frame; it reads
// as gone at once. With a delay, after that many scaled seconds. Destroying a Transform is
// refused (destroy its object). Null and already destroyed objects are ignored.
void Destroy(Object* object, float delaySeconds = 0.0f);
inline void Destroy(Object& object, float delaySeconds = 0.0f) { Destroy(&object, delaySeconds); }
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f) {
    if (T* p = ref.Get()) Destroy(const_cast<Object*>(Ref<T>::ObjectOf(p)), delaySeconds);
}
// Keeps a root object across scene loads (through the runtime that runs its scene).
void DontDestroyOnLoad(SceneObject& object);

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    if (T* found = scene_->FindObjectOfType<T>(includeInactive)) return found;
    return persistent_->FindObjectOfType<T>(includeInactive);
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> found = scene_->FindObjectsOfType<T>(includeInactive);
    for (T* c : persistent_->FindObjectsOfType<T>(includeInactive)) found.push_back(c);
    return found;
}

// The current runtime's FindObjectOfType; nullptr when no runtime runs.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->FindObjectOfType<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}

}  // namespace engine

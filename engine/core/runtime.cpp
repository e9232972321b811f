#include "engine/core/runtime.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/component_registry.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr const char* LOG = "core";

// Live runtimes, newest last; the last one is current.
std::vector<Runtime*>& RuntimeStack() {
    static std::vector<Runtime*> stack;
    return stack;
}

// Rounds of destroy flushing (and of scene teardown) before giving up on hooks that keep
// destroying or creating objects in their OnDestroy.
constexpr int MAX_FLUSH_ROUNDS = 64;

}  // namespace

template <void (Component::*H)()>
void Runtime::RunList(const std::vector<Component*>& list) {
    // Walks by index up to the length the pass began with: components registered during the pass
    // are appended and first run next frame, and nothing is removed before the destroy flush.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (c->runnable_) (c->*H)();
    }
}

Runtime::Runtime(std::unique_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<SimulatedClock>()),
      scene_(std::make_unique<Scene>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    simulatedClock_ = dynamic_cast<SimulatedClock*>(clock_.get());
    scene_->runtime_ = this;
    persistent_->runtime_ = this;
    // A runtime is one run of the game: its time starts from 0 with its clock.
    Time::Reset();
    RuntimeStack().push_back(this);
    detail::NoteSceneChange();
}

Runtime::~Runtime() {
    Shutdown();
    std::erase(RuntimeStack(), this);
    detail::NoteSceneChange();
}

Runtime* Runtime::Current() {
    auto& stack = RuntimeStack();
    return stack.empty() ? nullptr : stack.back();
}

// ---- frame --------------------------------------------------------------------------------------

// One frame, in this order:
//   1. time advance      (the simulated clock ticks; Time takes the clock reading)
//   2. input             (inputStep)
//   3. fixed steps, as many as game time asks for, each:
//        FixedUpdate -> physics step (physicsStep) -> trigger/collision events (contactDispatch)
//        -> routines waiting for the physics step; then, once, afterFixedSteps (interpolation)
//   4. pending Starts    (components enabled since the last pass, before their first Update)
//   5. Update
//   6. routines waiting a frame, a time or a condition
//   7. delayed calls     (Invoke, InvokeRepeating)
//   8. LateUpdate
//   9. render            (OnPreRender -> renderStep: draw, visibility -> OnPostRender)
//  10. GUI pass          (guiStep: the UI toolkit -> OnGUI)
//  11. routines waiting for the end of the frame
//  12. destroys          (timed destroys that are due, then the flush: OnDisable, OnDestroy, delete)
//  13. scene switch      (a requested load: old scene torn down, persistent objects kept)
void Runtime::RunFrame() {
    if (inFrame_) {
        Log::Error(LOG, "RunFrame called from inside a frame; ignored");
        return;
    }
    inFrame_ = true;

    if (simulatedClock_) simulatedClock_->Tick();
    Time::BeginFrame(clock_->Now());

    if (inputStep) inputStep();

    while (Time::BeginFixedStep()) {
        RunHook(Hook::FixedUpdate);
        if (physicsStep) physicsStep();
        if (contactDispatch) contactDispatch();
        routines_.ResumeFixedStep();
    }
    if (afterFixedSteps) afterFixedSteps();

    RunPendingStarts();
    RunHook(Hook::Update);
    routines_.ResumeFrame();
    RunDelayedCalls();
    RunHook(Hook::LateUpdate);

    RunHook(Hook::PreRender);
    if (renderStep) renderStep();
    RunHook(Hook::PostRender);

    if (guiStep) guiStep();
    RunHook(Hook::GUI);

    routines_.ResumeEndOfFrame();

    RunTimedDestroys();
    FlushDestroys();
    inFrame_ = false;

    SwitchSceneIfRequested();
}

size_t Runtime::HookListSize(Hook hook) const { return hookLists_[static_cast<size_t>(hook)].size(); }

void Runtime::RunHook(Hook hook) {
    const auto& list = hookLists_[static_cast<size_t>(hook)];
    switch (hook) {
        case Hook::Update: RunList<&Component::Update>(list); break;
        case Hook::LateUpdate: RunList<&Component::LateUpdate>(list); break;
        case Hook::FixedUpdate: RunList<&Component::FixedUpdate>(list); break;
        case Hook::GUI: RunList<&Component::OnGUI>(list); break;
        case Hook::PreRender: RunList<&Component::OnPreRender>(list); break;
        case Hook::PostRender: RunList<&Component::OnPostRender>(list); break;
    }
}

void Runtime::RunPendingStarts() {
    // Components queued while Starts run (added by a Start) start in the same pass, so they are
    // ready for this frame's Update too.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        Component* c = pendingStarts_[i];
        c->startQueued_ = false;
        if (c->started_ || !c->Alive()) continue;
        if (!c->enabledState_) continue;  // disabled again before its Start: queued at its next OnEnable
        c->started_ = true;
        c->RefreshRunnable();
        c->Start();
    }
    pendingStarts_.clear();
}

void Runtime::Register(Component& component) {
    if (component.registered_) return;
    component.registered_ = true;
    for (int h = 0; h < HOOK_COUNT; ++h)
        if (component.type_->hooks & HookBit(static_cast<Hook>(h))) hookLists_[h].push_back(&component);
    ListByType(component);
}

void Runtime::ListByType(Component& component) {
    if (component.typeListed_) return;
    component.typeListed_ = true;
    for (auto& list : typeLists_)
        if (list && list->is(component)) list->items.push_back(&component);
}

namespace {

// The place of an object in its scene: its root's index, then each child index on the way down.
void HierarchyPath(const SceneObject& object, std::vector<size_t>& path) {
    path.clear();
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const Transform* parent = t->parent();
        const auto& siblings = parent ? parent->children() : std::vector<Transform*>{};
        if (parent) {
            path.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
        } else {
            const auto& roots = object.scene().RootObjects();
            path.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->gameObject()) - roots.begin()));
        }
    }
    std::reverse(path.begin(), path.end());
}

}  // namespace

std::vector<size_t> Runtime::HierarchyOrder(const std::vector<const SceneObject*>& objects) const {
    std::vector<size_t> order(objects.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (objects.size() < 2) return order;
    // Roots ranked once: the current scene's, then the kept ones.
    std::unordered_map<const SceneObject*, size_t> rootRank;
    size_t rank = 0;
    for (const Scene* scene : {scene_.get(), persistent_.get()})
        for (const SceneObject* root : scene->roots_) rootRank.emplace(root, rank++);
    std::vector<std::vector<size_t>> keys(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        std::vector<size_t>& key = keys[i];
        for (const Transform* t = &objects[i]->transform(); t; t = t->parent()) {
            if (const Transform* parent = t->parent()) {
                const auto& siblings = parent->children();
                key.push_back(static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
            } else {
                auto it = rootRank.find(&t->gameObject());
                key.push_back(it == rootRank.end() ? rank : it->second);
            }
        }
        std::reverse(key.begin(), key.end());
    }
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

bool Runtime::ComesFirst(const SceneObject& a, const SceneObject& b) const {
    if (&a == &b) return false;
    const bool aKept = &a.scene() == persistent_.get(), bKept = &b.scene() == persistent_.get();
    if (aKept != bKept) return bKept;
    std::vector<size_t> pa, pb;
    HierarchyPath(a, pa);
    HierarchyPath(b, pb);
    return pa < pb;  // a parent's path is a prefix of its children's, so it sorts first
}

size_t Runtime::NextTypeListSlot() {
    static size_t next = 0;
    return next++;
}

const std::vector<Component*>& Runtime::ListOfType(size_t slot, bool (*is)(const Component&)) {
    if (slot < typeLists_.size() && typeLists_[slot]) return typeLists_[slot]->items;
    if (slot >= typeLists_.size()) typeLists_.resize(slot + 1);
    auto list = std::make_unique<TypeList>();
    list->is = is;
    // The components already here, in hierarchy order (a component of a dormant scene joins
    // when its scene or object comes into this runtime).
    for (Scene* scene : {scene_.get(), persistent_.get()}) {
        for (SceneObject* root : scene->roots_) {
            std::vector<SceneObject*> tree;
            ComponentLifecycle::CollectTree(*root, tree);
            for (SceneObject* object : tree)
                for (auto& c : object->components_)
                    if (c->typeListed_ && !c->deleting_ && is(*c)) list->items.push_back(c.get());
        }
    }
    typeLists_[slot] = std::move(list);
    return typeLists_[slot]->items;
}

void Runtime::QueueStart(Component& component) {
    if (component.startQueued_ || component.started_) return;
    component.startQueued_ = true;
    pendingStarts_.push_back(&component);
}

// ---- delayed calls ------------------------------------------------------------------------------

void Runtime::ScheduleCall(Component& target, std::string_view method, float delay, float repeat) {
    target.hadCall_ = true;
    DelayedCall call;
    call.target = &target;
    call.method = std::string(method);
    call.due = Time::GameTime() + std::max(0.0f, delay);
    call.repeat = repeat;
    call.order = nextCallOrder_++;
    delayedCalls_.push_back(std::move(call));
}

void Runtime::CancelCalls(const Component& target, std::string_view method, bool allMethods) {
    for (DelayedCall& call : delayedCalls_)
        if (call.target == &target && (allMethods || call.method == method)) call.cancelled = true;
}

bool Runtime::HasCalls(const Component& target, std::string_view method, bool allMethods) const {
    for (const DelayedCall& call : delayedCalls_)
        if (!call.cancelled && call.target == &target && (allMethods || call.method == method)) return true;
    return false;
}

void Runtime::RunDelayedCalls() {
    const double now = Time::GameTime();
    // Calls scheduled during this pass wait for the next one, even with no delay.
    std::vector<size_t> due;
    for (size_t i = 0; i < delayedCalls_.size(); ++i)
        if (!delayedCalls_[i].cancelled && delayedCalls_[i].due <= now) due.push_back(i);
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const DelayedCall& x = delayedCalls_[a];
        const DelayedCall& y = delayedCalls_[b];
        return x.due != y.due ? x.due < y.due : x.order < y.order;
    });
    for (size_t index : due) {
        DelayedCall& call = delayedCalls_[index];  // re-read: the list may grow during a call
        if (call.cancelled || !call.target->Alive()) continue;
        Component* target = call.target;
        const std::string method = call.method;
        if (call.repeat < 0) {
            call.cancelled = true;  // spent
        } else {
            // A repeat of 0 or less runs once per frame rather than looping within one.
            call.due = call.repeat > 0 ? call.due + call.repeat : now;
        }
        if (!ComponentRegistry::CallMethod(*target, method)) {
            Log::ErrorFormat(LOG, "Delayed call {0} on {1} failed: no callable method of that name",
                             method, target->name());
            CancelCalls(*target, method, false);
        }
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& call) { return call.cancelled; });
}

// ---- destruction --------------------------------------------------------------------------------

void Runtime::QueueDestroy(SceneObject& object) {
    if (object.destroyQueued_) return;
    if (!object.Alive()) {
        // Dead without being queued: it sits below a queued object, which takes it along.
        for (SceneObject* p = object.parentObject(); p; p = p->parentObject())
            if (p->destroyQueued_) return;
    }
    ComponentLifecycle::MarkTreeDead(object);
    object.destroyQueued_ = true;
    destroyObjects_.push_back(&object);
}

void Runtime::QueueDestroy(Component& component) {
    if (component.destroyQueued_ || !component.Alive()) return;
    ComponentLifecycle::MarkComponentDead(component);
    component.destroyQueued_ = true;
    destroyComponents_.push_back(&component);
}

void Runtime::RunTimedDestroys() {
    if (timedDestroys_.empty()) return;
    const double now = Time::GameTime();
    std::vector<Ref<Object>> due;
    std::erase_if(timedDestroys_, [&](const TimedDestroy& d) {
        if (!d.target) return true;
        if (d.due > now) return false;
        due.push_back(d.target);
        return true;
    });
    for (auto& ref : due) Destroy(ref.Get());
}

void Runtime::FlushDestroys() {
    for (int round = 0; round < MAX_FLUSH_ROUNDS; ++round) {
        if (destroyObjects_.empty() && destroyComponents_.empty()) return;
        std::vector<SceneObject*> queuedObjects = std::move(destroyObjects_);
        std::vector<Component*> queuedComponents = std::move(destroyComponents_);
        destroyObjects_.clear();
        destroyComponents_.clear();

        // Whole trees, each taken from its topmost queued object.
        std::vector<SceneObject*> dying;
        for (SceneObject* object : queuedObjects) {
            bool underQueued = false;
            for (SceneObject* p = object->parentObject(); p && !underQueued; p = p->parentObject())
                underQueued = p->destroyQueued_;
            if (!underQueued) ComponentLifecycle::CollectTree(*object, dying);
        }
        for (SceneObject* object : dying) object->deleting_ = true;
        std::vector<Component*> dyingComponents;
        for (Component* c : queuedComponents) {
            if (c->gameObject_->deleting_) continue;
            c->deleting_ = true;
            dyingComponents.push_back(c);
        }

        // Hooks: every OnDisable of the batch, then every OnDestroy. A component's routines and
        // delayed calls were stopped when it was marked; ones started by these hooks stop too.
        auto disable = [&](Component& c) {
            if (!c.enabledState_) return;
            c.enabledState_ = false;
            c.RefreshRunnable();
            c.OnDisable();
        };
        auto destroy = [&](Component& c) {
            if (c.awoken_) {
                c.awoken_ = false;  // once only
                c.OnDestroy();
            }
            routines_.StopAll(&c);
            if (c.hadCall_) CancelCalls(c, {}, true);
        };
        for (SceneObject* object : dying)
            for (size_t i = 1; i < object->components_.size(); ++i) disable(*object->components_[i]);
        for (Component* c : dyingComponents) disable(*c);
        for (SceneObject* object : dying)
            for (size_t i = 1; i < object->components_.size(); ++i) destroy(*object->components_[i]);
        for (Component* c : dyingComponents) destroy(*c);

        // Off the lists, then deleted.
        for (SceneObject* object : dying)
            for (auto& c : object->components_) {
                c->deleting_ = true;
                routines_.StopAll(c.get());
            }
        auto gone = [](const Component* c) { return c->deleting_; };
        for (auto& list : hookLists_) std::erase_if(list, gone);
        for (auto& list : typeLists_)
            if (list) std::erase_if(list->items, gone);
        std::erase_if(pendingStarts_, gone);
        std::erase_if(delayedCalls_, [](const DelayedCall& call) { return call.target->deleting_; });

        for (Component* c : dyingComponents) {
            SceneObject& owner = *c->gameObject_;
            std::erase_if(owner.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
            owner.RefreshContactHooks();
        }
        // Every object of the batch has deleting_ set. Roots and children of surviving parents are
        // taken off their lists in one pass per list, so a batch costs time in proportion to its
        // size (a scene switch removes every root at once).
        std::vector<Transform*> survivingParents;
        std::vector<Scene*> scenes;
        for (SceneObject* object : dying) {
            Transform& t = *object->transform_;
            // A live object moved below a dying one by its hooks goes with it next round.
            bool liveChild = false;
            for (Transform* child : t.children_) liveChild |= !child->gameObject_->deleting_;
            if (liveChild) {
                for (Transform* child : std::vector<Transform*>(t.children_)) {
                    if (child->gameObject_->deleting_) continue;
                    child->SetParent(nullptr, true);
                    QueueDestroy(*child->gameObject_);
                }
            }
            if (t.parent_ && !t.parent_->gameObject_->deleting_) {
                survivingParents.push_back(t.parent_);
            } else if (!t.parent_) {
                if (std::find(scenes.begin(), scenes.end(), object->scene_) == scenes.end())
                    scenes.push_back(object->scene_);
            }
        }
        std::sort(survivingParents.begin(), survivingParents.end());
        survivingParents.erase(std::unique(survivingParents.begin(), survivingParents.end()), survivingParents.end());
        for (Transform* parent : survivingParents)
            std::erase_if(parent->children_, [](const Transform* c) { return c->gameObject_->deleting_; });
        for (Scene* scene : scenes) scene->RemoveDeletingRoots();
        for (SceneObject* object : dying) object->scene_->DeleteObject(object);
    }
    if (!destroyObjects_.empty() || !destroyComponents_.empty())
        Log::Error(LOG, "Objects keep destroying others in OnDestroy; the rest is flushed next frame");
}

// ---- scenes -------------------------------------------------------------------------------------

void Runtime::LoadScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        Log::Error(LOG, "LoadScene was given no scene; the current scene stays");
        return;
    }
    if (scene->runtime_) {
        Log::ErrorFormat(LOG, "Scene {0} already runs; it cannot be loaded again", scene->name());
        return;
    }
    if (inFrame_ || switching_) {
        auto holder = std::make_shared<std::unique_ptr<Scene>>(std::move(scene));
        pendingSwitch_ = [holder] { return std::move(*holder); };
        return;
    }
    switching_ = true;
    detail::NoteSceneChange();
    TearDown(*scene_);
    scene_ = std::move(scene);
    Time::ResetLevelTime();
    Attach(*scene_);
    switching_ = false;
}

void Runtime::RequestSceneSwitch(SceneFactory factory) {
    if (!factory) return;
    pendingSwitch_ = std::move(factory);
}

void Runtime::SwitchSceneIfRequested() {
    if (!pendingSwitch_) return;
    SceneFactory factory = std::move(pendingSwitch_);
    pendingSwitch_ = nullptr;
    std::unique_ptr<Scene> next = factory();
    if (!next) {
        Log::Error(LOG, "Scene switch failed: no scene was made; the current scene stays");
        return;
    }
    LoadScene(std::move(next));
}

void Runtime::TearDown(Scene& scene) {
    for (int round = 0; round < MAX_FLUSH_ROUNDS && !scene.objects_.empty(); ++round) {
        for (SceneObject* root : std::vector<SceneObject*>(scene.roots_)) QueueDestroy(*root);
        FlushDestroys();
    }
    if (scene.objects_.empty()) return;
    // Hooks kept creating objects while the scene was torn down: what is left is deleted with the
    // scene, without hooks, so nothing of it may stay on the lists.
    Log::ErrorFormat(LOG, "Objects kept appearing while scene {0} was torn down; {1} deleted without "
                     "OnDestroy", scene.name(), static_cast<int>(scene.objects_.size()));
    for (auto& object : scene.objects_) {
        object->MarkDead();
        for (auto& c : object->components_) {
            c->MarkDead();
            c->deleting_ = true;
            routines_.StopAll(c.get());
        }
    }
    auto gone = [](const Component* c) { return c->deleting_; };
    for (auto& list : hookLists_) std::erase_if(list, gone);
    for (auto& list : typeLists_)
        if (list) std::erase_if(list->items, gone);
    std::erase_if(pendingStarts_, gone);
    std::erase_if(destroyComponents_, gone);
    std::erase_if(destroyObjects_, [&](const SceneObject* o) { return o->scene_ == &scene; });
    std::erase_if(delayedCalls_, [](const DelayedCall& call) { return call.target->deleting_; });
}

void Runtime::Attach(Scene& scene) {
    scene.runtime_ = this;
    const std::vector<SceneObject*> roots = scene.roots_;
    // Every component is on the lists by type before the first Awake, so a hook that looks for
    // components by type finds those of later roots too (the hook lists fill root by root).
    std::vector<SceneObject*> tree;
    for (SceneObject* root : roots) {
        tree.clear();
        ComponentLifecycle::CollectTree(*root, tree);
        for (SceneObject* object : tree)
            for (auto& c : object->components_) ListByType(*c);
    }
    for (SceneObject* root : roots)
        if (root->Alive()) ComponentLifecycle::Wake(*root);
}

void Runtime::DontDestroyOnLoad(SceneObject& object) {
    if (!object.Alive() || object.scene_ == persistent_.get()) return;
    if (object.scene_->runtime_ != this) {
        Log::ErrorFormat(LOG, "DontDestroyOnLoad({0}): the object is not in a scene this runtime runs",
                         object.name());
        return;
    }
    if (object.parentObject()) {
        Log::ErrorFormat(LOG, "DontDestroyOnLoad({0}): only a root object can be kept across loads",
                         object.name());
        return;
    }
    Scene& from = *object.scene_;
    detail::NoteSceneChange();
    from.RemoveRoot(&object);
    std::vector<SceneObject*> tree;
    ComponentLifecycle::CollectTree(object, tree);
    for (SceneObject* o : tree) from.MoveObjectTo(o, *persistent_);
    persistent_->AddRoot(&object);
}

SceneObject* Runtime::CreateObject(std::string name, SceneObject* parent) {
    return scene_->CreateObject(std::move(name), parent);
}

SceneObject* Runtime::Find(std::string_view nameOrPath) const {
    if (SceneObject* found = scene_->Find(nameOrPath)) return found;
    return persistent_->Find(nameOrPath);
}

void Runtime::SendToEnabled(const std::function<void(Component&)>& send) {
    std::vector<Ref<Component>> targets;
    auto collect = [&](SceneObject& object) {
        for (auto& c : object.components_)
            if (c->enabledState_) targets.emplace_back(c.get());
        return true;
    };
    scene_->VisitObjects(false, collect);
    persistent_->VisitObjects(false, collect);
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (c && c->enabledState_) send(*c);
    }
}

void Runtime::SendApplicationPause(bool paused) {
    SendToEnabled([&](Component& c) { c.OnApplicationPause(paused); });
}

void Runtime::SendApplicationFocus(bool focused) {
    SendToEnabled([&](Component& c) { c.OnApplicationFocus(focused); });
}

void Runtime::Shutdown() {
    pendingSwitch_ = nullptr;
    timedDestroys_.clear();
    TearDown(*scene_);
    TearDown(*persistent_);
    routines_.StopAll(nullptr);
    delayedCalls_.clear();
}

// ---- free functions -----------------------------------------------------------------------------

void Destroy(Object* object, float delaySeconds) {
    if (!object || !object->Alive()) return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        Runtime* runtime = sceneObject->scene().runtime();
        if (!runtime) {
            ComponentLifecycle::DeleteDormantTree(*sceneObject);
        } else if (delaySeconds > 0) {
            runtime->timedDestroys_.push_back({Ref<Object>(object), Time::GameTime() + delaySeconds});
        } else {
            runtime->QueueDestroy(*sceneObject);
        }
        return;
    }
    auto* component = dynamic_cast<Component*>(object);
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::ErrorFormat(LOG, "Cannot destroy the Transform of {0}; destroy the object instead",
                         component->name());
        return;
    }
    Runtime* runtime = component->runtime();
    if (!runtime) {
        ComponentLifecycle::DeleteDormantComponent(*component);
    } else if (delaySeconds > 0) {
        runtime->timedDestroys_.push_back({Ref<Object>(object), Time::GameTime() + delaySeconds});
    } else {
        runtime->QueueDestroy(*component);
    }
}

void DontDestroyOnLoad(SceneObject& object) {
    if (Runtime* runtime = object.scene().runtime()) runtime->DontDestroyOnLoad(object);
    else Log::ErrorFormat(LOG, "DontDestroyOnLoad({0}): the object is not in a running scene", object.name());
}

}  // namespace engine

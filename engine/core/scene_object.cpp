/*
 * Turns changes of an object's state into component hooks, and delivers broadcasts, contacts and
 * visibility changes to components. Activity changes settle the flags of a whole tree first and
 * only then call Sync, which compares what a component should be with what it was last told.
 * Attach and Wake register components before syncing them, and in a scene without a runtime the
 * flags change but no lifecycle hook runs. Hooks can change the tree under the caller, so loops go
 * by index, state is checked again before calls, and handles stand in for pointers where messages
 * are delivered.
 */
#include "engine/core/scene_object.h"

#include "engine/core/component_registry.h"
#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr const char* LOG = "core";

// Returns false only when the visitor asked to stop; a skipped branch returns true so that its
// siblings are still visited. Skipping an inactive object's children loses nothing, as none of
// them can be active in the hierarchy.
bool Walk(SceneObject& object, bool includeInactive, const std::function<bool(SceneObject&)>& visit) {
    if (!object.Alive()) return true;
    if (!includeInactive && !object.activeInHierarchy()) return true;
    if (!visit(object)) return false;
    const auto& children = object.transform().children();
    // The size is read on each step, so children the visitor appends here are walked as well.
    for (size_t i = 0; i < children.size(); ++i)
        if (!Walk(children[i]->gameObject(), includeInactive, visit)) return false;
    return true;
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void ComponentLifecycle::Sync(Component& c) {
    SceneObject& object = *c.gameObject_;
    if (&c == object.transform_) return;
    Runtime* runtime = object.scene_->runtime_;
    if (!runtime) return;
    auto objectLive = [&] { return object.activeInHierarchy_ && object.Alive(); };
    if (!c.awoken_ && c.Alive() && objectLive()) {
        // Set before the call: if Awake changes the object's activity, the nested Sync must not
        // run Awake a second time.
        c.awoken_ = true;
        c.Awake();
    }
    // Worked out after Awake, which may have destroyed or deactivated something. An Awake that
    // calls SetActive(false) on its own object makes this false, and OnEnable is never reached.
    const bool want = c.awoken_ && c.enabled_ && c.Alive() && objectLive();
    if (want != c.enabledState_) detail::NoteSceneChange();
    if (want && !c.enabledState_) {
        c.enabledState_ = true;
        c.RefreshRunnable();
        // A component that is disabled before its start and enabled again comes through here
        // again, since only started_ is checked.
        if (!c.started_) runtime->QueueStart(c);
        c.OnEnable();
    } else if (!want && c.enabledState_) {
        c.enabledState_ = false;
        c.RefreshRunnable();
        c.OnDisable();
    }
}

void ComponentLifecycle::Recompute(SceneObject& object, bool parentActive,
                                   std::vector<SceneObject*>& became, std::vector<SceneObject*>& lost) {
    const bool active = object.activeSelf_ && parentActive;
    // An inactive child under a parent being switched off ends the descent here: its result was
    // false and stays false, and so does everything below it.
    if (active == object.activeInHierarchy_) return;  // nothing below changes either
    object.activeInHierarchy_ = active;
    detail::NoteSceneChange();
    (active ? became : lost).push_back(&object);
    const auto& children = object.transform_->children_;
    for (size_t i = 0; i < children.size(); ++i)
        Recompute(*children[i]->gameObject_, active, became, lost);
}

void ComponentLifecycle::RefreshActive(SceneObject& top) {
    const SceneObject* parent = top.parentObject();
    std::vector<SceneObject*> became, lost;
    // A root has no parent to hold it back, so it counts as having an active one.
    Recompute(top, parent ? parent->activeInHierarchy_ : true, became, lost);
    Runtime* runtime = top.scene_->runtime_;
    if (!runtime) return;
    // Objects are only deleted at the destroy flush, so the lists stay valid through the hooks;
    // a hook may change the state again, which the checks below respect.
    for (SceneObject* object : lost) {
        // An earlier hook may have switched this object on again, and that nested change has
        // already synced it.
        if (object->activeInHierarchy_) continue;
        for (size_t i = 0; i < object->components_.size(); ++i) Sync(*object->components_[i]);
        // Sync does not stop routines, so it is done here, after OnDisable, which also catches
        // routines started in that hook.
        for (size_t i = 0; i < object->components_.size(); ++i)
            runtime->routines_.StopAll(object->components_[i].get());
    }
    for (SceneObject* object : became) {
        // Stops as soon as a hook deactivates the object, leaving the remaining components asleep
        // until it is active again.
        for (size_t i = 0; i < object->components_.size() && object->activeInHierarchy_; ++i)
            Sync(*object->components_[i]);
    }
}

void ComponentLifecycle::Wake(SceneObject& top) {
    Runtime* runtime = top.scene_->runtime_;
    if (!runtime) return;
    std::vector<SceneObject*> tree;
    CollectTree(top, tree);
    // The whole tree is registered before the first Awake, inactive objects included; those are
    // then passed over below and wake when they are activated.
    for (SceneObject* object : tree)
        for (auto& c : object->components_) runtime->Register(*c);
    for (SceneObject* object : tree) {
        for (size_t i = 0; i < object->components_.size() && object->activeInHierarchy_; ++i)
            Sync(*object->components_[i]);
    }
}

void ComponentLifecycle::MarkComponentDead(Component& c) {
    // A second call does nothing, so a component destroyed on its own and then with its object is
    // handled once.
    if (!c.Alive()) return;
    detail::NoteSceneChange();
    c.MarkDead();
    c.RefreshRunnable();
    if (Runtime* runtime = c.runtime()) {
        runtime->routines_.StopAll(&c);
        // The empty name goes with the flag for all methods. hadCall_ spares the queue a search
        // for components that never had a delayed call.
        if (c.hadCall_) runtime->CancelCalls(c, {}, true);
    }
}

void ComponentLifecycle::MarkTreeDead(SceneObject& top) {
    std::vector<SceneObject*> tree;
    CollectTree(top, tree);
    detail::NoteSceneChange();
    for (SceneObject* object : tree) {
        object->MarkDead();
        for (auto& c : object->components_) MarkComponentDead(*c);
    }
}

// Parents come before their children, and dead or inactive objects are included, unlike in
// VisitTree.
void ComponentLifecycle::CollectTree(SceneObject& top, std::vector<SceneObject*>& out) {
    out.push_back(&top);
    for (Transform* child : top.transform_->children_) CollectTree(*child->gameObject_, out);
}

void ComponentLifecycle::DeleteDormantTree(SceneObject& top) {
    Scene& scene = *top.scene_;
    // The links are cut first, because DeleteObject leaves both the parent's child list and roots_
    // alone.
    if (Transform* parent = top.transform_->parent_) std::erase(parent->children_, top.transform_);
    else scene.RemoveRoot(&top);
    top.transform_->parent_ = nullptr;
    std::vector<SceneObject*> tree;
    // Collected before anything is deleted, as the walk reads the transforms. Each deletion may
    // move another object's slot, but sceneIndex_ follows, so the list stays usable.
    CollectTree(top, tree);
    MarkTreeDead(top);
    for (SceneObject* object : tree) scene.DeleteObject(object);
}

void ComponentLifecycle::DeleteDormantComponent(Component& component) {
    SceneObject& object = *component.gameObject_;
    component.MarkDead();
    detail::NoteSceneChange();
    std::erase_if(object.components_, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    // The mask is rebuilt, as another component may still need a bit the deleted one had.
    object.RefreshContactHooks();
}

// ---- SceneObject --------------------------------------------------------------------------------

SceneObject::SceneObject(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {
    // The Transform is put in directly, without Attach, so it is neither registered nor synced
    // here. It is the first entry of components_, which owns it.
    auto* t = new Transform();
    t->gameObject_ = this;
    t->type_ = &ComponentTypeOf<Transform>();
    components_.emplace_back(t);
    transform_ = t;
}

SceneObject::~SceneObject() {
    MarkDead();
    // Every component reads dead before the first is deleted, so a destructor that looks up a
    // sibling through a handle gets nothing.
    for (auto& c : components_) c->MarkDead();
    // Later components first, the Transform last: a component's destructor may still read it.
    while (!components_.empty()) components_.pop_back();
}

void SceneObject::SetLayer(int layer) {
    // 0 and 31 pass; -1 and 32 are logged and the old layer stays.
    if (layer < 0 || layer > 31) {
        Log::ErrorFormat(LOG, "Layer {0} of {1} is out of range 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Below an inactive parent only this flag changes: the object stays inactive in the hierarchy,
    // no hook runs, and the choice counts once the parent is activated.
    activeSelf_ = active;
    ComponentLifecycle::RefreshActive(*this);
}

// Returns a copy, so callers may add or destroy components while walking it.
std::vector<Component*> SceneObject::Components() const {
    std::vector<Component*> out;
    for (const auto& c : components_)
        if (c->Alive()) out.push_back(c.get());
    return out;
}

void SceneObject::RefreshContactHooks() {
    contactHooks_ = 0;
    for (const auto& c : components_) contactHooks_ |= c->type_->contacts;
}

void SceneObject::VisitTree(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const {
    Walk(const_cast<SceneObject&>(*this), includeInactive, visit);
}

SceneObject* SceneObject::parentObject() const {
    Transform* parent = transform_->parent_;
    return parent ? parent->gameObject_ : nullptr;
}

// Takes ownership of the component. Its object and type are set before Register and Sync, which
// depend on them, and Awake and OnEnable may run before this returns.
Component* SceneObject::Attach(Component* component, const ComponentType& type) {
    component->gameObject_ = this;
    component->type_ = &type;
    components_.emplace_back(component);
    contactHooks_ |= type.contacts;
    detail::NoteSceneChange();
    if (!Alive()) {
        // Added to an object already on its way out: it goes with the object.
        component->MarkDead();
        return component;
    }
    if (Runtime* runtime = scene_->runtime_) {
        runtime->Register(*component);
        ComponentLifecycle::Sync(*component);
    }
    return component;
}

namespace {

void CallHook(Component& c, Hook hook) {
    switch (hook) {
        case Hook::Update: c.Update(); break;
        case Hook::LateUpdate: c.LateUpdate(); break;
        case Hook::FixedUpdate: c.FixedUpdate(); break;
        case Hook::GUI: c.OnGUI(); break;
        case Hook::PreRender: c.OnPreRender(); break;
        case Hook::PostRender: c.OnPostRender(); break;
    }
}

}  // namespace

void SceneObject::BroadcastHook(Hook hook) {
    // Collected first and called afterwards: components added by a hook wait for the next
    // broadcast, and those destroyed or disabled meanwhile fail the second check.
    std::vector<Ref<Component>> targets;
    VisitTree(false, [&](SceneObject& object) {
        for (auto& c : object.components_)
            if (c->runnable_ && (c->type_->hooks & HookBit(hook))) targets.emplace_back(c.get());
        return true;
    });
    for (auto& ref : targets) {
        Component* c = ref.Get();
        if (c && c->runnable_) CallHook(*c, hook);
    }
}

namespace {

// The components of an object that may receive a contact, held by handle while they are told
// (a hook may destroy its own or another component of the object): alive, on a live object
// active in the hierarchy, and of a type that overrides the hook (`wanted`; every component
// when it is ALL). Up to eight without allocating, as contacts come every step.
class ContactTargets {
public:
    static constexpr ContactMask ALL = ~ContactMask{0};

    ContactTargets(const SceneObject& object, const std::vector<std::unique_ptr<Component>>& components,
                   ContactMask wanted) {
        if (!object.Alive() || !object.activeInHierarchy()) return;
        for (const auto& c : components) {
            if (!c->Alive() || (wanted != ALL && (c->Type().contacts & wanted) == 0)) continue;
            // With ten targets, the first eight go to small_ and the last two to more_[0] and
            // more_[1]; ForEach maps the index back the same way.
            if (count_ < SMALL) small_[count_] = Ref<Component>(c.get());
            else more_.emplace_back(c.get());
            ++count_;
        }
    }
    template <class F> void ForEach(F&& f) const {
        for (size_t i = 0; i < count_; ++i) f(i < SMALL ? small_[i] : more_[i - SMALL]);
    }

private:
    static constexpr size_t SMALL = 8;
    Ref<Component> small_[SMALL];
    std::vector<Ref<Component>> more_;
    size_t count_ = 0;
};

template <class F>
void SendContact(const SceneObject& object, const std::vector<std::unique_ptr<Component>>& components,
                 ContactHook hook, F&& send) {
    // Objects without a listener leave here, before any handle is made.
    if (!object.HasContactListener(hook)) return;
    ContactTargets(object, components, ContactBit(hook)).ForEach([&](const Ref<Component>& ref) {
        Component* c = ref.Get();
        // An earlier hook may have destroyed this component or deactivated the object. The enabled
        // flag is not looked at, so disabled components receive contacts too.
        if (c && object.activeInHierarchy()) send(*c);
    });
}

}  // namespace

void SceneObject::SendTriggerEnter(Collider& other) {
    SendContact(*this, components_, ContactHook::TriggerEnter, [&](Component& c) { c.OnTriggerEnter(other); });
}
void SceneObject::SendTriggerStay(Collider& other) {
    SendContact(*this, components_, ContactHook::TriggerStay, [&](Component& c) { c.OnTriggerStay(other); });
}
void SceneObject::SendTriggerExit(Collider& other) {
    SendContact(*this, components_, ContactHook::TriggerExit, [&](Component& c) { c.OnTriggerExit(other); });
}
void SceneObject::SendCollisionEnter(const Collision& collision) {
    SendContact(*this, components_, ContactHook::CollisionEnter, [&](Component& c) { c.OnCollisionEnter(collision); });
}
void SceneObject::SendCollisionStay(const Collision& collision) {
    SendContact(*this, components_, ContactHook::CollisionStay, [&](Component& c) { c.OnCollisionStay(collision); });
}
void SceneObject::SendCollisionExit(const Collision& collision) {
    SendContact(*this, components_, ContactHook::CollisionExit, [&](Component& c) { c.OnCollisionExit(collision); });
}

void SceneObject::SendBecameVisible(bool visible) {
    // No contact bit is used for visibility, so every live component is taken; unlike contacts,
    // disabled ones are then skipped.
    ContactTargets(*this, components_, ContactTargets::ALL).ForEach([&](const Ref<Component>& ref) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) return;
        if (visible) c->OnBecameVisible();
        else c->OnBecameInvisible();
    });
}

}  // namespace engine

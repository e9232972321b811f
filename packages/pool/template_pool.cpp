/*
 * Keeps a process-wide list of entries, one per template, and serves every request by looking its
 * template up there. Get takes a waiting instance from the entry, or instantiates one and records
 * it as issued; Release switches an issued instance off, moves it below a holder object and lists
 * it as waiting. An instance stays in the issued list while it waits, and that list decides
 * whether Release keeps an object or destroys it. Each lookup first drops dead templates and dead
 * handles, so nothing has to tell the pool when a scene goes away.
 */
#include "packages/pool/template_pool.h"

#include <algorithm>
#include <vector>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/ref.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace pool {

namespace {

using engine::Ref;
using engine::SceneObject;

// The waiting list is a subset of the issued list: with 5 issued and 2 waiting, 3 are in use.
// Reuse moves nothing in the issued list, so an instance is recorded there once, when it is made.
struct PoolEntry {
    Ref<SceneObject> templateRoot;         // false once the template is gone
    std::vector<Ref<SceneObject>> issued;  // instances made for this template (waiting ones too)
    std::vector<Ref<SceneObject>> waiting; // released instances, ready for reuse
};

struct PoolState {
    std::vector<PoolEntry> entries;
    Ref<SceneObject> holder;  // parent of the waiting instances, in the current scene
};

// A function-local static is built on first call, so the state exists whenever the relaunch
// callback or another static initialiser reaches it.
PoolState& State() {
    static PoolState state;
    return state;
}

const engine::ProcessState::Registration relaunchReset{[] { TemplatePool::Clear(); }};

void Prune(std::vector<Ref<SceneObject>>& list) {
    std::erase_if(list, [](const Ref<SceneObject>& r) { return !r; });
}

bool Contains(const std::vector<Ref<SceneObject>>& list, const SceneObject* object) {
    return std::any_of(list.begin(), list.end(), [object](const Ref<SceneObject>& r) { return r.Get() == object; });
}

// Drops the entries of templates that are gone, destroying their waiting instances: nothing can
// ask for them again.
void DropDeadTemplates() {
    auto& entries = State().entries;
    for (PoolEntry& entry : entries) {
        if (entry.templateRoot) continue;
        // Must run before the entry is erased, because its handles are the pool's record of these
        // objects. Instances still in use are left alone; a later Release finds no entry for them
        // and destroys them.
        for (const Ref<SceneObject>& instance : entry.waiting) engine::Destroy(instance);
    }
    std::erase_if(entries, [](const PoolEntry& e) { return !e.templateRoot; });
}

// Finds the live entry of a template, with both lists pruned, so callers can count or search them
// directly. The pointer leads into the entries vector: adding or erasing an entry can invalidate
// it, so don't keep it across another lookup.
PoolEntry* FindEntry(const SceneObject* templateRoot) {
    if (!templateRoot) return nullptr;
    DropDeadTemplates();
    for (PoolEntry& entry : State().entries) {
        if (entry.templateRoot.Get() != templateRoot) continue;
        Prune(entry.issued);
        Prune(entry.waiting);
        return &entry;
    }
    return nullptr;
}

PoolEntry& EntryFor(const SceneObject& templateRoot) {
    if (PoolEntry* entry = FindEntry(&templateRoot)) return *entry;
    PoolEntry entry;
    entry.templateRoot = Ref<SceneObject>(const_cast<SceneObject*>(&templateRoot));
    State().entries.push_back(std::move(entry));
    return State().entries.back();
}

// The holder of waiting instances in the running scene, created when missing (a scene change
// destroys the old one with everything it held).
SceneObject* Holder() {
    engine::Runtime* runtime = engine::Runtime::Current();
    if (!runtime) return nullptr;
    PoolState& state = State();
    // A live holder is still refused when it belongs to a scene other than the running one; a new
    // holder then replaces it.
    if (SceneObject* holder = state.holder.Get(); holder && &holder->scene() == &runtime->scene()) return holder;
    SceneObject* holder = runtime->CreateObject("TemplatePool");
    state.holder = Ref<SceneObject>(holder);
    return holder;
}

// Takes a waiting instance out of the pool, or nullptr when none is left.
SceneObject* TakeWaiting(PoolEntry& entry) {
    while (!entry.waiting.empty()) {
        SceneObject* object = entry.waiting.back().Get();
        // Popped before the check, so a dead handle is discarded and the loop goes on to the next.
        // The instance released last is reused first.
        entry.waiting.pop_back();
        if (object) return object;
    }
    return nullptr;
}

// Brings a reused instance back the way a fresh copy of the template would be: below parent,
// the template's scale and active flag.
void Reactivate(SceneObject& object, const SceneObject& templateRoot, engine::Transform* parent) {
    object.transform().SetParent(parent, false);
    object.transform().SetLocalScale(templateRoot.transform().localScale());
    // Activation comes last, so parent, pose and scale are in place before the object's components
    // are enabled.
    object.SetActive(templateRoot.activeSelf());
}

constexpr const char* LOG = "pool";

}  // namespace

SceneObject* TemplatePool::Get(const SceneObject* templateRoot, engine::Vector3 position, engine::Quaternion rotation,
                               engine::Transform* parent) {
    if (!templateRoot) {
        engine::Log::Error(LOG, "Cannot get an instance of a missing template");
        return nullptr;
    }
    PoolEntry& entry = EntryFor(*templateRoot);
    if (SceneObject* object = TakeWaiting(entry)) {
        // Placed while still inactive, so its OnEnable already sees where it is.
        object->transform().SetParent(parent, false);
        // The world pose is set after the parent, since changing the parent afterwards without
        // keeping the world pose would move the object.
        object->transform().SetPositionAndRotation(position, rotation);
        Reactivate(*object, *templateRoot, parent);
        return object;
    }
    SceneObject* object = engine::Instantiate(*templateRoot, position, rotation, parent);
    // The entry is looked up again instead of using the reference from above: if code run while
    // the copy is made calls the pool, the entries vector may change and leave that reference
    // dangling.
    if (object) EntryFor(*templateRoot).issued.emplace_back(object);
    return object;
}

SceneObject* TemplatePool::Get(const SceneObject* templateRoot, engine::Transform* parent) {
    if (!templateRoot) {
        engine::Log::Error(LOG, "Cannot get an instance of a missing template");
        return nullptr;
    }
    PoolEntry& entry = EntryFor(*templateRoot);
    if (SceneObject* object = TakeWaiting(entry)) {
        const engine::Transform& from = templateRoot->transform();
        object->transform().SetParent(parent, false);
        // Below a parent the template's local pose is copied; as a root the instance takes the
        // template's world pose, which differs when the template itself has a parent.
        if (parent) {
            object->transform().SetLocalPosition(from.localPosition());
            object->transform().SetLocalRotation(from.localRotation());
        } else {
            object->transform().SetPositionAndRotation(from.position(), from.rotation());
        }
        Reactivate(*object, *templateRoot, parent);
        return object;
    }
    SceneObject* object = engine::Instantiate(*templateRoot, parent);
    if (object) EntryFor(*templateRoot).issued.emplace_back(object);
    return object;
}

SceneObject* TemplatePool::Get(const std::shared_ptr<engine::ObjectTemplate>& objectTemplate,
                               engine::Vector3 position, engine::Quaternion rotation, engine::Transform* parent) {
    // A missing template or root becomes nullptr here, so the overload called logs the error and
    // returns nullptr.
    return Get(objectTemplate ? objectTemplate->root() : nullptr, position, rotation, parent);
}

SceneObject* TemplatePool::Get(const std::shared_ptr<engine::ObjectTemplate>& objectTemplate,
                               engine::Transform* parent) {
    return Get(objectTemplate ? objectTemplate->root() : nullptr, parent);
}

bool TemplatePool::Release(SceneObject* object, const SceneObject* templateRoot) {
    if (!object || !object->Alive()) return false;
    PoolEntry* entry = FindEntry(templateRoot);
    if (!entry || !Contains(entry->issued, object)) {
        engine::Destroy(object);
        return false;
    }
    // A second release stops here; a duplicate entry would let two Get calls hand out the same
    // object.
    if (Contains(entry->waiting, object)) return true;
    SceneObject* holder = Holder();
    if (holder) {
        object->SetActive(false);
        object->transform().SetParent(&holder->transform(), false);
    }
    // The parent is read back to find out whether the move took effect; an object that stayed
    // elsewhere is not kept.
    if (!holder || object->transform().parent() != &holder->transform()) {
        // No running scene to keep it in, or it lives where the holder cannot take it.
        std::erase_if(entry->issued, [object](const Ref<SceneObject>& r) { return r.Get() == object; });
        engine::Destroy(object);
        return false;
    }
    entry->waiting.emplace_back(object);
    return true;
}

bool TemplatePool::Release(SceneObject* object, const std::shared_ptr<engine::ObjectTemplate>& objectTemplate) {
    return Release(object, objectTemplate ? objectTemplate->root() : nullptr);
}

bool TemplatePool::IsIssued(const SceneObject* object, const SceneObject* templateRoot) {
    if (!object || !object->Alive()) return false;
    PoolEntry* entry = FindEntry(templateRoot);
    return entry && Contains(entry->issued, object);
}

size_t TemplatePool::FreeCount(const SceneObject* templateRoot) {
    PoolEntry* entry = FindEntry(templateRoot);
    return entry ? entry->waiting.size() : 0;
}

size_t TemplatePool::IssuedCount(const SceneObject* templateRoot) {
    PoolEntry* entry = FindEntry(templateRoot);
    return entry ? entry->issued.size() : 0;
}

// Instances in use survive, but their issued records are gone, so releasing one afterwards
// destroys it, even if its template has a new entry by then.
void TemplatePool::Clear() {
    PoolState& state = State();
    for (PoolEntry& entry : state.entries)
        for (const Ref<SceneObject>& instance : entry.waiting) engine::Destroy(instance);
    engine::Destroy(state.holder);
    state.entries.clear();
    state.holder.Reset();
}

}  // namespace pool

/*
 * Owns a scene's objects and keeps their hierarchy order in a separate list: objects_ holds them
 * in no fixed order, each one storing its own slot, while roots_ lists the top of each tree in
 * order. Moving and deleting go through that slot, so neither searches objects_. The searches by
 * bare name and by tag run on VisitObjects, which links itself into visits_ while it walks. Code
 * that changes roots_ must call BeforeRootsChange first, so that walks in progress keep the list
 * they started with.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Every handle reads gone before anything is deleted, so no destructor meets a live handle to
    // an object that is already gone.
    for (auto& object : objects_) {
        object->MarkDead();
        for (auto& c : object->components_) c->MarkDead();
    }
    roots_.clear();
    objects_.clear();
    detail::NoteSceneChange();
}

SceneObject* Scene::NewObject(std::string name) {
    auto* object = new SceneObject(*this, std::move(name));
    // The slot is the size before the push: with three objects held, the new one gets 3. The
    // object is not a root yet; CreateObject sees to that.
    object->sceneIndex_ = objects_.size();
    objects_.emplace_back(object);
    return object;
}

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
    // A parent in another scene passes the call on to that scene, so an object and its parent
    // share one owner.
    if (parent && parent->scene_ != this) return parent->scene_->CreateObject(std::move(name), parent);
    SceneObject* object = NewObject(std::move(name));
    AddRoot(object);
    if (parent) object->transform_->SetParent(parent->transform_, false);
    return object;
}

size_t Scene::ObjectCount() const {
    size_t count = 0;
    // Destroyed objects stay in objects_ until they are deleted, so the size of the list would
    // count too many.
    for (const auto& object : objects_)
        if (object->Alive()) ++count;
    return count;
}

void Scene::RemoveRoot(SceneObject* object) {
    BeforeRootsChange();
    // Searched from the back: an object made below a parent was a root a moment ago, the last one.
    auto it = std::find(roots_.rbegin(), roots_.rend(), object);
    // A reverse iterator's base() is one past its element, hence the step first. For C in [A, B,
    // C], it.base() is the end and next(it).base() is C itself.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

void Scene::RemoveDeletingRoots() {
    BeforeRootsChange();
    std::erase_if(roots_, [](const SceneObject* o) { return o->deleting_; });
}

void Scene::BeforeRootsChange() const {
    detail::NoteSceneChange();
    // Say an outer and an inner visit both run: the first change copies the roots for both, the
    // second finds the inner copy taken and stops at once.
    for (RootsVisit* visit = visits_; visit && !visit->snapshotTaken; visit = visit->outer) {
        visit->snapshot = roots_;
        visit->snapshotTaken = true;
    }
}

void Scene::MoveObjectTo(SceneObject* object, Scene& target) {
    const size_t index = object->sceneIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    // The last object fills the gap: taking slot 1 of 5 moves the object in slot 4 to slot 1. When
    // the object is itself the last, its slot is already empty and must not be read. Both scenes'
    // roots_ are left as they are.
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    object->scene_ = &target;
    object->sceneIndex_ = target.objects_.size();
    target.objects_.push_back(std::move(owned));
}

void Scene::DeleteObject(SceneObject* object) {
    const size_t index = object->sceneIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->sceneIndex_ = index;
    }
    objects_.pop_back();
    // Deleted last, when objects_ and the moved object's slot agree again, so destructors run
    // against a consistent scene.
    owned.reset();
}

void Scene::VisitObjects(bool includeInactive, const std::function<bool(SceneObject&)>& visit) const {
    // An outer visit that has its copy has it because of an inner one: once one visit has
    // taken a copy, every visit outside it has one too, so BeforeRootsChange stops at the first.
    RootsVisit frame;
    frame.outer = visits_;
    visits_ = &frame;
    bool go = true;
    for (size_t i = 0; go; ++i) {
        // Chosen again for each root, as the visitor may have caused a copy meanwhile. The copy
        // predates the change, so i means the same root in both.
        const std::vector<SceneObject*>& roots = frame.snapshotTaken ? frame.snapshot : roots_;
        if (i >= roots.size()) break;
        roots[i]->VisitTree(includeInactive, [&](SceneObject& object) {
            go = visit(object);
            return go;
        });
    }
    visits_ = frame.outer;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') == std::string_view::npos) {
        SceneObject* found = nullptr;
        VisitObjects(false, [&](SceneObject& object) {
            if (object.name() == nameOrPath) found = &object;
            return found == nullptr;
        });
        return found;
    }
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    // "Canvas/Menu/Play" splits into "Canvas" and "Menu/Play"; "/Canvas" leaves the rest empty,
    // and the root itself is the candidate.
    const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (SceneObject* root : roots_) {
        if (!root->Alive() || root->name() != rootName) continue;
        SceneObject* candidate = root;
        if (!rest.empty()) {
            Transform* t = root->transform_->Find(rest);
            candidate = t ? &t->gameObject() : nullptr;
        }
        // Roots may share a name, so a missing or inactive match moves on to the next root instead
        // of ending the search.
        if (candidate && candidate->activeInHierarchy()) return candidate;
    }
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    VisitObjects(false, [&](SceneObject& object) {
        if (object.CompareTag(tag)) found = &object;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Scene::FindObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    VisitObjects(false, [&](SceneObject& object) {
        if (object.CompareTag(tag)) found.push_back(&object);
        return true;
    });
    return found;
}

}  // namespace engine

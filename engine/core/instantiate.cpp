/*
 * Copies an object tree in two passes: CopyObject clones objects and components from the root down
 * and records which copy belongs to which original, then Run points the clones' references at the
 * copies through that record. The new root stays inactive while it is built, parented and placed,
 * and SetActive comes last because it can start hooks. The public functions and InstantiateTree
 * differ only in the arguments they hand to Run.
 */
#include "engine/core/instantiate.h"

#include <unordered_map>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

namespace {
constexpr const char* LOG = "core";

// Maps each copied object, transform and component to its copy. A nullptr from CopyOf means the
// target was not copied, for instance because it lies outside the tree.
class TreeRemap final : public RefRemap {
public:
    std::unordered_map<const Object*, Object*> copies;
    Object* CopyOf(const Object* original) const override {
        auto it = copies.find(original);
        return it == copies.end() ? nullptr : it->second;
    }
};

}  // namespace

struct InstantiateAccess {
    // Copies one object, then recurses into its children. A null parent marks the root of the
    // copy. remap and pairs grow across the whole recursion and are used once it has returned.
    static SceneObject* CopyObject(const SceneObject& original, Scene& scene, Transform* parent,
                                   TreeRemap& remap, std::vector<std::pair<const Component*, Component*>>& pairs) {
        SceneObject* copy = scene.NewObject(original.name_);
        copy->tag_ = original.tag_;
        copy->layer_ = original.layer_;
        // Built inactive, so that no hook runs before the whole tree and its references are done;
        // the root takes the original's flag at the end.
        copy->activeSelf_ = parent ? original.activeSelf_ : false;
        // Holds for children too, even those whose own flag is set: below an inactive root nothing
        // is active.
        copy->activeInHierarchy_ = false;
        Transform& t = *copy->transform_;
        const Transform& from = *original.transform_;
        t.localPosition_ = from.localPosition_;
        t.localRotation_ = from.localRotation_;
        t.localScale_ = from.localScale_;
        if (parent) {
            // Both ends of the link are written directly, in the original's child order. Placement
            // needs no conversion here, since the local values were copied as they are.
            t.parent_ = parent;
            parent->children_.push_back(&t);
        } else {
            scene.AddRoot(copy);
        }
        remap.copies[&original] = copy;
        remap.copies[&from] = &t;

        // Starts at 1 because the transform is not cloned: the new object already has one, and its
        // values were copied above.
        for (size_t i = 1; i < original.components_.size(); ++i) {
            const Component& component = *original.components_[i];
            if (!component.Alive()) continue;
            Component* clone = component.type_->clone(component);
            // One type that cannot be copied costs only that component; the rest of the tree is
            // still built.
            if (!clone) {
                Log::ErrorFormat(LOG, "Cannot copy component {0} of {1}: its type cannot be copied",
                                 component.type_->DisplayName(), original.name_);
                continue;
            }
            copy->Attach(clone, *component.type_);
            remap.copies[&component] = clone;
            pairs.emplace_back(&component, clone);
        }
        for (const Transform* child : from.children_) {
            if (!child->gameObject_->Alive()) continue;
            CopyObject(*child->gameObject_, scene, &t, remap, pairs);
        }
        return copy;
    }

    // wanted picks the original whose copy is returned, null meaning the root. rotation is read
    // only when position is given, and worldSpace matters only with a parent and no position.
    static Object* Run(const SceneObject& original, Transform* parent, const Vector3* position,
                       const Quaternion* rotation, bool worldSpace, const Object* wanted) {
        if (!original.Alive()) {
            Log::ErrorFormat(LOG, "Cannot instantiate {0}: it is destroyed", original.name_);
            return nullptr;
        }
        if (parent && !parent->gameObject_->Alive()) {
            Log::ErrorFormat(LOG, "Cannot instantiate {0} below {1}: the parent is destroyed", original.name_,
                             parent->gameObject_->name_);
            return nullptr;
        }
        Scene* scene = parent ? parent->gameObject_->scene_ : nullptr;
        if (!scene) {
            Runtime* runtime = Runtime::Current();
            scene = runtime ? &runtime->scene() : original.scene_;
        }
        // The world placement of the original, taken before anything changes.
        const Vector3 originalPosition = original.transform_->position();
        const Quaternion originalRotation = original.transform_->rotation();

        TreeRemap remap;
        std::vector<std::pair<const Component*, Component*>> pairs;
        // Built as a root even when there is a parent. The parent may lie inside the original, and
        // linking the copy there first would add it to a child list that is still being walked.
        SceneObject* root = CopyObject(original, *scene, nullptr, remap, pairs);
        // Needs the finished map, since a component may refer to an object that is copied after
        // it.
        for (auto& [from, to] : pairs) to->type_->remapRefs(*to, remap);

        Transform& t = *root->transform_;
        if (parent) t.SetParent(parent, false);
        if (position) {
            t.SetPositionAndRotation(*position, rotation ? *rotation : Quaternion::Identity());
        } else if (!parent || worldSpace) {
            // Undoes the shift from a new or lost parent. With an original at world x = 1 and no
            // parent of its own, and a new parent at x = 10 without rotation or scale, the copy
            // would stand at 11; this puts it back at 1. Scale is not adjusted.
            t.SetPositionAndRotation(originalPosition, originalRotation);
        }
        // Gives nullptr when the wanted component was dead or could not be cloned, yet the copied
        // tree stays in the scene.
        Object* result = wanted ? remap.CopyOf(wanted) : root;
        root->SetActive(original.activeSelf_);
        return result;
    }
};

namespace detail {

Object* InstantiateTree(const SceneObject& original, Transform* parent, const Vector3* position,
                        const Quaternion* rotation, bool worldSpace, const Object* wanted) {
    return InstantiateAccess::Run(original, parent, position, rotation, worldSpace, wanted);
}

}  // namespace detail

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool instantiateInWorldSpace) {
    // The cast holds because a null wanted makes Run return the root object or nullptr.
    return static_cast<SceneObject*>(
        InstantiateAccess::Run(original, parent, nullptr, nullptr, instantiateInWorldSpace, nullptr));
}

SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    return static_cast<SceneObject*>(InstantiateAccess::Run(original, parent, &position, &rotation, true, nullptr));
}

}  // namespace engine

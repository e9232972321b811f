#pragma once
// Transform: the position, rotation and scale of a scene object and its place in the hierarchy.
//
// Space is left-handed, Y up, Z forward; distances in metres, angles in degrees. Local values are
// relative to the parent; world values are derived through the parents and cached (a change marks
// the transform and everything below it dirty). Euler angles read back in [0, 360).
//
// Every object has exactly one Transform, created with it; it is the first of its components.

#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    Transform(const Transform&) = delete;

    // ---- hierarchy ---------------------------------------------------------------------------
    Transform* parent() const { return parent_; }
    // Makes this a child of parent (nullptr: a root of its scene), appended after the existing
    // children. With worldPositionStays the world position, rotation and (as far as a scale can
    // be) scale are kept; otherwise the local values are kept. A parent below this transform (or
    // this transform itself) is refused (logged). The object moves to the parent's scene, and
    // becomes active or inactive with its new parent.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too

    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const;  // nullptr when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the sibling range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A descendant by a path of child names ("Body/Wheel FL"), searched from this transform;
    // nullptr when a step has no such child. Inactive children are found too.
    Transform* Find(std::string_view path) const;

    // ---- local values ------------------------------------------------------------------------
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    // ---- world values ------------------------------------------------------------------------
    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The world scale as a vector; exact only when no parent rotates a non-uniform scale.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }
    // Turns the transform so that its forward points along direction (up kept as near Y as can be).
    void SetForward(Vector3 direction);

    const Matrix4x4& localToWorldMatrix() const;
    // Counts changes of the world placement (of this transform or a parent): a value worked out
    // from the world matrix stays true while this reads the same.
    uint32_t changeCount() const { return changes_; }
    // Counts changes of any transform's world placement in the process: while it reads the same,
    // no transform has moved.
    static uint64_t AnyChangeCount() { return anyChanges_; }
    // Watched transforms: a system that holds many placements that seldom move (static colliders)
    // watches their transforms, then one look at WatchedChangeCount() tells whether any of them
    // may have moved. It counts a watched transform's turning out of date, so it holds for a
    // watcher that reads the placement (position, rotation, matrix) of each transform it checks
    // after noting the count: a transform read since it last changed counts its next change.
    // Watches nest; each AddWatcher is matched by one RemoveWatcher.
    void AddWatcher() const { ++watchers_; }
    void RemoveWatcher() const {
        if (watchers_ > 0) --watchers_;
    }
    static uint64_t WatchedChangeCount() { return watchedChanges_; }
    const Matrix4x4& worldToLocalMatrix() const;

    // Points use position, rotation and scale; directions only rotation; vectors rotation and scale.
    Vector3 TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const { return rotation().Inverse() * direction; }
    Vector3 TransformVector(Vector3 vector) const { return localToWorldMatrix().MultiplyVector(vector); }
    Vector3 InverseTransformVector(Vector3 vector) const { return worldToLocalMatrix().MultiplyVector(vector); }

    // ---- movement ----------------------------------------------------------------------------
    // Points forward at the target; up as near worldUp as the direction allows.
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) { LookAt(target.position(), worldUp); }
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());
    // Turns by Euler angles (degrees, Z then X then Y) about the local or the world axes.
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDegrees, Space relativeTo = Space::Self);
    // Turns about a world axis through a world point, moving the position with it.
    void RotateAround(Vector3 point, Vector3 axis, float angleDegrees);
    // Moves by a vector in local axes (Self) or world axes.
    void Translate(Vector3 translation, Space relativeTo = Space::Self);

private:
    friend class SceneObject;
    friend class Scene;
    friend class Runtime;
    friend struct ComponentLifecycle;
    friend struct InstantiateAccess;

    void MarkDirty();
    void UpdateCache() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};

    uint32_t changes_ = 0;
    static inline uint64_t anyChanges_ = 0;
    mutable uint32_t watchers_ = 0;
    static inline uint64_t watchedChanges_ = 0;
    // dirty_: changed since the world placement was last read; implies the children's are too.
    // restDirty_: read for its position only (worldPosition_), the rest of the cache out of date.
    mutable bool dirty_ = true;
    mutable bool restDirty_ = false;
    mutable bool inverseDirty_ = true;
    mutable Matrix4x4 localToWorld_ = Matrix4x4::Identity();
    mutable Matrix4x4 worldToLocal_ = Matrix4x4::Identity();
    mutable Quaternion worldRotation_{};
    mutable Vector3 lossyScale_{1, 1, 1};
    mutable Vector3 worldPosition_{};
};

}  // namespace engine

/*
 * Maintains the transform tree and converts between local and world placement. The local position,
 * rotation and scale are the stored values; world matrices, rotation and scale are caches filled
 * on demand. A change writes local values and calls MarkDirty, which flags the subtree downwards,
 * while a read calls UpdateCache, which first brings the parents up to date and then this
 * transform. World-space setters convert into the parent's space and store a local value. A
 * transform stands either in its parent's child list or in its scene's root list, and the
 * hierarchy methods keep those lists in step with parent_.
 */
#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/lifecycle.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
constexpr const char* LOG = "core";

// A zero divisor gives the value back unchanged, so a parent flattened on one axis does not put an
// infinity or NaN into the local scale.
float SafeDivide(float value, float by) { return by != 0.0f ? value / by : value; }

}  // namespace

// ---- hierarchy ----------------------------------------------------------------------------------

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // All refusals come before the first change, so a refused call leaves both the tree and the
    // scenes as they were.
    if (parent == parent_) return;
    // IsChildOf is also true for the transform itself, so this covers self-parenting. A cycle
    // would make the loops and recursion that follow parent_ run without end.
    if (parent && parent->IsChildOf(*this)) {
        Log::ErrorFormat(LOG, "Cannot parent {0} below {1}: it is itself or one of its descendants",
                         gameObject_->name(), parent->gameObject_->name());
        return;
    }
    Scene* from = gameObject_->scene_;
    Scene* to = parent ? parent->gameObject_->scene_ : from;
    // An object in a scene that is not running may move into a running one; it is woken further
    // down. Once its scene runs, it can change only to a scene of the same runtime.
    if (to != from && from->runtime_ && to->runtime_ != from->runtime_) {
        Log::ErrorFormat(LOG, "Cannot parent {0} below {1}: a running object cannot move to a scene "
                         "another runtime runs or that does not run", gameObject_->name(),
                         parent->gameObject_->name());
        return;
    }

    // Read before the links change, because these getters go through the old parent.
    Vector3 worldPosition, worldScale;
    Quaternion worldRotation;
    if (worldPositionStays) {
        worldPosition = position();
        worldRotation = rotation();
        worldScale = lossyScale();
    }

    detail::NoteSceneChange();
    if (parent_) std::erase(parent_->children_, this);
    else from->RemoveRoot(gameObject_);
    if (to != from) {
        // The objects below move to the new scene as well, so that a tree does not span two
        // scenes. They are gathered into a list before the first one is moved.
        std::vector<SceneObject*> tree;
        ComponentLifecycle::CollectTree(*gameObject_, tree);
        for (SceneObject* object : tree) from->MoveObjectTo(object, *to);
    }
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    else to->AddRoot(gameObject_);

    if (worldPositionStays) {
        if (parent) {
            // Example: a world x of 5 under an unrotated parent at x 3 with scale 2 becomes local
            // x (5 - 3) / 2 = 1, and a world scale of 1 becomes local scale 0.5.
            localPosition_ = parent->InverseTransformPoint(worldPosition);
            localRotation_ = (parent->rotation().Inverse() * worldRotation).Normalized();
            // Scale is divided axis by axis, so the exact shape is not kept where a rotated child
            // meets an unevenly scaled parent.
            Vector3 parentScale = parent->lossyScale();
            localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                           SafeDivide(worldScale.z, parentScale.z)};
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values stay the same, because the world values now follow a
    // different parent.
    MarkDirty();

    // The lifecycle calls come last, when links, scene and placement are settled. Waking is needed
    // only when the object arrives from a scene without a runtime.
    if (to->runtime_ && !from->runtime_) ComponentLifecycle::Wake(*gameObject_);
    ComponentLifecycle::RefreshActive(*gameObject_);
    // Below an object that is on its way out, this one goes with it.
    if (parent && !parent->gameObject_->Alive() && gameObject_->Alive()) Destroy(gameObject_);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// The walk begins at this transform, so a transform counts as a child of itself; SetParent relies
// on that.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::GetChild(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = parent_ ? &parent_->children_ : nullptr;
    if (siblings) {
        auto it = std::find(siblings->begin(), siblings->end(), this);
        return static_cast<int>(it - siblings->begin());
    }
    const auto& roots = gameObject_->scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), gameObject_);
    return static_cast<int>(it - roots.begin());
}

namespace {

template <class T>
void MoveWithin(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    // Removed first, so the index refers to the list without the item: moving A to 2 in A B C D
    // gives B C A D. Negative indices go to the front and too large ones to the end.
    list.erase(it);
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, item);
}

}  // namespace

void Transform::SetSiblingIndex(int index) {
    detail::NoteSceneChange();
    // The scene is told before its root list is edited; a child list needs no such call. Sibling
    // order does not affect placement, so nothing is marked dirty.
    if (!parent_) gameObject_->scene_->BeforeRootsChange();
    if (parent_) MoveWithin(parent_->children_, this, index);
    else MoveWithin(gameObject_->scene_->roots_, gameObject_, index);
}

void Transform::SetAsLastSibling() {
    // The count is one past the last valid index, and MoveWithin clamps it: with four siblings, 4
    // becomes 3 once the item is taken out.
    const size_t count = parent_ ? parent_->children_.size() : gameObject_->scene_->roots_.size();
    SetSiblingIndex(static_cast<int>(count));
}

// Takes one name per round: "Body/Wheel" looks for Body among the children, then for Wheel below
// it. Empty steps are skipped, so "/Body/" equals "Body", and a path without a name gives nullptr.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            // The first live match is final. If two children are called Body and only the second
            // has a Wheel, "Body/Wheel" finds nothing.
            if (child->gameObject_->Alive() && child->gameObject_->name() == step) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// ---- values -------------------------------------------------------------------------------------

void Transform::MarkDirty() {
    // The counters rise on every call for this transform, dirty or not, but the walk below skips
    // dirty children. Ten moves without a read in between therefore count ten times here and at
    // most once for a child.
    ++changes_;
    ++anyChanges_;
    if (watchers_) ++watchedChanges_;
    dirty_ = true;
    inverseDirty_ = true;
    // A dirty transform has dirty children already, so the walk stops there.
    for (Transform* child : children_)
        if (!child->dirty_) child->MarkDirty();
}

namespace {

// out = parent * TRS(position, rotation, scale), for affine matrices (bottom row 0 0 0 1): the
// terms of the bottom row are left out of the sums, which changes no bit of the result but the
// sign of a zero. The local matrix's elements are worked out as TRS does.
void ComposeTRS(Matrix4x4& out, const Matrix4x4* parent, Vector3 p, Quaternion q, Vector3 s) {
    // These products yield a pure rotation only for a quaternion of unit length.
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Columns of the local matrix: rotated and scaled axes, then the translation.
    const float l[12] = {(1 - 2 * (yy + zz)) * s.x, (2 * (xy + wz)) * s.x,     (2 * (xz - wy)) * s.x,
                         (2 * (xy - wz)) * s.y,     (1 - 2 * (xx + zz)) * s.y, (2 * (yz + wx)) * s.y,
                         (2 * (xz + wy)) * s.z,     (2 * (yz - wx)) * s.z,     (1 - 2 * (xx + yy)) * s.z,
                         p.x,                       p.y,                       p.z};
    // Both matrices are stored column by column, the element at row r and column c at c * 4 + r; l
    // has the same order with three rows per column.
    float* m = out.m;
    if (!parent) {
        for (int c = 0; c < 4; ++c) {
            m[c * 4 + 0] = l[c * 3 + 0];
            m[c * 4 + 1] = l[c * 3 + 1];
            m[c * 4 + 2] = l[c * 3 + 2];
            m[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
        }
        return;
    }
    // out must not be the parent's own matrix, since its columns are written while a is still
    // being read.
    const float* a = parent->m;
    for (int c = 0; c < 4; ++c) {
        const float b0 = l[c * 3 + 0], b1 = l[c * 3 + 1], b2 = l[c * 3 + 2];
        for (int r = 0; r < 3; ++r) {
            float v = a[r] * b0 + a[4 + r] * b1 + a[8 + r] * b2;
            // Only the translation column has a 1 in its bottom row, so only it picks up the
            // parent's translation: parent x 3, scale 2 and local x 1 give 2 * 1 + 3 = 5.
            if (c == 3) v += a[12 + r];
            m[c * 4 + r] = v;
        }
        m[c * 4 + 3] = c == 3 ? 1.0f : 0.0f;
    }
}

}  // namespace

void Transform::UpdateCache() const {
    // restDirty_ is checked as well, because position() may have cleared dirty_ after working out
    // just the position.
    if (!dirty_ && !restDirty_) return;
    if (parent_) {
        // The parent must be current first, as its matrix, rotation and scale are used below; the
        // recursion ends at the root or at the first clean ancestor.
        parent_->UpdateCache();
        ComposeTRS(localToWorld_, &parent_->localToWorld_, localPosition_, localRotation_, localScale_);
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        lossyScale_ = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        ComposeTRS(localToWorld_, nullptr, localPosition_, localRotation_, localScale_);
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
    restDirty_ = false;
    // The matrix was just rewritten, so a stored inverse no longer matches it;
    // worldToLocalMatrix() inverts again when asked.
    inverseDirty_ = true;
}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation;
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    MarkDirty();
}

Vector3 Transform::position() const {
    // A root's world position is its local one (the matrix holds it unchanged); reading it
    // leaves the cache alone, which only its children's readings depend on.
    if (!parent_) return localPosition_;
    // When dirty_ is clear, restDirty_ tells where the current position lies: in worldPosition_
    // after a position-only read, or in the matrix after a full update.
    if (!dirty_) return restDirty_ ? worldPosition_ : localToWorld_.GetPosition();
    // Only the position is worked out (the parent's matrix times the local position, which is the
    // matrix's translation bit for bit); the rest waits until something asks for it. The read
    // counts as a read all the same, so the next change is counted.
    parent_->UpdateCache();
    worldPosition_ = parent_->localToWorld_.MultiplyPoint3x4(localPosition_);
    dirty_ = false;
    restDirty_ = true;
    return worldPosition_;
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    UpdateCache();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is parent * local, so the local one is the parent's inverse * world.
    // Normalising keeps rounding from building up over repeated turns.
    SetLocalRotation(parent_ ? (parent_->rotation().Inverse() * rotation).Normalized() : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    // One change of the placement, marked once; the parent's placement does not depend on it.
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(position);
        localRotation_ = (parent_->rotation().Inverse() * rotation).Normalized();
    } else {
        localPosition_ = position;
        localRotation_ = rotation;
    }
    MarkDirty();
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    UpdateCache();
    return lossyScale_;
}

void Transform::SetForward(Vector3 direction) { SetRotation(Quaternion::LookRotation(direction)); }

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateCache();
    return localToWorld_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    UpdateCache();
    if (inverseDirty_) {
        worldToLocal_ = localToWorld_.Inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

// ---- movement -----------------------------------------------------------------------------------

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // The squared length is compared, so the limit is a distance of 1e-6.
    if (direction.SqrMagnitude() < 1e-12f) return;  // looking at itself: keep the rotation
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world
    // axes. The Self case therefore needs only the local rotation and no parent.
    if (relativeTo == Space::Self) SetLocalRotation((localRotation_ * turn).Normalized());
    else SetRotation((turn * rotation()).Normalized());
}

void Transform::Rotate(Vector3 axis, float angleDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angleDegrees, axis);
    if (relativeTo == Space::Self) SetLocalRotation((localRotation_ * turn).Normalized());
    else SetRotation((turn * rotation()).Normalized());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDegrees) {
    const Quaternion turn = Quaternion::AngleAxis(angleDegrees, axis);
    // The offset from the point is turned, then added back: with the point at the origin, x 1
    // turned by 180 degrees about the y axis lands at x -1. The second call turns the object by
    // the same amount, so it keeps its side towards the point.
    SetPosition(point + turn * (position() - point));
    SetRotation((turn * rotation()).Normalized());
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // Both cases add in world space, and SetPosition converts the sum into the parent's space.
    if (relativeTo == Space::Self) SetPosition(position() + TransformDirection(translation));
    else SetPosition(position() + translation);
}

}  // namespace engine

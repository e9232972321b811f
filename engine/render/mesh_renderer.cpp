/*
 * Keeps the materials a mesh is drawn with, which of them belong to this renderer, and the world
 * box round the mesh. Ownership goes by pointer, not by slot: owned_ holds materials, and a slot
 * is owned when its pointer is found there. materials() and material() pass through OwnCopy, which
 * puts a clone into the drawn list itself, so later reads of that list meet the copy. bounds() is
 * separate and answers from a cache while its inputs stand still.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/render/mesh_filter.h"

namespace engine {

// boundsCache_ is left out on purpose of the list, so it starts invalid; copied, it would hold the
// filter pointer of the other object.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      castShadows(other.castShadows),
      receiveShadows(other.receiveShadows),
      materials_(other.materials_),
      isVisible_(false) {}

void MeshRenderer::SetSharedMaterials(MaterialList materials) {
    materials_ = std::move(materials);
    // An own copy written back (the list read, one slot replaced, the list assigned) stays owned,
    // so it is not cloned again; copies no longer in the list are let go.
    std::erase_if(owned_, [&](const std::shared_ptr<Material>& m) {
        return std::find(materials_.begin(), materials_.end(), m) == materials_.end();
    });
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const {
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.resize(1);
    // Must come before the slot changes, as the old pointer is the key to its entry in owned_.
    std::erase(owned_, materials_.front());
    materials_.front() = std::move(material);
}

bool MeshRenderer::OwnsMaterial(size_t slot) const {
    if (slot >= materials_.size() || !materials_[slot]) return false;
    return std::find(owned_.begin(), owned_.end(), materials_[slot]) != owned_.end();
}

std::shared_ptr<Material> MeshRenderer::OwnCopy(size_t slot) {
    std::shared_ptr<Material>& current = materials_[slot];
    if (!current || OwnsMaterial(slot)) return current;
    // The clone replaces this slot alone: a shared material in slots 0 and 1 becomes two separate
    // copies.
    current = current->Clone();
    owned_.push_back(current);
    return current;
}

const MeshRenderer::MaterialList& MeshRenderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) OwnCopy(i);
    return materials_;
}

void MeshRenderer::SetMaterials(MaterialList materials) {
    materials_ = std::move(materials);
    owned_.clear();
    for (const auto& m : materials_)
        if (m) owned_.push_back(m);
}

std::shared_ptr<Material> MeshRenderer::material() {
    return materials_.empty() ? nullptr : OwnCopy(0);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    // Passes a copy of the pointer, so it is still there to be recorded as owned, after the old
    // slot 0 was let go.
    SetSharedMaterial(material);
    if (material) owned_.push_back(std::move(material));
}

void MeshRenderer::SetVisible(bool visible) {
    if (visible == isVisible_) return;
    // Set before the notification, so that code it runs already reads the new state.
    isVisible_ = visible;
    gameObject().SendBecameVisible(visible);
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    BoundsCache& cache = boundsCache_;
    // A filter added or destroyed counts as a scene change, so the pointer is looked up again
    // before a destroyed filter could be read.
    if (!cache.valid || cache.filterFoundAt != detail::sceneChanges) {
        cache.filter = GetComponent<MeshFilter>();
        cache.filterFoundAt = detail::sceneChanges;
    }
    const MeshFilter* filter = cache.filter;
    const Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
    // The mesh's bounds are compared by value, which catches a box changed on the same mesh.
    if (cache.valid && cache.transformChanges == t.changeCount() && cache.mesh == mesh &&
        (!mesh || cache.local == mesh->bounds))
        return cache.world;
    cache.valid = true;
    cache.transformChanges = t.changeCount();
    cache.mesh = mesh;
    if (!mesh) {
        cache.world = Bounds(t.position(), Vector3::Zero());
        return cache.world;
    }
    const Bounds local = mesh->bounds;
    cache.local = local;
    const Vector3 lo = local.min(), hi = local.max();
    // A rotation can make a different corner the outermost, so all eight are transformed. The bits
    // of corner choose the side: 5 (binary 101) takes hi.x, lo.y, hi.z.
    Bounds world(t.TransformPoint(lo), Vector3::Zero());
    for (int corner = 1; corner < 8; ++corner)
        world.Encapsulate(t.TransformPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                            corner & 4 ? hi.z : lo.z}));
    cache.world = world;
    return world;
}

}  // namespace engine

#include "engine/core/component_registry.h"

namespace engine {
MeshRenderer::~MeshRenderer() = default;
ENGINE_COMPONENT(MeshRenderer);
}  // namespace engine

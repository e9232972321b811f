#pragma once
// MeshRenderer: draws the MeshFilter's mesh on the same object, sub-mesh i with material i.
//
// Materials are shared assets: sharedMaterials() is what the renderer was given, and changing one
// of those changes every renderer that shares it. materials() / material() give this renderer its
// own copies instead: on first access each shared material is cloned (" (Instance)"), the
// renderer draws the copies from then on, and later accesses return the same copies. So a
// player's car can be repainted without repainting another car that shares its paint.
//
// There is one list of drawn materials. sharedMaterials() reads it as it stands (own copies
// included, once made); SetSharedMaterials replaces it (own copies that are written back stay
// owned, every other slot is shared again), and SetMaterials replaces it with materials this
// renderer takes as its own (not cloned again).

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"

namespace engine {

class Mesh;
class MeshFilter;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    // A copy (an instantiated object) draws the same materials but owns none of them: it makes
    // its own copies on first access, so the two objects never paint each other.
    MeshRenderer(const MeshRenderer& other);
    // Out of line, with the type's registration, so that using the type links the registration.
    ~MeshRenderer() override;

    using MaterialList = std::vector<std::shared_ptr<Material>>;

    // The drawn list, without cloning anything.
    const MaterialList& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(MaterialList materials);
    // Slot 0 of the drawn list, or nullptr when the list is empty.
    std::shared_ptr<Material> sharedMaterial() const;
    // Replaces slot 0 (the list grows to one slot when empty).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // The drawn list with every slot this renderer's own copy (made now where needed). Empty
    // slots stay empty.
    const MaterialList& materials();
    void SetMaterials(MaterialList materials);
    // This renderer's own copy of slot 0 (made now if needed), or nullptr for an empty list.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> material);

    // True when slot i is one of this renderer's own copies.
    bool OwnsMaterial(size_t slot) const;

    // Whether some camera drew the renderer last frame. The renderer sets it after culling;
    // a change notifies the object's components (OnBecameVisible / OnBecameInvisible).
    bool isVisible() const { return isVisible_; }
    void SetVisible(bool visible);

    // World-space box around the MeshFilter's mesh on this object (its transform applied), or an
    // empty box at the object's position without a mesh. Kept between calls and worked out again
    // when the transform (or a parent), the mesh or the mesh's bounds change.
    Bounds bounds() const;

    // Sun shadows: whether this renderer darkens what lies behind it from the sun, and whether
    // the sun's shadows fall on it. Glass and unlit materials never cast or receive.
    bool castShadows = true;
    bool receiveShadows = true;

    template <class F> void Fields(F&& f) {
        f("sharedMaterials", materials_);
        f("castShadows", castShadows);
        f("receiveShadows", receiveShadows);
    }

private:
    std::shared_ptr<Material> OwnCopy(size_t slot);

    MaterialList materials_;
    // The copies this renderer made or was given as its own; a slot is owned when it holds one.
    MaterialList owned_;
    bool isVisible_ = false;

    // The last bounds() and what it was worked out from.
    struct BoundsCache {
        bool valid = false;
        // The object's MeshFilter as last found, good while nothing in the scenes changed.
        const MeshFilter* filter = nullptr;
        uint64_t filterFoundAt = 0;  // detail::sceneChanges then
        uint32_t transformChanges = 0;
        const Mesh* mesh = nullptr;
        Bounds local;
        Bounds world;
    };
    mutable BoundsCache boundsCache_;
};

}  // namespace engine

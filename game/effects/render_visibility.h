#pragma once
// RenderVisibility: reports when the mesh renderer on its object comes into and goes out of
// view of the cameras, so that effects tied to a lamp (its lens flare) run only while the lamp
// is seen. Several listeners may share one.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

class RenderVisibility : public engine::Component {
public:
    using VisibilityDelegate = std::function<void(bool isVisible)>;

    // Raised with true when the renderer becomes visible to a camera, false when no camera sees
    // it any more.
    engine::Event<bool> onVisibilityChanged;

    RenderVisibility() = default;
    RenderVisibility(const RenderVisibility& other) : engine::Component(other) {}
    ~RenderVisibility() override;

    // Whether the renderer is currently seen by a camera (false without a renderer).
    bool IsVisible() const { return self && self->isVisible(); }

    void Awake() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

private:
    engine::Ref<engine::MeshRenderer> self;
};

/*
 * Passes the engine's visibility callbacks on as one event. The event carries only changes, so a
 * listener that joins late must ask IsVisible for the present state.
 */
#include "game/effects/render_visibility.h"

#include "engine/core/component_registry.h"

RenderVisibility::~RenderVisibility() = default;

void RenderVisibility::Awake() {
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) self = engine::Ref<engine::MeshRenderer>(renderer);
}

void RenderVisibility::OnBecameVisible() { onVisibilityChanged.Invoke(true); }

void RenderVisibility::OnBecameInvisible() { onVisibilityChanged.Invoke(false); }

ENGINE_COMPONENT(RenderVisibility);

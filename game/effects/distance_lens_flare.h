#pragma once
// DistanceLensFlare: a lamp's lens flare whose brightness falls with its distance from the main
// camera: `brightness` at the camera, linearly down to 0 at `maxDistance` and beyond. The
// brightness is worked out each time the component is enabled, not every frame. With
// `attachToRenderer` set the component follows that renderer's visibility (through the
// renderer's RenderVisibility, added when missing): enabled while the lamp is seen, disabled
// while it is not, so the flare runs only while its lamp is on screen.

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/render/lens_flare.h"
#include "engine/render/mesh_renderer.h"

class RenderVisibility;

class DistanceLensFlare : public engine::Component {
public:
    float maxDistance = 100.0f;  // metres at which the brightness reaches 0
    float brightness = 1.0f;     // at distance 0
    engine::Ref<engine::MeshRenderer> attachToRenderer;

    template <class F> void Fields(F&& f) {
        f("maxDistance", maxDistance);
        f("brightness", brightness);
        f("attachToRenderer", attachToRenderer);
    }

    DistanceLensFlare() = default;
    // The copy finds its own flare and subscribes for itself when it wakes.
    DistanceLensFlare(const DistanceLensFlare& other);
    ~DistanceLensFlare() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::LensFlare* Flare() const { return flare.Get(); }

protected:
    // 0 without a main camera, and for a maxDistance of 0 or less.
    virtual float GetFlareBrightness();

private:
    engine::Ref<engine::LensFlare> flare;
    // The visibility this flare listens to, so that it can stop listening when it goes.
    engine::Ref<RenderVisibility> visibility_;
    engine::ListenerId listener_ = 0;
};

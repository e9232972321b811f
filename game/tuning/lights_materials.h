#pragma once
// LightsMaterials: keeps the lamp glass of a car model in step with its lamps. The brake-lamp and
// reverse-lamp meshes are separate renderers whose materials do not follow the car's lights;
// every frame this component looks at the first brake light and the first reverse light of the
// car and sets "_EmissionColor" of the matching mesh's own material (so other cars sharing the
// material are untouched): red for the brake lamp and white for the reverse lamp while the
// light's intensity is above 0.5, black otherwise.
//
// The lamps are sorted once, on the first frame, from the car lights on this object and its
// active descendants. A lamp whose light, scene light or renderer is missing is left alone.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "packages/vehicle/car_lights.h"

class LightsMaterials : public engine::Component {
public:
    static constexpr float ON_INTENSITY = 0.5f;  // a lamp brighter than this is lit

    std::vector<engine::Ref<vehicle::CarLight>> allLights;
    std::vector<engine::Ref<vehicle::CarLight>> brakeLights;    // authored ones first, then found
    std::vector<engine::Ref<vehicle::CarLight>> reverseLights;
    std::vector<engine::Ref<vehicle::CarLight>> indicatorLights;
    engine::Ref<engine::MeshRenderer> brakeLightsRend;
    engine::Ref<engine::MeshRenderer> reverseLightsRend;

    template <class F> void Fields(F&& f) {
        f("allLights", allLights);
        f("brakeLights", brakeLights);
        f("reverseLights", reverseLights);
        f("indicatorLights", indicatorLights);
        f("brakeLightsRend", brakeLightsRend);
        f("reverseLightsRend", reverseLightsRend);
    }

    LightsMaterials() = default;
    LightsMaterials(const LightsMaterials&) = default;
    ~LightsMaterials() override;

    void Start() override;
    // After the frame's updates, so the lamps have already followed the car this frame.
    void LateUpdate() override;

    // What a lamp mesh was last found showing: its own material, that material's revision then
    // and the emission it had. While the mesh still draws that material, nothing has changed it
    // since and the lamp wants the same emission, the frame has nothing to do for it. (The
    // material is held, so another one made later at the same address cannot pass for it.) A
    // copy of the component starts with nothing shown.
    struct Shown {
        std::shared_ptr<engine::Material> material;
        uint64_t revision = 0;
        engine::Color emission{};

        Shown() = default;
        Shown(const Shown&) {}
        Shown& operator=(const Shown&) { return *this; }
    };

private:
    Shown brakeShown_, reverseShown_;
};

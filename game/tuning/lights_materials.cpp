#include "game/tuning/lights_materials.h"

#include <limits>
#include <string_view>

#include "engine/core/component_registry.h"
#include "engine/math/color.h"
#include "engine/render/light.h"

namespace {

constexpr std::string_view EMISSION_COLOR = "_EmissionColor";

// Sets the lamp mesh's emission from the first light of the list.
void ShowLamp(const std::vector<engine::Ref<vehicle::CarLight>>& lights, const engine::Ref<engine::MeshRenderer>& rend,
              engine::Color litColor, LightsMaterials::Shown& shown) {
    if (lights.empty()) return;
    vehicle::CarLight* lamp = lights.front().Get();
    engine::MeshRenderer* renderer = rend.Get();
    if (!lamp || !renderer) return;
    const engine::Light* light = lamp->light();
    if (!light) return;
    const engine::Color emission =
        light->intensity > LightsMaterials::ON_INTENSITY ? litColor : engine::Color(0, 0, 0, 1);
    const engine::MeshRenderer::MaterialList& drawn = renderer->sharedMaterials();
    if (shown.material && !drawn.empty() && drawn.front() == shown.material &&
        shown.material->revision() == shown.revision && shown.emission == emission && renderer->OwnsMaterial(0))
        return;
    std::shared_ptr<engine::Material> material = renderer->material();
    if (!material) return;
    // Written only when it changes: every write counts as a change of the material, which the
    // renderer then uploads again, and most frames the lamp is as it was.
    // (A colour not set yet reads as NaN here, which equals nothing.)
    const float none = std::numeric_limits<float>::quiet_NaN();
    if (material->GetColor(EMISSION_COLOR, engine::Color(none, none, none, none)) != emission)
        material->SetColor(EMISSION_COLOR, emission);
    shown.revision = material->revision();
    shown.emission = emission;
    shown.material = std::move(material);
}

}  // namespace

LightsMaterials::~LightsMaterials() = default;

void LightsMaterials::Start() {
    allLights.clear();
    for (vehicle::CarLight* light : GetComponentsInChildren<vehicle::CarLight>()) {
        allLights.emplace_back(light);
        switch (light->lightType) {
            case vehicle::CarLights::LightType::BrakeLight: brakeLights.emplace_back(light); break;
            case vehicle::CarLights::LightType::ReverseLight: reverseLights.emplace_back(light); break;
            case vehicle::CarLights::LightType::Indicator: indicatorLights.emplace_back(light); break;
            case vehicle::CarLights::LightType::HeadLight: break;
        }
    }
}

void LightsMaterials::LateUpdate() {
    ShowLamp(brakeLights, brakeLightsRend, engine::Color(1, 0, 0, 1), brakeShown_);
    ShowLamp(reverseLights, reverseLightsRend, engine::Color(1, 1, 1, 1), reverseShown_);
}

ENGINE_COMPONENT(LightsMaterials);

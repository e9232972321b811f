// Lens flares hide behind what stands between the camera and their lamp: a line cast through the
// physics world from the camera towards the lamp. The cast stops short of the lamp, so the body
// of the lamp's own car (whose collider the lamp sits on) never hides it.

#include "engine/physics/physics.h"
#include "engine/render/lens_flare.h"

namespace {

constexpr float LAMP_CLEARANCE = 0.5f;  // metres before the lamp where the cast ends

bool Hidden(engine::Vector3 camera, engine::Vector3 lamp) {
    const engine::Vector3 toLamp = lamp - camera;
    const float distance = toLamp.Magnitude();
    if (distance <= LAMP_CLEARANCE) return false;
    const engine::Vector3 end = camera + toLamp * ((distance - LAMP_CLEARANCE) / distance);
    return engine::Physics::Linecast(camera, end);
}

const bool installed = [] {
    engine::LensFlare::SetOcclusionTest(&Hidden);
    return true;
}();

}  // namespace

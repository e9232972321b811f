/*
 * Holds one occlusion test shared by all flares and asks it whether a flare is hidden.
 */
#include "engine/render/lens_flare.h"

#include "engine/core/component_registry.h"

namespace engine {

namespace {

LensFlare::OcclusionTest& TheOcclusionTest() {
    // Built on the first call, so a static initialiser elsewhere can already install a test.
    static LensFlare::OcclusionTest test;
    return test;
}

}  // namespace

LensFlare::~LensFlare() = default;

void LensFlare::SetOcclusionTest(OcclusionTest test) { TheOcclusionTest() = std::move(test); }

const LensFlare::OcclusionTest& LensFlare::occlusionTest() { return TheOcclusionTest(); }

bool LensFlare::Occluded(Vector3 from, Vector3 flare) {
    const OcclusionTest& test = TheOcclusionTest();
    return test && test(from, flare);
}
ENGINE_COMPONENT(LensFlare);

}  // namespace engine

#include "game/tuning/tuning_config.h"

#include <cmath>
#include <limits>

#include "engine/content/assets.h"
#include "engine/core/random.h"

ENGINE_DATA_ASSET(TuningConfig);

namespace {

// Opaque, each channel a uniform draw in 0..1, drawn r, g, b.
engine::Color RandomOpaqueColor() {
    engine::Color c;
    c.r = engine::Random::Value();
    c.g = engine::Random::Value();
    c.b = engine::Random::Value();
    c.a = 1;
    return c;
}

int32_t RandomIndexBelow(size_t count) {
    const int32_t n = count > static_cast<size_t>(std::numeric_limits<int32_t>::max())
                          ? std::numeric_limits<int32_t>::max()
                          : static_cast<int32_t>(count);
    return engine::Random::Range(0, n);  // 0 for an empty list
}

}  // namespace

const std::vector<PrefabConfig>& TuningConfig::wheelConfigs() const {
    static const std::vector<PrefabConfig> none;
    return wheelsConfig ? wheelsConfig->wheels : none;
}

TuningState TuningConfig::DefaultState() const {
    TuningState state;
    state.chasisColor = defaultChasisColor;
    state.chasisMaterial = defaultChasisMaterial;
    state.wheel = defaultWheel;
    state.wheelColor = defaultWheelColor;
    state.glassColor = defaultGlassColor;
    state.door = defaultDoor;
    state.carNumber = defaultNumber;
    state.improvement = defaultImprovement;
    state.frontClirrens = clirrensConfig.PositionOf(defaultFrontClirrens);
    state.rearClirrens = clirrensConfig.PositionOf(defaultReartClirrens);
    state.frontCamber = camberConfig.PositionOf(defaultFrontCamber);
    state.rearCamber = camberConfig.PositionOf(defaultRearCamber);
    return state;
}

TuningState TuningConfig::GenerateRandomState(int32_t /*performanceTear*/) const {
    TuningState state = DefaultState();
    // The draws are sequenced one statement at a time: their order is part of a seeded race.
    if (engine::Random::Value() > 0.3f)
        state.chasisMaterial = RandomIndexBelow(chasisMaterialConfigs.size());
    else
        state.chasisMaterial = 0;
    state.chasisColor = RandomOpaqueColor();
    state.wheel = RandomIndexBelow(wheelConfigs().size());
    state.wheelColor = RandomOpaqueColor();
    // One suspension distance for both axles.
    const float clearance = engine::Random::Range(0.0f, 0.5f);
    state.frontClirrens = clirrensConfig.PositionOf(clearance);
    state.rearClirrens = state.frontClirrens;
    state.frontCamber = camberConfig.PositionOf(engine::Random::Range(0.0f, 1.0f));
    state.rearCamber = camberConfig.PositionOf(engine::Random::Range(0.0f, 1.0f));
    state.glassColor = RandomOpaqueColor();
    return state;
}

int32_t TuningConfig::CalculateRating(const RatingInputs& controller, float mass) {
    if (!(mass > 0)) return 0;
    const float rating = controller.engineTorque / mass *
                         (controller.brakeTorque * 0.05f + controller.maxSpeed * 0.5f +
                          (1.0f - controller.gearShiftingDelay) * 20.0f);
    // Converting a non-finite or out-of-range float to int is undefined; such values rate 0 or
    // the nearest representable figure.
    if (!std::isfinite(rating)) return 0;
    if (rating >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (rating <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rating);  // truncates toward zero
}

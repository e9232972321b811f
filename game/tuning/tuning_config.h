#pragma once
// A car's tuning configuration, authored as a data asset: which categories the car offers, the
// options of each and the car's factory look. It makes the factory state and, for computer
// drivers, random states, and rates a car's performance.
// content/<path>.json {"type": "TuningConfig", "fields": {...}}.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "game/tuning/base_config.h"
#include "game/tuning/tuning_state.h"
#include "game/tuning/wheels_config.h"

class TuningConfig {
public:
    // Category identifiers: the keys under which a car's unlocked options are kept.
    static constexpr std::string_view ID_CHASIS_MAT = "chasis_mat";
    static constexpr std::string_view ID_WHEEL = "wheel";
    static constexpr std::string_view ID_DOORS = "doors";
    static constexpr std::string_view ID_PISTONS = "pistons";
    static constexpr std::string_view ID_CYLINDERS = "cylinders";
    static constexpr std::string_view ID_CLUTCH = "clutch";
    static constexpr std::string_view ID_GEAR_BOX = "gear_box";
    static constexpr std::string_view ID_EXHAUST = "exhaust";
    static constexpr std::string_view ID_FUEL_SYSTEM = "fuel_system";
    static constexpr std::string_view ID_AIR_SYSTEM = "air_system";
    static constexpr std::string_view ID_TURBO = "turbo";
    static constexpr std::string_view ID_BRAKES = "brakes";
    static constexpr std::string_view ID_WEIGHT_REDUCTION = "weight_reduction";
    static constexpr std::string_view ID_IMPROVEMENTS = "improvements";

    // Each bool says whether the car offers that category at all; only offered categories are
    // applied to the car and shown in the tuning menu.
    BaseConfig repairConfig;
    bool chasisColor = false;
    BaseConfig chasisColorConfig;
    engine::Color defaultChasisColor = engine::Color::White();
    bool chasisMaterial = false;
    std::vector<MaterialConfig> chasisMaterialConfigs;
    int32_t defaultChasisMaterial = 0;
    bool wheels = false;
    std::shared_ptr<WheelsConfig> wheelsConfig;  // a wheel set shared by cars; may be none
    float wheelsScale = 1;                       // extra scale of this car's wheel models
    int32_t defaultWheel = 0;
    bool wheelColor = false;
    BaseConfig wheelColorConfig;
    engine::Color defaultWheelColor = engine::Color::White();
    bool glassColor = false;
    BaseConfig glassColorConfig;
    engine::Color defaultGlassColor = engine::Color::Clear();
    bool doors = false;
    std::vector<DoorsConfig> doorConfigs;
    int32_t defaultDoor = 0;
    bool clirrens = false;
    ClirrensConfig clirrensConfig;
    float defaultFrontClirrens = 0.2f;  // suspension distance, in the range's units
    float defaultReartClirrens = 0.2f;
    bool wheelCamber = false;
    WheelCamberConfig camberConfig;
    float defaultFrontCamber = 0;  // camber angle in degrees
    float defaultRearCamber = 0;
    bool carNumber = false;
    BaseConfig carNumberConfig;
    std::string defaultNumber = "PLAYER";
    bool improvements = false;
    std::vector<PrefabConfig> improvementConfigs;
    int32_t defaultImprovement = 0;

    // Performance tiers. The tuning state selects none of them, so they never reach a car.
    bool pistons = false;
    std::vector<PerformanceConfig> pistonConfigs;
    int32_t defaultPistons = 0;
    bool cylinders = false;
    std::vector<PerformanceConfig> cylinderConfigs;
    int32_t defaultCylinders = 0;
    bool clutch = false;
    std::vector<PerformanceConfig> clutchConfigs;
    int32_t defaultClutch = 0;
    bool gearbox = false;
    std::vector<GearBoxConfig> gearBoxConfigs;
    int32_t defaultGearBox = 0;
    bool exhaust = false;
    std::vector<PerformanceConfig> exhaustConfigs;
    int32_t defaultExhaust = 0;
    bool fuelSystem = false;
    std::vector<PerformanceConfig> fuelSystemConfigs;
    int32_t defaultFuelSystem = 0;
    bool airSystem = false;
    std::vector<PerformanceConfig> airSystemConfigs;
    int32_t defaultAirSystem = 0;
    bool turbo = false;
    std::vector<TurboConfig> turboConfigs;
    int32_t defaultTurbo = 0;
    bool brakes = false;
    std::vector<PerformanceConfig> brakeConfigs;
    int32_t defaultBrakes = 0;
    bool weightReduction = false;
    std::vector<WeightReductionConfig> weightReductionConfigs;
    int32_t defaultWeightReduction = 0;

    template <class F> void Fields(F&& f) {
        f("repairConfig", repairConfig);
        f("chasisColor", chasisColor);
        f("chasisColorConfig", chasisColorConfig);
        f("defaultChasisColor", defaultChasisColor);
        f("chasisMaterial", chasisMaterial);
        f("chasisMaterialConfigs", chasisMaterialConfigs);
        f("defaultChasisMaterial", defaultChasisMaterial);
        f("wheels", wheels);
        f("wheelsConfig", wheelsConfig);
        f("wheelsScale", wheelsScale);
        f("defaultWheel", defaultWheel);
        f("wheelColor", wheelColor);
        f("wheelColorConfig", wheelColorConfig);
        f("defaultWheelColor", defaultWheelColor);
        f("glassColor", glassColor);
        f("glassColorConfig", glassColorConfig);
        f("defaultGlassColor", defaultGlassColor);
        f("doors", doors);
        f("doorConfigs", doorConfigs);
        f("defaultDoor", defaultDoor);
        f("clirrens", clirrens);
        f("clirrensConfig", clirrensConfig);
        f("defaultFrontClirrens", defaultFrontClirrens);
        f("defaultReartClirrens", defaultReartClirrens);
        f("wheelCamber", wheelCamber);
        f("camberConfig", camberConfig);
        f("defaultFrontCamber", defaultFrontCamber);
        f("defaultRearCamber", defaultRearCamber);
        f("carNumber", carNumber);
        f("carNumberConfig", carNumberConfig);
        f("defaultNumber", defaultNumber);
        f("improvements", improvements);
        f("improvementConfigs", improvementConfigs);
        f("defaultImprovement", defaultImprovement);
        f("pistons", pistons);
        f("pistonConfigs", pistonConfigs);
        f("defaultPistons", defaultPistons);
        f("cylinders", cylinders);
        f("cylinderConfigs", cylinderConfigs);
        f("defaultCylinders", defaultCylinders);
        f("clutch", clutch);
        f("clutchConfigs", clutchConfigs);
        f("defaultClutch", defaultClutch);
        f("gearbox", gearbox);
        f("gearBoxConfigs", gearBoxConfigs);
        f("defaultGearBox", defaultGearBox);
        f("exhaust", exhaust);
        f("exhaustConfigs", exhaustConfigs);
        f("defaultExhaust", defaultExhaust);
        f("fuelSystem", fuelSystem);
        f("fuelSystemConfigs", fuelSystemConfigs);
        f("defaultFuelSystem", defaultFuelSystem);
        f("airSystem", airSystem);
        f("airSystemConfigs", airSystemConfigs);
        f("defaultAirSystem", defaultAirSystem);
        f("turbo", turbo);
        f("turboConfigs", turboConfigs);
        f("defaultTurbo", defaultTurbo);
        f("brakes", brakes);
        f("brakeConfigs", brakeConfigs);
        f("defaultBrakes", defaultBrakes);
        f("weightReduction", weightReduction);
        f("weightReductionConfigs", weightReductionConfigs);
        f("defaultWeightReduction", defaultWeightReduction);
    }

    // The wheel models of the wheel set; an empty list when the car has no wheel set.
    const std::vector<PrefabConfig>& wheelConfigs() const;

    // A new state holding the factory look; ride height and camber turned into positions within
    // their ranges.
    TuningState DefaultState() const;

    // A random look for a computer driver's car, drawn from engine::Random in a fixed order so
    // a seeded race is repeatable. Plate, doors and improvement keep their factory values.
    // The tier argument does not influence the look.
    TuningState GenerateRandomState(int32_t performanceTear) const;

    // The values of a car's vehicle controller that the rating reads. The vehicle controller
    // fills one from its own state (engine and brake torque in N·m, top speed in km/h, the
    // gear-shifting delay in seconds).
    struct RatingInputs {
        float engineTorque = 0;
        float brakeTorque = 0;
        float maxSpeed = 0;
        float gearShiftingDelay = 0;
    };
    // torque / mass * (brake * 0.05 + top speed * 0.5 + (1 - shift delay) * 20), cut toward
    // zero. A mass that is not positive (or values that give no finite figure) rates 0.
    static int32_t CalculateRating(const RatingInputs& controller, float mass);
};

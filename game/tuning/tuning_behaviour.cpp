/*
 * Defines the forwarding half of the tuning chain: one macro writes every setter, and each
 * resolves the weak handle to the next behaviour, calls the same setter there and returns quietly
 * when no next behaviour is left.
 */
#include "game/tuning/tuning_behaviour.h"

#include "engine/core/component_registry.h"

// Each setter hands its value to the next behaviour of the chain, if it still exists.
#define TUNING_PASS(Setter, Type)                                          \
    void TuningBehaviour::Setter(Type value) {                             \
        if (TuningBehaviour* next = passBehaviour_.Get()) next->Setter(value); \
    }

// The type given must equal the parameter type in the header, since each line defines a declared
// member; SetCarNumber therefore passes its string by const reference.
TUNING_PASS(SetChasisMaterial, int32_t)
TUNING_PASS(SetChasisColor, engine::Color)
TUNING_PASS(SetWheel, int32_t)
TUNING_PASS(SetWheelColor, engine::Color)
TUNING_PASS(SetGlassColor, engine::Color)
TUNING_PASS(SetFrontClirrens, float)
TUNING_PASS(SetRearClirrens, float)
TUNING_PASS(SetFrontCamber, float)
TUNING_PASS(SetRearCamber, float)
TUNING_PASS(SetCarNumber, const std::string&)
TUNING_PASS(SetDoors, int32_t)
TUNING_PASS(SetPistonsTear, int32_t)
TUNING_PASS(SetCylindersTear, int32_t)
TUNING_PASS(SetClutchTear, int32_t)
TUNING_PASS(SetGearBoxTear, int32_t)
TUNING_PASS(SetExhaustTear, int32_t)
TUNING_PASS(SetFuelSystemTear, int32_t)
TUNING_PASS(SetAirSystemTear, int32_t)
TUNING_PASS(SetTurboTear, int32_t)
TUNING_PASS(SetBrakesTear, int32_t)
TUNING_PASS(SetWeightReduction, int32_t)
TUNING_PASS(SetImprovements, int32_t)

#undef TUNING_PASS

ENGINE_COMPONENT(TuningBehaviour);

#pragma once
// The base of the tuning chain. The tuning menu, the garage tuning controller and the car's
// tuning controller each derive from it, and each points its PassBehaviour at the next one:
// a setter called on the menu travels down to the car.
//
// Every setter here passes its value to PassBehaviour (when it is set and its object still
// exists) and does nothing else. An override calls the base first, so the value keeps
// travelling, then does its own work; the car's tuning controller ends the chain by not calling
// the base.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"

class TuningBehaviour : public engine::Component {
public:
    ~TuningBehaviour() override = default;

    virtual void SetChasisMaterial(int32_t material);
    virtual void SetChasisColor(engine::Color color);
    virtual void SetWheel(int32_t wheel);
    virtual void SetWheelColor(engine::Color wheelColor);
    virtual void SetGlassColor(engine::Color color);
    // Ride height and camber are slider positions 0..1.
    virtual void SetFrontClirrens(float clirrens);
    virtual void SetRearClirrens(float clirrens);
    virtual void SetFrontCamber(float camber);
    virtual void SetRearCamber(float camber);
    virtual void SetCarNumber(const std::string& number);
    virtual void SetDoors(int32_t doors);
    // Performance tiers: passed down the chain; nothing applies them to a car.
    virtual void SetPistonsTear(int32_t pistons);
    virtual void SetCylindersTear(int32_t cylineders);
    virtual void SetClutchTear(int32_t clutch);
    virtual void SetGearBoxTear(int32_t gearBox);
    virtual void SetExhaustTear(int32_t exhaust);
    virtual void SetFuelSystemTear(int32_t fuelSystem);
    virtual void SetAirSystemTear(int32_t airSystem);
    virtual void SetTurboTear(int32_t turbo);
    virtual void SetBrakesTear(int32_t brakes);
    virtual void SetWeightReduction(int32_t weightReduction);
    virtual void SetImprovements(int32_t improvement);

protected:
    TuningBehaviour() = default;
    TuningBehaviour(const TuningBehaviour&) = default;

    // The next behaviour of the chain; none at first. A weak handle: once its object is
    // destroyed the chain simply ends here.
    const engine::Ref<TuningBehaviour>& PassBehaviour() const { return passBehaviour_; }
    void SetPassBehaviour(engine::Ref<TuningBehaviour> next) { passBehaviour_ = std::move(next); }

private:
    engine::Ref<TuningBehaviour> passBehaviour_;
};

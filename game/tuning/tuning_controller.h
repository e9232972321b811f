#pragma once
// TuningController: the end of the tuning chain, on every car model (the garage model of each
// catalogue car, the player's race car, every opponent). It turns a TuningState into the car's
// look and set-up (body material and tint, glass tint, wheel models and their tint, door kits,
// ride height, camber, plate text, improvement model) and keeps two states: currentState, the
// look on the car now (the garage previews every change on it), and savedState, the look last
// saved. It also keeps which locked options the player has unlocked on this car.
//
// Calling order: Initialize once, then Load (garage models, the player's race car) or ApplyState
// with a random state (opponents). Setters preview; Save keeps the preview, Revert drops it.
//
// Stored in the main game data store, written only by Save:
//   Tag(carId)      the signed decimal hash of carId           -> the saved state as JSON
//   PartsPrefsTag   the signed decimal hash of "<carId>_unlocked" -> {"array":[{"category",
//                                                                  "parts":[...]}, ...]}
//
// The model is expected to carry this component, the vehicle CarController and a CarRigidbody
// on one object; every opening part a CarPart with an InteractiveCarPart; each offered option
// with a model an object template.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/scene_file.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "game/data/ordered_map.h"
#include "game/interaction/car_part.h"
#include "game/tuning/base_config.h"
#include "game/tuning/car_chasis_renderer.h"
#include "game/tuning/car_improvements_container.h"
#include "game/tuning/car_number.h"
#include "game/tuning/car_number_text.h"
#include "game/tuning/car_tone_renderer.h"
#include "game/tuning/tuning_behaviour.h"
#include "game/tuning/tuning_config.h"
#include "game/tuning/tuning_state.h"
#include "packages/vehicle/car_controller.h"
#include "packages/vehicle/wheel_collider.h"

class TuningController : public TuningBehaviour {
public:
    // The car controller's tunable values, captured once so that tuning never drifts them.
    struct ControllerVariables {
        float engineTorque = 0;         // N·m
        float engineInertia = 0;
        float maxSpeed = 0;             // km/h
        float maxEngineSoundPitch = 0;  // not captured from the controller; stays 0
        float brakeTorque = 0;          // N·m
        float mass = 0;                 // kg, of the controller's rigid body (0 without one)
        bool useExhaustFlame = false;

        ControllerVariables() = default;
        explicit ControllerVariables(const vehicle::CarController& controller);
        ControllerVariables(const ControllerVariables&) = default;
        ControllerVariables& operator=(const ControllerVariables&) = default;

        template <class F> void Fields(F&& f) {
            f("engineTorque", engineTorque);
            f("engineInertia", engineInertia);
            f("maxSpeed", maxSpeed);
            f("maxEngineSoundPitch", maxEngineSoundPitch);
            f("brakeTorque", brakeTorque);
            f("mass", mass);
            f("useExhaustFlame", useExhaustFlame);
        }
    };

    // One category of the stored unlock record.
    struct SavedConfig {
        std::string category;
        std::vector<int32_t> parts;  // option indexes, in the order they were unlocked

        SavedConfig() = default;
        SavedConfig(std::string category_, std::vector<int32_t> parts_)
            : category(std::move(category_)), parts(std::move(parts_)) {}

        template <class F> void Fields(F&& f) {
            f("category", category);
            f("parts", parts);
        }
    };

    // Category identifier -> unlocked option indexes, in the order categories were first seen.
    using UnlockedMap = Zu::Data::OrderedMap<std::vector<int32_t>>;

    std::string carId;                    // authored: the catalogue id, names the stored entries
    std::shared_ptr<TuningConfig> config;  // authored

    // Collected by Initialize.
    std::vector<engine::Ref<CarChasisRenderer>> chasisRenderers;
    std::vector<engine::Ref<CarToneRenderer>> toneRenderers;
    std::vector<engine::Ref<CarPart>> carParts;
    std::vector<engine::Ref<CarNumberText>> carNumbers;
    engine::Ref<CarNumber> carNumber;
    std::vector<engine::Ref<vehicle::WheelCollider>> wheelColliders;
    engine::Ref<CarImprovementsContainer> improvementsContainer;
    engine::Ref<vehicle::CarController> carController;
    ControllerVariables defaultControllerVariables;

    template <class F> void Fields(F&& f) {
        f("savedState", savedState_);
        f("currentState", currentState_);
        f("carId", carId);
        f("config", config);
        f("chasisRenderers", chasisRenderers);
        f("toneRenderers", toneRenderers);
        f("carParts", carParts);
        f("carNumbers", carNumbers);
        f("carNumber", carNumber);
        f("wheelColliders", wheelColliders);
        f("improvementsContainer", improvementsContainer);
        f("carController", carController);
        f("defaultControllerVariables", defaultControllerVariables);
    }

    TuningController() = default;
    TuningController(const TuningController&) = default;
    ~TuningController() override;

    const TuningState& savedState() const { return savedState_; }
    const TuningState& currentState() const { return currentState_; }
    const UnlockedMap& UnlockedParts() const { return unlockedParts_; }

    // Collects the car's parts, starts from blank states, captures the controller's values and
    // reads this car's unlock record.
    void Initialize();
    // Applies the saved state; a car without one (or with one that no longer reads) gets its
    // factory look, which is stored at once.
    void Load();
    // Stores the unlock record and currentState and writes the main store; currentState becomes
    // the saved state. False when the main store could not be written (the change stays in
    // memory and the next save writes it again). An apply that also spends money wraps the
    // purchase, Unlock and Save in one engine::PrefsTransaction: when that is rolled back the
    // unlocks and the saved state here go back to what was stored, like the game data store.
    bool Save();
    // Stores and writes the unlock record only; the saved look stays as it is (an unlock that
    // arrives while another change is previewed). False as for Save.
    bool SaveUnlockedParts();
    // Applies every category the configuration offers, in a fixed order, then resets the
    // controller's values.
    void ApplyState(const TuningState& state);
    void ApplyCurrentState();
    // Drops the previews: back to (a copy of) the saved state.
    void Revert();

    // Records the option as unlocked on this car (in memory until Save). An option that is
    // locked for good is never recorded; an index already recorded is recorded again.
    void Unlock(const BaseConfig& option);
    // Whether the option may be used on this car: the default option always, a locked-for-good
    // one never, otherwise when its primary lock is open.
    bool IsConfigUnlocked(const BaseConfig& option) const;
    // A NONE option, or one recorded as unlocked on this car.
    bool IsConfigPrimaryUnlocked(const BaseConfig& option) const;

    // Writes the captured top speed, engine torque, engine inertia and brake torque back to the
    // car controller.
    void RecalculateControllerValues();

    // The game data key of a car's saved state.
    static std::string Tag(std::string_view carID);
    // The game data key of a car's unlock record.
    static std::string PartsTag(std::string_view carID);
    std::string PartsPrefsTag() const { return PartsTag(carId); }
    // The saved state of a car; none when it has none (or its text does not read, logged).
    static std::optional<TuningState> GetTuningState(std::string_view carId);

    // The look setters. Each writes its value into currentState and shows it on the car; they end
    // the chain (nothing is passed on). Option indexes are clamped into the category's options,
    // slider positions into 0..1.
    void SetChasisMaterial(int32_t material) override;
    void SetChasisColor(engine::Color color) override;
    void SetWheel(int32_t wheel) override;
    void SetWheelColor(engine::Color wheelColor) override;
    void SetGlassColor(engine::Color color) override;
    void SetFrontClirrens(float clirrens) override;
    void SetRearClirrens(float clirrens) override;
    void SetFrontCamber(float camber) override;
    void SetRearCamber(float camber) override;
    void SetCarNumber(const std::string& number) override;
    void SetDoors(int32_t doors) override;
    void SetImprovements(int32_t improvement) override;

private:
    void StoreUnlockedParts();
    // Keeps storedUnlockedParts_ true to what is stored; inside a transaction a rollback puts the
    // unlocks and the saved state back to it.
    void TrackStoredUnlocks(bool saved);
    // Index into a category of count options; -1 (logged) when the category has none.
    int32_t ClampIndex(int32_t index, size_t count, std::string_view category) const;
    // Tints a copy of the first holder's material and shares that one copy into every holder.
    template <class Holder>
    void TintAndShare(const std::vector<Holder*>& holders, engine::Color color);
    // Gives an attached model back to the pool: under the first of the candidate templates that
    // issued it (kept for reuse), destroyed when none did.
    static void ReleaseModel(engine::SceneObject* model,
                             const std::vector<const engine::SceneObject*>& candidates);

    TuningState savedState_;
    TuningState currentState_;
    UnlockedMap unlockedParts_;
    UnlockedMap storedUnlockedParts_;  // the unlocks as last stored
};

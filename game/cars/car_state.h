#pragma once
// One car of the catalogue: its models, price and lock, tuning configuration and performance
// tiers. Whether the player owns a locked car is kept in the game data store, under a key
// hashed from the car's id, and saved at once when it changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_fields.h"
#include "engine/content/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"
#include "game/tuning/buyable_item.h"
#include "game/tuning/selectable_item.h"
#include "game/tuning/tuning_config.h"

class CarState : public ISelectableItem<std::string>, public IBuyableItem {
public:
    // The performance levels an opponent of this car uses at one tuning tier.
    struct AIConfig {
        int32_t weight = 0;  // strength rating of the tier
        int32_t pistons = 0;
        int32_t cylinders = 0;
        int32_t clutch = 0;
        int32_t gearbox = 0;
        int32_t exhaust = 0;
        int32_t fuelSystem = 0;
        int32_t airSystem = 0;
        int32_t turbo = 0;
        int32_t brakes = 0;
        int32_t weightReduction = 0;

        template <class F> void Fields(F&& f) {
            f("weight", weight);
            f("pistons", pistons);
            f("cylinders", cylinders);
            f("clutch", clutch);
            f("gearbox", gearbox);
            f("exhaust", exhaust);
            f("fuelSystem", fuelSystem);
            f("airSystem", airSystem);
            f("turbo", turbo);
            f("brakes", brakes);
            f("weightReduction", weightReduction);
        }
    };

    // Models, pictures and the tuning configuration are asset paths in the catalogue file
    // ({"asset": "path"}), loaded with it.
    std::shared_ptr<engine::Sprite> icon;
    std::string id;                // unique; the chosen car and the availability key name it
    float deliverMinutes = 30;
    std::shared_ptr<engine::ObjectTemplate> gameModel;    // the player's drivable car
    std::shared_ptr<engine::ObjectTemplate> aiModel;      // a computer driver's car
    std::shared_ptr<TuningConfig> config;
    std::shared_ptr<engine::ObjectTemplate> garageModel;  // the car shown in the garage
    std::string garageName;
    ::LockType primaryLock = ::LockType::NONE;  // only MONEY and AD read the stored availability
    bool lockedAlways = false;                  // Unlock never unlocks the car
    int32_t cost = 0;                           // in-game money
    std::string missionId;
    std::vector<int32_t> tuningTearsWeights;    // strength rating per tuning tier, tier 0 first
    std::vector<AIConfig> aIConfigs;            // per tuning tier
    bool IsNew = true;
    std::string engineModel;
    int32_t power = 0;
    int32_t maxSpeed = 0;
    std::string carName;

    template <class F> void Fields(F&& f) {
        f("icon", icon);
        f("id", id);
        f("deliverMinutes", deliverMinutes);
        f("gameModel", gameModel);
        f("aiModel", aiModel);
        f("config", config);
        f("garageModel", garageModel);
        f("garageName", garageName);
        f("primaryLock", primaryLock);
        f("lockedAlways", lockedAlways);
        f("cost", cost);
        f("missionId", missionId);
        f("tuningTearsWeights", tuningTearsWeights);
        f("aIConfigs", aIConfigs);
        f("IsNew", IsNew);
        f("engineModel", engineModel);
        f("power", power);
        f("maxSpeed", maxSpeed);
        f("carName", carName);
    }

    // ISelectableItem
    std::string ID() const override { return id; }
    std::string Name() const override { return carName; }
    std::shared_ptr<engine::Sprite> Sprite() const override { return icon; }

    // IBuyableItem
    ::LockType LockType() const override { return primaryLock; }
    int32_t Cost() const override { return cost; }
    bool Locked() const override { return !PrimaryAvailable(); }
    // Makes the car available unless it is locked for good or already available. Takes no
    // money: the purchase manager charges the cost first.
    void Unlock() override;

    // MONEY and AD cars are available once the player has unlocked them; every other lock kind
    // is always available. Setting stores the answer and saves the game data at once.
    bool PrimaryAvailable() const;
    void SetPrimaryAvailable(bool value);
    bool Available() const { return PrimaryAvailable(); }
    void SetAvailable(bool value) { SetPrimaryAvailable(value); }

    // A new object made from the model at a world position and rotation, below parent (keeping
    // that world pose) or at the scene root, carrying a CarStateHolder with this car. nullptr
    // (logged) when the car has no such model.
    engine::SceneObject* InstantiateGameModel(engine::Vector3 position, engine::Quaternion rotation,
                                              engine::Transform* parent = nullptr) const;
    engine::SceneObject* InstantiateGarageModel(engine::Vector3 position, engine::Quaternion rotation,
                                                engine::Transform* parent = nullptr) const;

    // A copy made through the record's JSON form; it refers to the same models, pictures and
    // tuning configuration as this car.
    CarState Clone() const;

private:
    // The game data key of the availability: the signed decimal hash of "car_available_<id>".
    std::string UniquePrefsTag() const;
    engine::SceneObject* InstantiateModel(const std::shared_ptr<engine::ObjectTemplate>& model,
                                          const char* modelName, engine::Vector3 position,
                                          engine::Quaternion rotation, engine::Transform* parent) const;
};

/*
 * Stores whether a car is unlocked, makes objects from its models and copies its record. The
 * unlocked flag lives in GameData under the key from UniquePrefsTag, not in the object, so copies
 * with the same id share it. Both public Instantiate methods go through InstantiateModel, which
 * puts a CarStateHolder on the new object. Clone passes through JSON text and then puts the asset
 * pointers back by hand.
 */
#include "game/cars/car_state.h"

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/json/json.h"
#include "game/cars/car_state_holder.h"
#include "game/data/game_data.h"
#include "game/shell/utilities.h"

namespace {
constexpr const char* LOG = "cars";
constexpr int32_t AVAILABLE = 1;
constexpr int32_t NOT_AVAILABLE = -1;
}  // namespace

std::string CarState::UniquePrefsTag() const {
    // Changing the prefix or a car's id changes the key, and an unlock stored under the old one is
    // no longer found.
    return std::to_string(Utilities::GetHashCode("car_available_" + id));
}

bool CarState::PrimaryAvailable() const {
    // Other lock kinds never reach the store, so SetPrimaryAvailable(false) does not lock such a
    // car.
    if (primaryLock != ::LockType::MONEY && primaryLock != ::LockType::AD) return true;
    // A missing key reads as NOT_AVAILABLE, so a MONEY or AD car starts out locked.
    return GameData::GetInt(UniquePrefsTag(), NOT_AVAILABLE) == AVAILABLE;
}

void CarState::SetPrimaryAvailable(bool value) {
    GameData::SetInt(UniquePrefsTag(), value ? AVAILABLE : NOT_AVAILABLE);
    GameData::Save();
}

void CarState::Unlock() {
    // The second test spares a write and a save when nothing would change. Only this method heeds
    // lockedAlways; SetPrimaryAvailable does not look at it.
    if (!lockedAlways && !PrimaryAvailable()) SetPrimaryAvailable(true);
}

engine::SceneObject* CarState::InstantiateGameModel(engine::Vector3 position, engine::Quaternion rotation,
                                                    engine::Transform* parent) const {
    return InstantiateModel(gameModel, "game model", position, rotation, parent);
}

engine::SceneObject* CarState::InstantiateGarageModel(engine::Vector3 position, engine::Quaternion rotation,
                                                      engine::Transform* parent) const {
    return InstantiateModel(garageModel, "garage model", position, rotation, parent);
}

engine::SceneObject* CarState::InstantiateModel(const std::shared_ptr<engine::ObjectTemplate>& model,
                                                const char* modelName, engine::Vector3 position,
                                                engine::Quaternion rotation, engine::Transform* parent) const {
    engine::SceneObject* root = model ? model->root() : nullptr;
    if (!root) {
        engine::Log::ErrorFormat(LOG, "Car {0} has no {1}", id, modelName);
        return nullptr;
    }
    // The copy keeps its world pose below parent.
    engine::SceneObject* car = engine::Instantiate(*root, position, rotation, parent);
    if (!car) return nullptr;
    auto* holder = car->GetComponent<CarStateHolder>();
    // A holder already on the model is reused, so the object does not end up with a second one.
    if (!holder) holder = car->AddComponent<CarStateHolder>();
    // Copies the record as it is now; later changes to this car do not reach the holder.
    holder->state = *this;
    return car;
}

CarState CarState::Clone() const {
    CarState copy;
    // Joins two steps into one result: the parse error if the text cannot be parsed, else what
    // ReadInto reports. Empty means both worked.
    std::string error = [&] {
        engine::JsonParseResult parsed = engine::Json::Parse(engine::Json::Write(*this));
        return parsed.ok() ? engine::Json::ReadInto(parsed.value, copy) : parsed.error;
    }();
    if (!error.empty()) {
        engine::Log::ErrorFormat(LOG, "Cannot copy car {0}: {1}", id, error);
        // Replaces whatever was half read with a plain member copy, so the caller gets a full car
        // even on failure.
        copy = *this;
    }
    // The JSON form names assets by their content path; one made in code has none, so the
    // references are carried over as they are.
    copy.icon = icon;
    // A new asset field in CarState needs a line here too, or a clone may lose an asset made in
    // code.
    copy.gameModel = gameModel;
    copy.aiModel = aiModel;
    copy.config = config;
    copy.garageModel = garageModel;
    return copy;
}

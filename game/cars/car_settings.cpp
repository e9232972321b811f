/*
 * Loads the car catalogue on first use and answers look-ups by id, predicate or nearest tier
 * weight. Each look-up goes through Instance, which fills the pointer held by Cached; a new launch
 * empties it. Both FindCarsByCloserWeight overloads run CloserWeight, which asks FindCloserCarTear
 * for a car's tier and then applies the spread. Results point into the cars vector, so it must not
 * grow or shrink while they are held.
 */
#include "game/cars/car_settings.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/content/assets.h"
#include "engine/core/process_state.h"

ENGINE_DATA_ASSET(CarSettings);

namespace {

// A static inside the function is built on the first call, so the reset and Instance can use it
// whatever the order of static initialisation.
std::shared_ptr<CarSettings>& Cached() {
    static std::shared_ptr<CarSettings> instance;
    return instance;
}

// A new launch loads the catalogue again.
const engine::ProcessState::Registration g_reset{[] { Cached().reset(); }};

// |a - b| without overflow for any two 32-bit values.
int64_t Distance(int32_t a, int32_t b) { return std::llabs(static_cast<int64_t>(a) - static_cast<int64_t>(b)); }

// A null ids means no filter, while an empty list matches no car.
CarSettings::CarTiers CloserWeight(const std::vector<std::string>* ids, int32_t targetWeight, int32_t maxSpread) {
    CarSettings::CarTiers found;
    std::shared_ptr<CarSettings> settings = CarSettings::Instance();
    if (!settings) return found;
    for (CarState& car : settings->cars) {
        if (ids && std::find(ids->begin(), ids->end(), car.id) == ids->end()) continue;
        const int32_t tier = CarSettings::FindCloserCarTear(car, targetWeight);
        // FindCloserCarTear gives 0 for a car without weights; 0 is not below a size of 0, so such
        // a car is dropped here before the index is used.
        if (tier < 0 || static_cast<size_t>(tier) >= car.tuningTearsWeights.size()) continue;
        // With target 100 and maxSpread 30, a weight of 129 is taken and 130 is not. A spread of 0
        // finds nothing.
        if (Distance(targetWeight, car.tuningTearsWeights[static_cast<size_t>(tier)]) < maxSpread)
            found.emplace_back(CarSettings::CarRef(settings, &car), tier);
    }
    return found;
}

}  // namespace

std::shared_ptr<CarSettings> CarSettings::Instance() {
    std::shared_ptr<CarSettings>& cached = Cached();
    // A failed load leaves the pointer null, so the next call tries again.
    if (!cached) cached = engine::Resources::Load<CarSettings>(FILE_NAME);
    return cached;
}

CarSettings::CarRef CarSettings::FindCarById(std::string_view id) {
    int32_t index = -1;
    return FindCarById(id, index);
}

CarSettings::CarRef CarSettings::FindCarById(std::string_view id, int32_t& index) {
    index = -1;
    if (id.empty()) return nullptr;
    std::shared_ptr<CarSettings> settings = Instance();
    if (!settings) return nullptr;
    for (size_t i = 0; i < settings->cars.size(); ++i) {
        if (settings->cars[i].id != id) continue;
        index = static_cast<int32_t>(i);
        // The pointer shares ownership of the whole catalogue but points at one car. Nothing is
        // copied, so a write through it changes the cached car.
        return CarRef(settings, &settings->cars[i]);
    }
    return nullptr;
}

std::vector<CarSettings::CarRef> CarSettings::FilterCars(const std::function<bool(const CarState&)>& predicate) {
    std::vector<CarRef> found;
    std::shared_ptr<CarSettings> settings = Instance();
    // Calling an empty std::function would throw, so it gives an empty list instead.
    if (!settings || !predicate) return found;
    for (CarState& car : settings->cars)
        if (predicate(car)) found.emplace_back(settings, &car);
    return found;
}

CarSettings::CarTiers CarSettings::FindCarsByCloserWeight(int32_t targetWeight, int32_t maxSpread) {
    return CloserWeight(nullptr, targetWeight, maxSpread);
}

CarSettings::CarTiers CarSettings::FindCarsByCloserWeight(const std::vector<std::string>& ids, int32_t targetWeight,
                                                          int32_t maxSpread) {
    return CloserWeight(&ids, targetWeight, maxSpread);
}

// Looks at each weight, so they need not be sorted. For weights 100, 140 and 180 and target 120
// the distances are 20, 20 and 60, and tier 0 wins.
int32_t CarSettings::FindCloserCarTear(const CarState& car, int32_t targetWeight) {
    float best = std::numeric_limits<float>::max();
    int32_t result = 0;
    for (size_t i = 0; i < car.tuningTearsWeights.size(); ++i) {
        const float d = static_cast<float>(Distance(targetWeight, car.tuningTearsWeights[i]));
        if (best > d) {  // strictly closer: a tie keeps the lower tier
            best = d;
            result = static_cast<int32_t>(i);
        }
    }
    return result;
}

#pragma once
// The car catalogue: every car of the game in carousel order. A data asset loaded once from the
// resources folder by the name "Cars" (content/resources/Cars.json,
// {"type": "CarSettings", "fields": {"cars": [...]}}) and kept for the life of the process.
//
// Look-ups hand out shared pointers into the cached catalogue, so a car found stays valid even
// if the catalogue is dropped (a simulated relaunch). Ids are expected to be unique; look-ups
// take the first match.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/cars/car_state.h"

class CarSettings {
public:
    // The standard weight spread, a value for the maxSpread argument of FindCarsByCloserWeight.
    static constexpr int32_t WEIGHT_SPREAD = 30;
    static constexpr std::string_view FILE_NAME = "Cars";
    static constexpr std::string_view SETTINGS_FILE = FILE_NAME;

    // Display order of the garage carousel; the first is the car chosen before the player has
    // chosen one.
    std::vector<CarState> cars;

    template <class F> void Fields(F&& f) { f("cars", cars); }

    using CarRef = std::shared_ptr<CarState>;
    // Cars with the tier chosen for each, in catalogue order.
    using CarTiers = std::vector<std::pair<CarRef, int32_t>>;

    // The cached catalogue, loaded on first use; nullptr (logged) when the "Cars" asset is
    // missing or unreadable, and then every look-up finds nothing.
    static std::shared_ptr<CarSettings> Instance();

    // The first car with exactly this id; nullptr (and index -1) for an empty or unknown id.
    static CarRef FindCarById(std::string_view id);
    static CarRef FindCarById(std::string_view id, int32_t& index);
    // The cars the predicate holds for, in catalogue order.
    static std::vector<CarRef> FilterCars(const std::function<bool(const CarState&)>& predicate);
    // Every car whose closest tier weight lies strictly within maxSpread of the target, with
    // that tier. Cars without tier weights are left out.
    static CarTiers FindCarsByCloserWeight(int32_t targetWeight, int32_t maxSpread);
    // The same among the cars whose id is in ids.
    static CarTiers FindCarsByCloserWeight(const std::vector<std::string>& ids, int32_t targetWeight,
                                           int32_t maxSpread);
    // The tier whose weight is closest to the target; a tie keeps the lower tier, no weights
    // give 0.
    static int32_t FindCloserCarTear(const CarState& car, int32_t targetWeight);
};

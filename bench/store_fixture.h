/*
 * Builds store entries whose texts depend only on the car number, so every fill holds the same
 * data. Fill hashes each id into its keys, and a benchmark can reach one car's entry by passing
 * the same id to HashedKey.
 */
#pragma once
// The main store of a player who owns a garage of 50 tuned cars: per car its tuning state JSON,
// its unlocked-options record and its availability under the game's hashed keys.

#include <string>

#include "game/data/data.h"
#include "game/shell/utilities.h"

namespace bench_store {

inline std::string HashedKey(const std::string& text) { return std::to_string(Utilities::GetHashCode(text)); }

// Only the last digit of the car and its plate vary: car 13 gives r 0.312345, material 3 and plate
// CMB 1013. Cars 3 and 4 give texts of equal length.
inline std::string TuningStateJson(int car) {
    const std::string c = std::to_string(car % 10);
    std::string json;
    json.append(R"({"chasisColor":{"r":0.)").append(c).append(R"(12345,"g":0.5,"b":0.25,"a":1},"chasisMaterial":)");
    json.append(c).append(R"(,"wheelsColor":{"r":0.1,"g":0.2,"b":0.3,"a":1},"wheels":)").append(c);
    json.append(R"(,"glassColor":{"r":0,"g":0,"b":0,"a":0.6},"doors":1,"frontSuspension":0.4375,)");
    json.append(R"("rearSuspension":0.5625,"frontCamber":0.3,"rearCamber":0.7,"plate":"CMB )");
    json.append(std::to_string(1000 + car)).append(R"(","improvements":[1,2,0,3],"spoiler":2,"exhaust":1})");
    return json;
}

// Six options per car with ids that do not overlap: car 7 gets option_70 to option_75.
inline std::string UnlockedJson(int car) {
    std::string json = R"({"array":[)";
    for (int i = 0; i < 6; ++i) {
        if (i) json += ',';
        json.append(R"({"category":)").append(std::to_string(i)).append(R"(,"id":"option_)");
        json.append(std::to_string(car * 10 + i)).append(R"("})");
    }
    return json + "]}";
}

inline void Fill(Zu::Data::Data& store) {
    // This key is stored plain, unlike the per-car ones.
    store.SetString("player_car", "car7");
    for (int car = 0; car < 50; ++car) {
        std::string id = "car" + std::to_string(car);
        store.SetString(HashedKey(id), TuningStateJson(car));
        store.SetString(HashedKey(id + "_unlocked"), UnlockedJson(car));
        // Every third car from car0 gets 1, 17 in all, and the other 33 get -1.
        store.SetInt(HashedKey("car_available_" + id), car % 3 == 0 ? 1 : -1);
    }
}

}  // namespace bench_store

#pragma once
// Key texts shared across the game. Each group is a namespace so that other subsystems can add
// their own groups beside these.

namespace StringConstants::Data {

inline constexpr char Save[] = "Save";             // preference entry of the main store
inline constexpr char SaveUpgrade[] = "Save_u";    // preference entry of the upgrade store
inline constexpr char PlayerCar[] = "player_car";  // main-store text: id of the chosen car
inline constexpr char AudioSettings[] = "AudioSettings";  // main-store integer: 1 = GUI sounds on

}  // namespace StringConstants::Data

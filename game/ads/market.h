#pragma once
// The store build the game runs as, and the ad networks the ad manager rotates through. Both
// are stored as integers in content: never renumber.

#include <cstdint>
#include <optional>
#include <string_view>

enum class Market : int32_t { GooglePlay = 0, Amazon = 1, AppStore = 2 };

// The network tried first. Anything but PlacementNetwork means: the cache network first.
enum class Ads : int32_t { PlacementNetwork = 0, DormantNetwork = 1, CacheNetwork = 2 };

// "GooglePlay", "Amazon" or "AppStore" (as on the command line); nullopt for anything else.
std::optional<Market> ParseMarket(std::string_view name);
const char* MarketName(Market market);

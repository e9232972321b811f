#pragma once
// What the two simulated networks share inside the package: the clock of pending answers, the
// fill draws and the ad on screen. Not for use outside packages/adsdk.

#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "packages/adsdk/adsdk.h"

namespace adsdk::detail {

// Runs done from the Tick in which seconds of real time have passed (the next Tick at the
// earliest).
void After(float seconds, std::function<void()> done);
// Delivers an answer at the end of the current or next Tick, after the timers.
void Deliver(std::function<void()> answer);
// One fill draw under the settings.
bool DrawFill(const NetworkSettings& settings);
// Puts an ad on screen (the networks have checked that none is showing).
ActiveAd& ShowAd(std::unique_ptr<ActiveAd> ad);

// The networks' own parts of Tick and Reset.
void StartCacheNetwork();
void ResetPlacementNetwork();
void ResetCacheNetwork();

}  // namespace adsdk::detail

#pragma once
// Utils: plain actions for UI controls to call (every one is bound by name): load a scene at
// once, set the time scale, open a link or the game's store page, quit, send an analytics event,
// show an ad. Loading "at once" means at this frame's switch point, without a loading panel;
// only SceneLoader loads behind one.

#include <string>

#include "engine/core/component.h"

class Utils : public engine::Component {
public:
    template <class F> void Fields(F&&) {}

    // Loads the scene of a build index; the time scale is kept (a paused game stays paused).
    void OnBtnLevel(int num);
    // Loads a scene by name; the time scale is kept.
    void LoadLevel(const std::string& name);
    // 0 pauses the game.
    void TimeScale(float scale);
    // Sets the time scale to 1 and loads a scene by name.
    void LoadScene(const std::string& name);
    void OpenUrl(const std::string& url);
    void Quit();
    // Opens the game's page in the store.
    void RateGame();
    // Sets the time scale to 1 and loads the active scene again.
    void Restart();
    // A custom analytics event of that name, without parameters.
    void Analytics(const std::string& name);
    // The ad manager's ShowAds(num) (a kind at once) or ShowAds() (the timed interstitial);
    // nothing without an ad manager.
    void ShowAds(int num);
    void ShowAds();
};

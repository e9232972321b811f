/*
 * Gives each test its own process state, in-memory preferences, silent audio and simulated ad
 * networks, and a runtime that plays the garage in them. A test first puts its saved state in
 * place (owned car, money, perhaps an ad manager), then calls Load, which fills the controller
 * pointers. From there it drives the interface by scene paths: Press and Active both find their
 * object through At. Frames advance only when a helper or the test runs them, so a result that
 * takes time needs enough frames before it is checked.
 */
#pragma once
// The real garage scene loaded headless, with a fresh preferences store, for the garage's tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/content/scene_manager.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "game/ads/ads_manager.h"
#include "game/cars/car_settings.h"
#include "game/data/game_data.h"
#include "game/data/player_money_new.h"
#include "game/garage/garage_controller.h"
#include "game/garage/garage_tuning_controller.h"
#include "game/garage/garage_tuning_ui.h"
#include "game/tuning/tuning_controller.h"
#include "packages/adsdk/adsdk.h"
#include "packages/adsdk/cache_network.h"
#include "packages/adsdk/placement_network.h"

namespace camber::testing {

class GarageScene : public ::testing::Test {
protected:
    // The stores, audio and ad networks are set up before the runtime exists. Ads need no loading
    // time, and one that opens stays current until FinishAd ends it.
    GarageScene() {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
        engine::Audio::Init({.tryDevice = false});
        adsdk::NetworkSettings s;
        s.fixedFill = true;
        s.initSeconds = 0.0f;
        s.loadSeconds = 0.0f;
        s.viewer = adsdk::Viewer::Waits;
        adsdk::PlacementNetwork::Configure(s);
        adsdk::CacheNetwork::Configure(s);
        runtime = std::make_unique<engine::Runtime>();
    }
    // The runtime goes first, so components are destroyed while audio and preferences are still
    // open.
    ~GarageScene() override {
        runtime.reset();
        engine::Audio::Shutdown();
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::Close();
    }

    // An ad manager kept across loads, initialised, its networks filled.
    AdsManager& Ads() {
        engine::SceneObject* object = runtime->scene().CreateObject("AdsManager");
        // Inactive while its fields are filled in, so the manager wakes with its ids already set.
        object->SetActive(false);
        auto* ads = object->AddComponent<AdsManager>();
        ads->placementGameId = "1234567";
        ads->placementRewardedZone = "rewardedVideo";
        ads->placementDefaultZone = "video";
        ads->delayBetweenAds = 60;
        object->SetActive(true);
        ads->Init(true);
        runtime->RunFrames(5);
        return *ads;
    }

    // A failed ASSERT here returns from Load only, not from the calling test.
    void Load() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Garage"));
        runtime->RunFrames(3);
        garage = runtime->FindObjectOfType<GarageController>();
        ui = runtime->FindObjectOfType<GarageUI>();
        tuning = runtime->FindObjectOfType<GarageTuningController>();
        menu = runtime->FindObjectOfType<GarageTuningUI>();
        ASSERT_TRUE(garage && ui && tuning && menu);
    }

    // The object at a path from a scene root, active or not.
    engine::SceneObject* At(const std::string& path) const {
        // "Canvas/Lobby/CarButton" splits into the root "Canvas" and the rest "Lobby/CarButton";
        // without a slash the whole path is the root's name.
        const size_t slash = path.find('/');
        const std::string root = path.substr(0, slash);
        for (engine::SceneObject* o : runtime->scene().RootObjects()) {
            if (o->name() != root) continue;
            if (slash == std::string::npos) return o;
            if (engine::Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
    // Also false when nothing exists at the path, so a mistyped path reads as inactive.
    bool Active(const std::string& path) const {
        engine::SceneObject* o = At(path);
        return o && o->activeInHierarchy();
    }
    // Presses the button at the path as a tap would, then lets a few frames pass.
    void Press(const std::string& path, int frames = 3) {
        engine::SceneObject* o = At(path);
        ASSERT_TRUE(o) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path << " is not active";
        auto* button = o->GetComponent<engine::Button>();
        ASSERT_TRUE(button) << path;
        ASSERT_TRUE(button->IsInteractable()) << path << " is not interactable";
        // Calls the button directly without a raycast, so anything covering it goes unnoticed
        // here.
        button->Press();
        runtime->RunFrames(frames);
    }
    static void OwnCar(const std::string& id) {
        int index = -1;
        // An unknown id changes nothing and reports nothing.
        if (auto car = CarSettings::FindCarById(id, index)) car->SetPrimaryAvailable(true);
    }
    static void SetMoney(int money) { engine::Prefs::SetInt(PlayerMoneyNew::MONEY_KEY, money); }
    static int Money() { return PlayerMoneyNew::GetMoney(); }
    void FinishAd(bool watched = true) {
        // Without a current ad this only runs the frames.
        if (adsdk::ActiveAd* ad = adsdk::CurrentAd()) watched ? ad->Finish() : ad->Skip();
        runtime->RunFrames(5);
    }
    // Valid only after a successful Load, once the tuning controller has a car.
    TuningController& Car() { return *tuning->car(); }

    std::unique_ptr<engine::Runtime> runtime;
    // Borrowed from the runtime's scene, and null until Load finds them.
    GarageController* garage = nullptr;
    GarageUI* ui = nullptr;
    GarageTuningController* tuning = nullptr;
    GarageTuningUI* menu = nullptr;
};

}  // namespace camber::testing

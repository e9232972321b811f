// The start screen as authored in content/scenes/Start.json, run headless: the privacy panel,
// the consent passed to the ad manager, relaunches with the same preferences, and the hand-over
// to scene 1 through the scene loader.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/assets.h"
#include "engine/content/scene_manager.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_query.h"
#include "game/ads/ads_manager.h"
#include "game/ads/market.h"
#include "game/ads/screen_fader.h"
#include "packages/adsdk/cache_network.h"

namespace {

enum class Answer { Accept, Decline };

class StartScreen : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetContentRoot({});  // the game's own content folder
        engine::Prefs::OpenInMemory();
    }
    void TearDown() override {
        runtime_.reset();
        AdsManager::SetMarketOverride(std::nullopt);
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
    }

    // A new launch of the game with the preferences kept: statics cleared, the start scene loaded.
    void Launch(Market market) {
        runtime_.reset();
        engine::ProcessState::SimulateRelaunch();
        engine::Application::SetHeadless(true);
        AdsManager::SetMarketOverride(market);
        runtime_ = std::make_unique<engine::Runtime>();
        runtime_->inputStep = [] { engine::EventSystem::InputStep(); };
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Start");
    }

    engine::Runtime& runtime() { return *runtime_; }
    bool PanelShown() const { return runtime_->Find("Canvas/PanelPrivacy") != nullptr; }

    // Taps a control at its centre, as a finger would, and lets two frames pass.
    void Tap(const std::string& path) {
        engine::SceneObject* target = engine::ui::FindByPath(*runtime_, path);
        ASSERT_TRUE(target) << path;
        engine::Vector2 at = engine::ui::CenterOf(*target);
        engine::Input::PointerDown(0, at);
        runtime_->RunFrame();
        engine::Input::PointerUp(0, at);
        runtime_->RunFrame();
    }

    // The consent the ad manager was initialised with (the cache network hears it in every
    // market); nullopt before Init.
    std::optional<bool> ConsentGiven() const {
        AdsManager* ads = AdsManager::Instance();
        if (!ads || !ads->AdsEnabled()) return std::nullopt;
        switch (adsdk::CacheNetwork::CurrentDataUseConsent()) {
            case adsdk::DataUseConsent::Behavioral: return true;
            case adsdk::DataUseConsent::NonBehavioral: return false;
            default: return std::nullopt;
        }
    }

    std::unique_ptr<engine::Runtime> runtime_;
};

struct ConsentCase {
    Market market;
    Answer answer;
    bool firstLaunch;  // consent passed when the player answers
    bool laterLaunch;  // consent passed on the launches after
};

TEST_F(StartScreen, ConsentByMarketAnswerAndLaunch) {
    // A later launch passes the stored answer in the GooglePlay and Amazon builds (a decline is
    // never passed as consent), and no consent in the AppStore build.
    const ConsentCase cases[] = {
        {Market::GooglePlay, Answer::Accept, true, true},
        {Market::GooglePlay, Answer::Decline, false, false},
        {Market::Amazon, Answer::Accept, true, true},
        {Market::Amazon, Answer::Decline, false, false},
        {Market::AppStore, Answer::Accept, true, false},
        {Market::AppStore, Answer::Decline, false, false},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(std::string(MarketName(c.market)) + (c.answer == Answer::Accept ? " accept" : " decline"));
        engine::Prefs::OpenInMemory();  // a fresh install
        Launch(c.market);

        // First launch: the panel waits for an answer; nothing is initialised or loaded.
        runtime().RunFrames(120);
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(ConsentGiven(), std::nullopt);
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Start");

        Tap(c.answer == Answer::Accept ? "Canvas/PanelPrivacy/ButtonAccept" : "Canvas/PanelPrivacy/ButtonDecline");
        EXPECT_FALSE(PanelShown());
        EXPECT_EQ(ConsentGiven(), c.firstLaunch);
        EXPECT_EQ(engine::Prefs::GetInt("PP"), 1);
        const bool storesAcceptance = c.answer == Answer::Accept && c.market != Market::AppStore;
        EXPECT_EQ(engine::Prefs::HasKey("GDPR"), storesAcceptance);
        EXPECT_EQ(engine::Prefs::GetInt("GDPR"), storesAcceptance ? 1 : 0);

        for (int relaunch = 0; relaunch < 2; ++relaunch) {
            Launch(c.market);
            runtime().RunFrame();
            EXPECT_FALSE(PanelShown());
            EXPECT_EQ(ConsentGiven(), c.laterLaunch);
        }
    }
}

TEST_F(StartScreen, LogoThenSceneOneLoadsOnceWithTheBarFull) {
    Launch(Market::GooglePlay);
    runtime().RunFrame();
    Tap("Canvas/PanelPrivacy/ButtonAccept");
    auto* logo = runtime().Find("Canvas/Logo")->GetComponent<engine::Image>();
    ASSERT_TRUE(logo);
    runtime().RunFrames(60);
    EXPECT_FLOAT_EQ(logo->color.a, 1.0f);  // shown as soon as the player answers

    // The logo stays for showLogoDelay (5 s), then the scene loader takes over.
    runtime().RunFrames(5 * 60 - 70);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Start");
    EXPECT_FLOAT_EQ(logo->color.a, 1.0f);

    // The bar as each frame draws it, up to the last frame of the start scene.
    float lastDrawnFill = -1.0f;
    runtime().renderStep = [&] {
        if (runtime().scene().name() != "Start") return;
        if (engine::SceneObject* bar = runtime().Find("Canvas/PanelLoading/ProgressBar"))
            lastDrawnFill = bar->GetComponent<engine::Image>()->fillAmount;
    };
    for (int frames = 0; frames < 600 && engine::SceneManager::GetActiveScene().name == "Start"; ++frames)
        runtime().RunFrame();
    runtime().renderStep = nullptr;
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Garage");
    EXPECT_FLOAT_EQ(lastDrawnFill, 1.0f);  // the bar was drawn full before the switch

    // Exactly one load: the garage scene that came is the one that stays.
    const engine::Scene* garage = &runtime().scene();
    runtime().RunFrames(300);
    EXPECT_EQ(&runtime().scene(), garage);
    // The single instances came along; the start screen's other objects did not.
    EXPECT_TRUE(AdsManager::Instance());
    EXPECT_FALSE(runtime().Find("Canvas/Logo"));
}

TEST_F(StartScreen, LaterLaunchFadesInAndLeavesAfterTheDelay) {
    Launch(Market::Amazon);
    runtime().RunFrame();
    Tap("Canvas/PanelPrivacy/ButtonDecline");

    Launch(Market::Amazon);
    runtime().RunFrame();
    auto* logo = runtime().Find("Canvas/Logo")->GetComponent<engine::Image>();
    EXPECT_LT(logo->color.a, 0.5f);  // fading in, not there at once
    runtime().RunFrames(60);
    EXPECT_FLOAT_EQ(logo->color.a, 1.0f);
    runtime().RunFrames(4 * 60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Start");
    runtime().RunFrames(2 * 60);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Garage");
}

}  // namespace

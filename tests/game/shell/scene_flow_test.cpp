// The shell around the scenes: the scene loader behind its loading panel, the back-button stack,
// click protection, the plain button actions and the loading picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/content/assets.h"
#include "engine/content/scene_manager.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/shell/back_button.h"
#include "game/shell/loading_image.h"
#include "game/shell/scene_loader.h"
#include "game/shell/utils.h"
#include "support/temp_folder.h"

namespace {

// The tests compare sprites by pointer or for presence, so a blank 4 x 4 texture is enough.
std::shared_ptr<engine::Sprite> SolidSprite(const std::string& name) {
    auto texture = std::make_shared<engine::Texture>(name, 4, 4);
    return std::make_shared<engine::Sprite>(name, texture, engine::Rect{0, 0, 4, 4});
}

// A build list of three small scenes in a temporary content folder, and a runtime whose input
// step reads the (fed) input.
class SceneFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Write("build.json", R"({"scenes": ["Menu", "Map", "Shop"]})");
        Write("scenes/Menu.json", R"({"objects": [{"id": "m", "name": "InMenu"}]})");
        Write("scenes/Map.json", R"({"objects": [{"id": "m", "name": "InMap"}]})");
        Write("scenes/Shop.json", R"({"objects": [{"id": "s", "name": "InShop"}]})");
        // Content root and process state are set before the runtime is made, so it starts on this
        // test's files and not on anything left by the test before.
        engine::SetContentRoot(content_.Path());
        engine::ProcessState::SimulateRelaunch();
        engine::Application::SetHeadless(true);
        // Events go to a folder of this test's own, so reading them all back gives only what the
        // test sent.
        engine::Analytics::SetDataDirectory(data_.Path());
        runtime_ = std::make_unique<engine::Runtime>();
        runtime_->inputStep = [] { engine::Input::BeginFrame(); };
    }
    void TearDown() override {
        // The runtime and its objects go before the content root is cleared and the process state
        // is reset under them.
        runtime_.reset();
        engine::SetContentRoot({});
        engine::ProcessState::SimulateRelaunch();
    }
    void Write(const std::string& relative, const std::string& text) {
        auto path = content_.Path() / relative;
        // Needed for the files under scenes/, as opening a stream does not create missing folders.
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before anything reads the file.
        std::ofstream(path) << text;
    }

    // A "Menu" scene (build index 0) with a scene loader, its loading panel, bar, background and
    // the scene's audio listener.
    struct LoaderScene {
        // These pointers belong to the scene. Once another scene has replaced it they must not be
        // followed.
        SceneLoader* loader = nullptr;
        engine::SceneObject* panel = nullptr;
        engine::Image* bar = nullptr;
        engine::Image* background = nullptr;
        engine::AudioListener* listener = nullptr;
    };
    LoaderScene LoadLoaderScene(bool enableStart, bool clearImage = false, int mapIDScene = 0) {
        // Built in code, not read from Menu.json, though with the same name and index. It has no
        // "InMenu" object, and that is how a reload from the file can be told apart.
        auto scene = std::make_unique<engine::Scene>("Menu", 0);
        LoaderScene s;
        s.listener = scene->CreateObject("Camera")->AddComponent<engine::AudioListener>();
        s.panel = scene->CreateObject("Loading");
        // Hidden at first, so a panel seen active later was switched on by the loader.
        s.panel->SetActive(false);
        s.bar = scene->CreateObject("Bar", s.panel)->AddComponent<engine::Image>();
        s.bar->fillAmount = 0;
        s.background = scene->CreateObject("Background", s.panel)->AddComponent<engine::Image>();
        s.background->sprite = SolidSprite("MapPicture");
        s.loader = scene->CreateObject("Loader")->AddComponent<SceneLoader>();
        s.loader->loadingBar = s.bar;
        s.loader->loading = s.panel;
        s.loader->listener = s.listener;
        s.loader->background = s.background;
        s.loader->enableStart = enableStart;
        s.loader->clearImage = clearImage;
        s.loader->mapIDScene = mapIDScene;
        // Loaded only after every reference is set, since the loader may act as soon as the scene
        // starts: with enableStart the panel is already showing when this returns.
        runtime_->LoadScene(std::move(scene));
        return s;
    }

    std::string Active() const { return engine::SceneManager::GetActiveScene().name; }

    // Members are destroyed in reverse order, so the folders outlive the runtime declared after
    // them.
    camber_test::TempFolder content_, data_;
    std::unique_ptr<engine::Runtime> runtime_;
};

// ---- scene loader -----------------------------------------------------------------------------

TEST_F(SceneFlow, LoaderStartsOneLoadEvenWhenPausedAndShowsTheBarFullBeforeTheSwitch) {
    LoaderScene s = LoadLoaderScene(false);
    runtime_->RunFrame();
    engine::Time::SetTimeScale(0);  // a paused game still loads

    s.loader->LoadScene(1);
    s.loader->LoadScene(2);  // a quick second tap is ignored
    // The wait before the load runs on game time, so at time scale 0 it would never end; LoadScene
    // therefore restores normal speed first.
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(s.panel->activeSelf());

    // The bar as each frame of the menu draws it.
    std::vector<float> fills;
    runtime_->renderStep = [&] {
        // The name check also guards the pointer: after the switch the bar has gone with its
        // scene.
        if (runtime_->scene().name() == "Menu") fills.push_back(s.bar->fillAmount);
    };
    int switches = 0;
    const engine::Scene* seen = &runtime_->scene();
    // 120 frames are two seconds at 60 Hz, time enough for a wrongly accepted second request to
    // cause another switch.
    for (int frame = 0; frame < 120; ++frame) {
        if (frame == 3) s.loader->LoadScene(2);  // and so is a later one
        runtime_->RunFrame();
        if (&runtime_->scene() != seen) {
            ++switches;
            seen = &runtime_->scene();
        }
    }
    // The step refers to local variables, so it must be removed before they go out of scope.
    runtime_->renderStep = nullptr;
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(Active(), "Map");
    ASSERT_FALSE(fills.empty());
    EXPECT_FLOAT_EQ(fills.back(), 1.0f);
    // Sorted values mean that the bar never moves backwards.
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    // 0.2 s of game time pass before the load begins: at 60 Hz, a dozen frames at 0.
    EXPECT_GE(std::count(fills.begin(), fills.end(), 0.0f), 10);
}

TEST_F(SceneFlow, ClearImageKeepsOnlyTheMapScenesPicture) {
    struct Case {
        int index;
        bool keepsPicture;
    };
    for (Case c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.index);
        // Each case needs a fresh loader, since one that is already loading ignores further
        // requests.
        LoaderScene s = LoadLoaderScene(false, /*clearImage=*/true, /*mapIDScene=*/1);
        runtime_->RunFrame();
        s.loader->LoadScene(c.index);
        // The picture is dropped or kept inside LoadScene itself, so no frame has to run before
        // the check. With mapIDScene 1, index 1 keeps it and index 2 leaves a plain dark grey.
        EXPECT_EQ(s.background->sprite != nullptr, c.keepsPicture);
        if (!c.keepsPicture) EXPECT_EQ(s.background->color, (engine::Color{0.16f, 0.16f, 0.16f, 1}));
        else EXPECT_EQ(s.background->color, engine::Color::White());
    }
}

TEST_F(SceneFlow, ReloadLoadsTheActiveSceneWithoutThePanel) {
    LoaderScene s = LoadLoaderScene(false);
    runtime_->RunFrame();
    // The name stays "Menu" through a reload, so only the address of the scene shows that it was
    // replaced.
    const engine::Scene* before = &runtime_->scene();
    s.loader->ReloadScene();
    EXPECT_FALSE(s.panel->activeSelf());
    runtime_->RunFrames(60);
    EXPECT_NE(&runtime_->scene(), before);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_TRUE(runtime_->Find("InMenu"));  // the file's Menu, built anew
}

TEST_F(SceneFlow, PanelCoversTheFirstFrameWithTheListenerSilenced) {
    LoaderScene s = LoadLoaderScene(true);
    // The cover goes up while the scene loads, before any frame has run; otherwise the first
    // picture could show the bare scene.
    EXPECT_TRUE(s.panel->activeSelf());
    EXPECT_FALSE(s.listener->enabled());
    // Still there while the first frame is drawn.
    bool coveredWhileDrawn = false;
    runtime_->renderStep = [&] { coveredWhileDrawn = s.panel->activeSelf(); };
    // Drawing comes before the panel is taken away, so this one frame sees it both still up and
    // then gone.
    runtime_->RunFrame();
    runtime_->renderStep = nullptr;
    EXPECT_TRUE(coveredWhileDrawn);
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_TRUE(s.listener->enabled());
}

TEST_F(SceneFlow, FailedLoadUncoversTheSceneAndAllowsAnotherTry) {
    LoaderScene s = LoadLoaderScene(false);
    runtime_->RunFrame();
    engine::Log::Capture log;
    // The build list has three scenes, so the valid indexes are 0 to 2.
    s.loader->LoadScene(7);  // no such build index
    // 30 frames cover the 0.2 s wait, about 12 frames, and the failed attempt after it.
    runtime_->RunFrames(30);
    EXPECT_EQ(Active(), "Menu");
    EXPECT_FALSE(s.panel->activeSelf());
    EXPECT_TRUE(log.Contains("did not load"));
    // A loader still marked as busy would ignore this, so the failure must have cleared that mark
    // as well as the panel.
    s.loader->LoadScene(2);
    runtime_->RunFrames(60);
    EXPECT_EQ(Active(), "Shop");
}

// ---- back buttons -----------------------------------------------------------------------------

struct BackTarget {
    engine::SceneObject* object = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
};

// Starts on an empty scene, so the stack holds only the buttons a test makes.
class BackKey : public SceneFlow {
protected:
    void SetUp() override {
        SceneFlow::SetUp();
        runtime_->LoadScene(std::make_unique<engine::Scene>("Menu", 0));
    }
    // A button with a back button, enabled now (pushed on the stack).
    std::unique_ptr<BackTarget> Make(const std::string& name) {
        // Lives on the heap because the click handler keeps its address: returning the pointer
        // moves only the ownership and not the counter.
        auto t = std::make_unique<BackTarget>();
        t->object = runtime_->CreateObject(name);
        t->button = t->object->AddComponent<engine::Button>();
        BackTarget* raw = t.get();
        t->button->onClick.Add([raw] { ++raw->clicks; });
        // Added last, when the Button it clicks is already there. The object is active, so this is
        // the moment that puts it on the stack.
        t->object->AddComponent<BackButton>();
        return t;
    }
    // Runs two frames, so the press and its release are both over before the clicks are counted,
    // and a click passed on to a second button a frame late would show too.
    void PressBack() {
        engine::Input::PressBack();
        runtime_->RunFrame();
        runtime_->RunFrame();
    }
};

TEST_F(BackKey, ActsOnTheLastEnabledBackButtonOnly) {
    // Both orders of the per-frame updates: the button on top updates after the one below it, or
    // before it (enabled again later than the other).
    for (bool topUpdatesFirst : {false, true}) {
        SCOPED_TRACE(topUpdatesFirst);
        // Loading a scene empties the stack, so the second order does not start with the buttons
        // of the first.
        runtime_->LoadScene(std::make_unique<engine::Scene>("Menu", 0));
        std::unique_ptr<BackTarget> lower, top;
        if (!topUpdatesFirst) {
            lower = Make("Lower");
            top = Make("Top");
        } else {
            top = Make("Top");
            lower = Make("Lower");
            top->object->SetActive(false);  // enabled again: now last on the stack
            top->object->SetActive(true);
        }
        // Both orders must end with the same button on top, or the checks below would prove
        // nothing.
        ASSERT_EQ(BackButton::backButtons.back().Get(), top->object->GetComponent<BackButton>());
        // The back key clicks the button even when a tap could not.
        top->button->SetInteractable(false);  // the back key does not ask
        // Closing its panel uncovers the lower button; the same release must not reach it too.
        top->button->onClick.Add([&] { top->object->SetActive(false); });

        PressBack();
        // The handler has just taken the top button off the stack, so the lower one is last now.
        // If it updates later in the same frame it must still leave this release alone.
        EXPECT_EQ(lower->clicks, 0);
        EXPECT_EQ(top->clicks, 1);

        // A new press does reach the lower button, now that it is the last one enabled.
        PressBack();
        EXPECT_EQ(lower->clicks, 1);
        EXPECT_EQ(top->clicks, 1);

        // Enabling a button already on the stack does not put it there twice.
        lower->object->GetComponent<BackButton>()->SetEnabled(true);
        EXPECT_EQ(BackButton::backButtons.size(), 1u);
        top->object->SetActive(true);
        // Enabling puts a button back on the stack and disabling takes it off, so the size follows
        // the active buttons: 2, then 1 again.
        EXPECT_EQ(BackButton::backButtons.size(), 2u);
        top->object->SetActive(false);
        EXPECT_EQ(BackButton::backButtons.size(), 1u);

        // IsActive is a static switch for all back buttons, so it has to be turned on again for
        // the next pass of the loop.
        BackButton::IsActive = false;
        PressBack();
        EXPECT_EQ(lower->clicks, 1);
        BackButton::IsActive = true;

        runtime_->RunFrames(3);  // no key, no click
        EXPECT_EQ(lower->clicks, 1);
    }
}

TEST_F(BackKey, StackOutlivesTheSceneAndForgetsItsButtons) {
    auto first = Make("First");
    EXPECT_EQ(BackButton::backButtons.size(), 1u);
    runtime_->LoadScene(std::make_unique<engine::Scene>("Map", 1));
    // The stack is static and outlives its scene, but the buttons in it do not, so their entries
    // must go with them.
    EXPECT_TRUE(BackButton::backButtons.empty());
    auto next = Make("Next");
    PressBack();
    // An entry left behind by the old scene could have taken this press instead.
    EXPECT_EQ(next->clicks, 1);
}

TEST_F(BackKey, ClickProtectionHoldsForOneSecondOfGameTime) {
    auto target = Make("Close");
    auto* back = target->object->GetComponent<BackButton>();
    back->ClickProtection();
    EXPECT_FALSE(target->button->interactable);
    // Disabling an object stops its own routines, so the timer must not hang on the button's
    // object staying active.
    target->object->SetActive(false);  // its panel closes; the protection still ends
    runtime_->RunFrames(54);           // 0.9 s
    EXPECT_FALSE(target->button->interactable);
    // 66 frames in all are 1.1 s. The second ends between the two checks, with six frames to spare
    // on either side.
    runtime_->RunFrames(12);
    EXPECT_TRUE(target->button->interactable);

    target->object->SetActive(true);
    back->ClickProtection();
    engine::Time::SetTimeScale(0);  // paused: the second does not pass
    // Five seconds of frames, none of which count while game time stands still.
    runtime_->RunFrames(300);
    EXPECT_FALSE(target->button->interactable);
    engine::Time::SetTimeScale(1);
    // The protection has its whole second still to run; 62 frames are that second and a little
    // more.
    runtime_->RunFrames(62);
    EXPECT_TRUE(target->button->interactable);
}

// ---- button actions ---------------------------------------------------------------------------

TEST_F(SceneFlow, ButtonActionsLoadAtOnceAndKeepOrResetTheTimeScale) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*act)(Utils&);
        const char* scene;
        float timeScaleAfter;  // the game was paused (0) before
    };
    // The two level calls leave the game paused as it was, while LoadScene and Restart bring the
    // time scale back to 1.
    const Case cases[] = {
        {"OnBtnLevel", [](Utils& u) { u.OnBtnLevel(2); }, "Shop", 0.0f},
        {"LoadLevel", [](Utils& u) { u.LoadLevel("Map"); }, "Map", 0.0f},
        {"LoadScene", [](Utils& u) { u.LoadScene("Map"); }, "Map", 1.0f},
        {"Restart", [](Utils& u) { u.Restart(); }, "Menu", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have left another scene active, and Restart needs the Menu in order
        // to come back to it.
        ASSERT_TRUE(engine::SceneManager::LoadScene(0));
        auto* utils = runtime_->CreateObject("Actions")->AddComponent<Utils>();
        // Restart ends in a scene of the same name, so the name alone would not prove a switch.
        const engine::Scene* before = &runtime_->scene();
        utils->TimeScale(0);
        c.act(*utils);
        runtime_->RunFrame();  // the switch comes at the end of this frame
        EXPECT_NE(&runtime_->scene(), before);
        EXPECT_EQ(Active(), c.scene);
        EXPECT_EQ(engine::Time::TimeScale(), c.timeScaleAfter);
        // Two of the cases leave the time scale at 0, which must not carry over.
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(SceneFlow, ButtonActionsReachThePlatform) {
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    auto* utils = runtime_->CreateObject("Actions")->AddComponent<Utils>();
    engine::Log::Capture log;
    utils->RateGame();
    // The request can be seen in the log, which must hold the page's address.
    EXPECT_TRUE(log.Contains(engine::Application::StorePageUrl()));
    utils->Analytics("Menu Shop Open");
    // ASSERT stops the test here if nothing was recorded, before element 0 of an empty list is
    // read.
    ASSERT_EQ(engine::Analytics::ReadAll().size(), 1u);
    EXPECT_EQ(engine::Analytics::ReadAll()[0].event, "Menu Shop Open");
    utils->ShowAds();   // no ad manager: nothing
    utils->ShowAds(1);
    // Checked before Quit as well, so the request found afterwards can only come from that call.
    EXPECT_FALSE(engine::Application::QuitRequested());
    utils->Quit();
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(SceneFlow, LoadingImageShowsTheChosenMap) {
    runtime_->LoadScene(std::make_unique<engine::Scene>("Menu", 0));
    auto* image = runtime_->CreateObject("Picture")->AddComponent<engine::Image>();
    auto* loading = runtime_->CreateObject("Loading")->AddComponent<LoadingImage>();
    // Two pictures, so the valid indexes are 0 and 1.
    loading->mapSprites = {SolidSprite("City"), SolidSprite("Desert")};
    loading->loadImage = image;
    loading->InitImage(1);
    EXPECT_EQ(image->sprite, loading->mapSprites[1]);
    engine::Log::Capture log;
    // 2 is one past the end and -1 lies before the start. Neither may touch the picture already
    // shown, and the log names the map that was asked for.
    loading->InitImage(2);
    loading->InitImage(-1);
    EXPECT_EQ(image->sprite, loading->mapSprites[1]);
    EXPECT_TRUE(log.Contains("No map picture 2"));
}

}  // namespace

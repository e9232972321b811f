// Customization in the real garage scene: Apply by lock kind with one lock rule for Apply and the
// marks, the reverts of a category switch, rewards that arrive late, option marks and tints.

#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/garage/car_service_camera.h"
#include "garage_support.h"

namespace {

class GarageTuningTest : public camber::testing::GarageScene {
protected:
    // The coupe owned, chosen and open in customization at the home category.
    void TuneCoupe(int money) {
        GameData::Init();
        OwnCar("coupe");
        GameData::SetChosenCar("coupe");
        SetMoney(money);
        Load();
        Press("Canvas/Lobby/CarButton");
        Press("Canvas/Choice/TuneButton", 20);
        ASSERT_EQ(Car().carId, "coupe");
    }
    void Open(const std::string& category) { Press("Canvas/Tuning/Home/Categories/" + category, 20); }
    bool Mark(const std::string& panel, int option, const std::string& mark) {
        return Active("Canvas/Tuning/" + panel + "/Option" + std::to_string(option) + "/" + mark);
    }
    std::string SavedJson() { return GameData::GetString(TuningController::Tag("coupe"), std::nullopt).value_or(""); }
};

TEST_F(GarageTuningTest, ApplyFollowsTheLockKindAndTheMarksSayTheSame) {
    TuneCoupe(1500);
    Open("Wheels");
    // The coupe's default wheel is a MONEY wheel: free, as its mark says.
    EXPECT_TRUE(Mark("Wheels", 1, "Free"));
    EXPECT_FALSE(Mark("Wheels", 1, "Price"));
    EXPECT_TRUE(Mark("Wheels", 0, "Free"));    // NONE
    EXPECT_TRUE(Mark("Wheels", 2, "Price"));   // MONEY 2500
    EXPECT_TRUE(Mark("Wheels", 3, "Video"));   // AD
    EXPECT_FALSE(Mark("Wheels", 3, "Free"));

    struct Case {
        int option;
        bool priceMark, videoMark;
        int moneyAfter;
        bool applied;
        bool noMoneyPanel;
    };
    const Case cases[] = {
        {2, true, false, 1500, false, true},    // 2500 with 1500: refused, the panel offers coins
        {1, false, false, 1500, true, false},   // the default: free
        {0, false, false, 1500, true, false},   // NONE: free
        {3, false, true, 1500, true, false},    // AD without an ad manager: free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        At("Canvas/NotEnoughMoney")->SetActive(false);
        Press("Canvas/Tuning/Wheels/Option" + std::to_string(c.option));
        EXPECT_EQ(Car().currentState().wheel, c.option);
        EXPECT_EQ(Active("Canvas/Tuning/Wheels/Apply/Price"), c.priceMark);
        EXPECT_EQ(Active("Canvas/Tuning/Wheels/Apply/Video"), c.videoMark);
        Press("Canvas/Tuning/Wheels/Apply");
        EXPECT_EQ(Money(), c.moneyAfter);
        EXPECT_EQ(Car().savedState().wheel == c.option, c.applied);
        EXPECT_EQ(Active("Canvas/NotEnoughMoney"), c.noMoneyPanel);
        // A refused option stays previewed and selected, ready for another Apply.
        if (!c.applied) EXPECT_EQ(tuning->selectedConfig(), &Car().config->wheelConfigs()[c.option]);
    }
}

TEST_F(GarageTuningTest, AMoneyOptionWithExactlyEnoughMoneyLeavesNothingAndIsKeptForTheCar) {
    TuneCoupe(2500);
    Open("Wheels");
    Press("Canvas/Tuning/Wheels/Option2");
    Press("Canvas/Tuning/Wheels/Apply");
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(Car().savedState().wheel, 2);
    EXPECT_TRUE(Mark("Wheels", 2, "Free"));
    EXPECT_FALSE(At("Canvas/Tuning/Wheels/Apply")->GetComponent<engine::Button>()->IsInteractable());
    EXPECT_NE(SavedJson().find("\"wheel\":2"), std::string::npos);
    const std::string unlocked = GameData::GetString(TuningController::PartsTag("coupe"), std::nullopt).value_or("");
    EXPECT_NE(unlocked.find("{\"category\":\"wheel\",\"parts\":[2]}"), std::string::npos) << unlocked;
}

TEST_F(GarageTuningTest, SwitchingCategoryDropsThePreviewBeforeTheControlsAreBuilt) {
    TuneCoupe(0);
    Open("Wheels");
    Press("Canvas/Tuning/Wheels/Option4");
    ASSERT_EQ(Car().currentState().wheel, 4);
    Press("Canvas/Tuning/Wheels/Back", 20);
    Open("Wheels");
    EXPECT_EQ(Car().currentState().wheel, 1);
    EXPECT_EQ(tuning->selectedConfig(), nullptr);
    // The saved option is both previewed and saved: the previewed tint; the dropped one plain.
    auto tint = [&](int i) {
        auto* b = At("Canvas/Tuning/Wheels/Option" + std::to_string(i))->GetComponent<engine::Button>();
        return b->targetGraphic->color;
    };
    EXPECT_EQ(tint(1), menu->currentButttonColor);
    EXPECT_EQ(tint(4), menu->defaultButtonColor);
    // Revert drops a preview the same way.
    Press("Canvas/Tuning/Wheels/Option0");
    Press("Canvas/Tuning/Wheels/Revert");
    EXPECT_EQ(Car().currentState().wheel, 1);
}

TEST_F(GarageTuningTest, TheImprovementsListMovesItsTintsWithThePreview) {
    TuneCoupe(0);
    Open("Extras");
    Press("Canvas/Tuning/Extras/Option2");
    auto* b2 = At("Canvas/Tuning/Extras/Option2")->GetComponent<engine::Button>();
    auto* b0 = At("Canvas/Tuning/Extras/Option0")->GetComponent<engine::Button>();
    EXPECT_EQ(b2->targetGraphic->color, menu->currentButttonColor);
    EXPECT_EQ(b0->targetGraphic->color, menu->selectedButtonColor);
}

TEST_F(GarageTuningTest, ARewardThatArrivesAfterTheCategoryChangedUnlocksWithoutApplying) {
    Ads();
    TuneCoupe(0);
    Open("Wheels");
    Press("Canvas/Tuning/Wheels/Option3");  // AD
    Press("Canvas/Tuning/Wheels/Apply");
    ASSERT_NE(adsdk::CurrentAd(), nullptr);
    // While the video plays the player goes to the paint.
    Press("Canvas/Tuning/Wheels/Back", 20);
    Open("Paint");
    FinishAd();
    EXPECT_EQ(Car().savedState().wheel, 1);
    EXPECT_EQ(Car().currentState().wheel, 1);
    const auto& wheel3 = Car().config->wheelConfigs()[3];
    EXPECT_TRUE(Car().IsConfigPrimaryUnlocked(wheel3));
    const std::string unlocked = GameData::GetString(TuningController::PartsTag("coupe"), std::nullopt).value_or("");
    EXPECT_NE(unlocked.find("[3]"), std::string::npos) << unlocked;
}

TEST_F(GarageTuningTest, ARewardForTheStillPreviewedOptionAppliesIt) {
    Ads();
    TuneCoupe(0);
    Open("Wheels");
    Press("Canvas/Tuning/Wheels/Option3");
    Press("Canvas/Tuning/Wheels/Apply");
    FinishAd();
    EXPECT_EQ(Car().savedState().wheel, 3);
    EXPECT_TRUE(Mark("Wheels", 3, "Free"));
}

TEST_F(GarageTuningTest, ASkippedVideoPaysNothingAndNoVideoOpensItsPanel) {
    Ads();
    TuneCoupe(0);
    Open("Wheels");
    Press("Canvas/Tuning/Wheels/Option3");
    Press("Canvas/Tuning/Wheels/Apply");
    FinishAd(false);
    EXPECT_EQ(Car().savedState().wheel, 1);
    EXPECT_EQ(Car().currentState().wheel, 3);  // still previewed
    adsdk::CacheNetwork::Configure({.fixedFill = false});
    adsdk::PlacementNetwork::Configure({.fixedFill = false});
    runtime->RunFrames(5);
    // No network has a video now: the player is told.
    Press("Canvas/Tuning/Wheels/Apply");
    if (!adsdk::CurrentAd()) EXPECT_TRUE(Active("Canvas/NoVideo"));
}

TEST_F(GarageTuningTest, CategoriesWithoutOptionsAreNotOfferedAndColourFollowsTheBodyMaterial) {
    GameData::Init();
    OwnCar("police");
    GameData::SetChosenCar("police");
    Load();
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/TuneButton", 20);
    EXPECT_FALSE(Active("Canvas/Tuning/Home/Categories/Wheels"));
    EXPECT_FALSE(Active("Canvas/Tuning/Home/Categories/Doors"));
    EXPECT_FALSE(Active("Canvas/Tuning/Home/Categories/Extras"));
    EXPECT_TRUE(Active("Canvas/Tuning/Home/Categories/Plate"));
    // The police car offers no wheels: its wheel colour button stays interactable.
    EXPECT_TRUE(At("Canvas/Tuning/Home/Categories/WheelColour")->GetComponent<engine::Button>()->interactable);
}

TEST_F(GarageTuningTest, ABodyMaterialThatTakesNoColourGreysOutThePaintCategory) {
    TuneCoupe(0);
    auto* paint = At("Canvas/Tuning/Home/Categories/Paint")->GetComponent<engine::Button>();
    EXPECT_TRUE(paint->interactable);
    Open("Body");
    Press("Canvas/Tuning/Body/Option3");  // carbon, AD: free without an ad manager
    Press("Canvas/Tuning/Body/Apply");
    EXPECT_FALSE(paint->interactable);
    Press("Canvas/Tuning/Body/Option1");
    Press("Canvas/Tuning/Body/Apply");
    EXPECT_TRUE(paint->interactable);
}

TEST_F(GarageTuningTest, ThePlateIsCutToASensibleLength) {
    TuneCoupe(0);
    Open("Plate");
    auto* field = At("Canvas/Tuning/Plate/Field")->GetComponent<engine::InputField>();
    ASSERT_TRUE(field);
    field->SetTextFromInput("ABCDEFGHIJKLMNOP");
    EXPECT_EQ(Car().currentState().carNumber.size(), static_cast<size_t>(GarageTuningUI::PLATE_MAX_LENGTH));
}

TEST_F(GarageTuningTest, ServiceSoundsKeepPlayingOnRepeatsAndSwitchOnAnotherKind) {
    TuneCoupe(0);
    engine::AudioSource* source = tuning->serviceAudio();
    ASSERT_TRUE(source);
    tuning->SetChasisColor({1, 0, 0, 1});
    ASSERT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, tuning->paintClip);
    tuning->SetChasisColor({0, 1, 0, 1});
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip, tuning->paintClip);
    tuning->SetWheel(2);
    EXPECT_EQ(source->clip, tuning->defaultClip);
    // Camber and plate select their option without a sound of their own.
    tuning->SetFrontCamber(0.5f);
    EXPECT_EQ(tuning->selectedConfig(), &Car().config->camberConfig);
    EXPECT_EQ(source->clip, tuning->defaultClip);
}

}  // namespace

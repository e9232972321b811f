// The garage hub in the real garage scene: stepping through the catalogue, the buy offer by lock
// kind, buying a car, the chosen car always owned, the car choice left cleanly.

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/garage/car_service_camera.h"
#include "garage_support.h"

namespace {

using State = GarageController::MenuState;

// Plays the garage hub by pressing the scene's own buttons and then compares the interface, the
// saved data and the controller's state. Money, a stored choice or a catalogue change is put in
// place before Load, because the scene reads them as it starts. A car is known by its index in the
// catalogue, and the same index finds its model and its tuning. The car on display and the chosen
// car are separate: stepping moves the first, and only an owned car becomes the second.
class GarageControllerTest : public camber::testing::GarageScene {
protected:
    std::string Text(const std::string& path) {
        // A missing object or one without a text gives a marker, so a wrong path fails as a
        // readable mismatch instead of a crash and is not confused with an empty label.
        auto* text = At(path) ? At(path)->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
};

TEST_F(GarageControllerTest, StartsInTheMenuWithEveryModelPlacedAndOnlyTheChosenCarShown) {
    Load();
    EXPECT_EQ(garage->CurrentState(), State::Menu);
    ASSERT_EQ(garage->cars.size(), CarSettings::Instance()->cars.size());
    int shown = 0;
    // An entry may be empty when its car has no garage model, hence the check before it is asked
    // whether it is active.
    for (auto& car : garage->cars) shown += car && car->activeSelf();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(garage->CurrentCar(), 0);
    EXPECT_EQ(GameData::ChosenCar().value_or(""), "hatch");
    EXPECT_EQ(tuning->car(), garage->TuningOf(0));
    EXPECT_FALSE(Active("Canvas/Choice"));
    EXPECT_FALSE(Active("Canvas/Back"));
    // Drive and Quick play wait for races.
    EXPECT_FALSE(Active("Canvas/Lobby/QuickPlayButton"));
}

TEST_F(GarageControllerTest, StepsWrapAroundAndOfferEachLockedCarByItsLockKind) {
    Load();
    Press("Canvas/Lobby/CarButton");
    EXPECT_EQ(garage->CurrentState(), State::Garage);
    EXPECT_EQ(Text("Canvas/TopBar/Location"), "Garage");
    struct Step {
        const char* arrow;
        int car;
        bool offer;
        const char* price;
        const char* status;
        bool tune;
    };
    // Each step goes on from the one before, so the rows cannot be reordered. From car 0, Previous
    // wraps to 4, the last of five; Next then returns to 0 and goes on to 1 and 2.
    const Step steps[] = {
        {"Previous", 4, true, "Free", "Unlock by video", false},  // police: AD, before the first
        {"Next", 0, false, nullptr, "Owned", true},               // after the last: the first
        {"Next", 1, true, "8000", "8000", false},                  // sedan: MONEY
        {"Next", 2, true, "20000", "20000", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.car);
        Press(std::string("Canvas/Choice/") + s.arrow, 20);
        EXPECT_EQ(garage->CurrentCar(), s.car);
        EXPECT_TRUE(garage->cars[static_cast<size_t>(s.car)]->activeSelf());
        EXPECT_EQ(Active("Canvas/Choice/BuyOffer"), s.offer);
        // The owned car has no offer, so its row carries no price to compare.
        if (s.price) EXPECT_EQ(Text("Canvas/Choice/BuyOffer/Price"), s.price);
        EXPECT_EQ(Text("Canvas/Choice/CarStatus"), s.status);
        EXPECT_EQ(Active("Canvas/Choice/TuneButton"), s.tune);
        // A locked car on display never becomes the chosen one.
        EXPECT_EQ(GameData::ChosenCar().value_or(""), "hatch");
    }
}

TEST_F(GarageControllerTest, BuyingAMoneyCarAsksFirstThenTakesExactlyItsPriceAndMakesItTheChosenCar) {
    // Exactly the price of the sedan, so having just enough must be accepted and leave 0.
    SetMoney(8000);
    Load();
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/Next", 20);
    Press("Canvas/Choice/BuyOffer/Buy", 20);
    EXPECT_TRUE(Active("Canvas/Confirm"));
    EXPECT_EQ(Text("Canvas/Confirm/Text"), "Buy Family Sedan for 8000?");
    // Opening the question takes nothing; the money goes only with the Yes.
    EXPECT_EQ(Money(), 8000);
    Press("Canvas/Confirm/Yes", 20);
    EXPECT_EQ(Money(), 0);
    EXPECT_FALSE(CarSettings::FindCarById("sedan")->Locked());
    EXPECT_EQ(GameData::ChosenCar().value_or(""), "sedan");
    EXPECT_TRUE(Active("Canvas/Choice/TuneButton"));
    EXPECT_FALSE(Active("Canvas/Choice/BuyOffer"));
    EXPECT_EQ(garage->CurrentState(), State::Garage);
    // Tuning has to follow the purchase, or the next change would go to the previous car.
    EXPECT_EQ(tuning->car(), garage->TuningOf(1));
}

TEST_F(GarageControllerTest, TooLittleMoneyOpensTheShopAndKeepsTheOffer) {
    // One less than the price of 8000, the closest amount that must be refused.
    SetMoney(7999);
    Load();
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/Next", 20);
    Press("Canvas/Choice/BuyOffer/Buy", 20);
    Press("Canvas/Confirm/Yes", 20);
    EXPECT_EQ(Money(), 7999);
    EXPECT_TRUE(CarSettings::FindCarById("sedan")->Locked());
    EXPECT_TRUE(Active("Canvas/Choice/BuyOffer"));
    // The shop is judged by the opacity of its canvas group, not by whether its object is active.
    EXPECT_EQ(At("Canvas/Shop")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
}

TEST_F(GarageControllerTest, ACarLockedForGoodShowsNoOfferAndCostsNothing) {
    // The catalogue is shared, so the flag is cleared again at the end. The checks in between use
    // EXPECT, which carries on after a failure and so still reaches that line.
    CarSettings::Instance()->cars[1].lockedAlways = true;
    // Far more than the price of 8000, so a refusal can only come from the lock.
    SetMoney(50000);
    Load();
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/Next", 20);
    EXPECT_FALSE(Active("Canvas/Choice/BuyOffer"));
    EXPECT_TRUE(Active("Canvas/Choice/LockedMark"));
    EXPECT_EQ(Text("Canvas/Choice/CarStatus"), "Locked");
    // Even a press that reaches the offer's handler charges nothing.
    ui->buyButton->OnClick();
    // Both handlers are called directly, since the button is hidden and could not be pressed. The
    // lock therefore has to be checked in the handler as well as in the display.
    ui->buyButton->OnConfirm();
    EXPECT_EQ(Money(), 50000);
    CarSettings::Instance()->cars[1].lockedAlways = false;
}

TEST_F(GarageControllerTest, AnAdCarIsUnlockedByAWatchedVideoAndNeverBoughtForNothing) {
    AdsManager& ads = Ads();
    (void)ads;
    Load();
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/Previous", 20);
    Press("Canvas/Choice/BuyOffer/Buy", 5);
    // The press starts the video and neither charges nor unlocks; the car is released only when
    // the ad has finished.
    EXPECT_EQ(Money(), 5000);
    EXPECT_TRUE(CarSettings::FindCarById("police")->Locked());
    // Stops the test here if no ad is showing, since the next step needs one to finish.
    ASSERT_NE(adsdk::CurrentAd(), nullptr);
    FinishAd();
    EXPECT_FALSE(CarSettings::FindCarById("police")->Locked());
    EXPECT_EQ(GameData::ChosenCar().value_or(""), "police");
    EXPECT_TRUE(Active("Canvas/Choice/TuneButton"));
    EXPECT_EQ(Money(), 5000);
}

TEST_F(GarageControllerTest, AChosenCarThatIsMissingOrNotOwnedFallsBackToTheFirstOwnedCar) {
    for (const char* stored : {"gone", "coupe", ""}) {
        SCOPED_TRACE(stored);
        // Each round starts the game data anew and loads the scene again, because the stored
        // choice is checked while the garage starts.
        GameData::Init();
        GameData::SetChosenCar(stored);
        Load();
        EXPECT_EQ(garage->CurrentCar(), 0);
        // The stored choice is corrected too, not just the car on display, so later readers do not
        // meet the bad id again.
        EXPECT_EQ(GameData::ChosenCar().value_or(""), "hatch");
        EXPECT_TRUE(garage->cars[0]->activeSelf());
    }
}

TEST_F(GarageControllerTest, LeavingTheCarChoiceOnALockedCarShowsTheChosenCarAgain) {
    Load();
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/Next", 20);
    // Makes sure a locked car really is on display; otherwise leaving would have nothing to undo.
    ASSERT_EQ(garage->CurrentCar(), 1);
    Press("Canvas/Back", 20);
    EXPECT_EQ(garage->CurrentState(), State::Menu);
    EXPECT_EQ(garage->CurrentCar(), 0);
    EXPECT_TRUE(garage->cars[0]->activeSelf());
    EXPECT_FALSE(garage->cars[1]->activeSelf());
    EXPECT_FALSE(Active("Canvas/Choice/BuyOffer"));
}

TEST_F(GarageControllerTest, TheArrowsHoldOneListenerEachAndAreHiddenWhileTuning) {
    Load();
    ui->OnEndChoice();  // in the menu: nothing
    EXPECT_EQ(garage->CurrentState(), State::Menu);
    Press("Canvas/Lobby/CarButton");
    // Entering a second time must not add a second listener to each arrow, or one press would step
    // two cars.
    ui->OnCarChoice();  // from the car choice: back to the menu first, then in again
    EXPECT_EQ(ui->next->onClick.Count(), 1u);
    EXPECT_EQ(ui->previos->onClick.Count(), 1u);
    Press("Canvas/Choice/TuneButton", 20);
    EXPECT_EQ(garage->CurrentState(), State::Customization);
    // With the arrows hidden, the car cannot be changed under the tuning screen while its parts
    // are being edited.
    EXPECT_FALSE(Active("Canvas/Choice/Next"));
    EXPECT_FALSE(Active("Canvas/Choice/Previous"));
    ui->OnEndChoice();  // in customization: nothing
    EXPECT_EQ(garage->CurrentState(), State::Customization);
    Press("Canvas/Tuning/Home/Exit", 20);
    EXPECT_EQ(garage->CurrentState(), State::Garage);
    EXPECT_TRUE(Active("Canvas/Choice/Next"));
}

TEST_F(GarageControllerTest, TheSceneFramesEveryCategory) {
    Load();
    auto* positions = runtime->FindObjectOfType<CameraPositions>();
    ASSERT_TRUE(positions);
    for (int type = 0; type <= 13; ++type) {
        if (type == 11 || type == 12) continue;  // no characters or guns in this garage
        SCOPED_TRACE(type);
        // Has is asked first because the index operator falls back to the default framing, which
        // has a target of its own and would hide a missing category.
        EXPECT_TRUE(positions->Has(static_cast<CategoryType>(type)));
        EXPECT_TRUE((*positions)[static_cast<CategoryType>(type)].target);
    }
}

TEST_F(GarageControllerTest, ACarWithoutAGarageModelLeavesAGapThatSteppingSurvives) {
    auto settings = CarSettings::Instance();
    auto model = settings->cars[1].garageModel;
    // Cleared before Load, which places the models. The catalogue is shared, so the saved model is
    // put back at the end.
    settings->cars[1].garageModel = nullptr;
    Load();
    // The slot stays empty instead of being dropped, so the index of each later car still matches
    // the catalogue.
    EXPECT_FALSE(garage->cars[1]);
    EXPECT_EQ(garage->TuningOf(1), nullptr);
    Press("Canvas/Lobby/CarButton");
    Press("Canvas/Choice/Next", 5);
    // The gap can be stepped onto like a car, and the next press must move on from it without a
    // model to hide.
    EXPECT_EQ(garage->CurrentCar(), 1);
    Press("Canvas/Choice/Next", 5);
    EXPECT_EQ(garage->CurrentCar(), 2);
    EXPECT_TRUE(garage->cars[2]->activeSelf());
    settings->cars[1].garageModel = model;
}

}  // namespace

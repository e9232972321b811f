// The showroom scene: a fresh install's cars, buying and selecting, paging stops at the ends,
// colours and their stored locks, the two videos paying what they promise, and bad stored or
// authored indexes held to what exists.

#include "game/cars/garage_controller_new.h"

#include <gtest/gtest.h>

#include "engine/platform/analytics.h"
#include "engine/prefs/prefs.h"
#include "packages/arrayprefs/array_prefs.h"
#include "../garage/garage_support.h"

namespace {

class ShowroomTest : public camber::testing::GarageScene {
protected:
    void LoadShowroom() {
        ASSERT_TRUE(engine::SceneManager::LoadScene("Showroom"));
        runtime->RunFrames(3);
        showroom = runtime->FindObjectOfType<GarageControllerNew>();
        ASSERT_TRUE(showroom);
    }
    CarColor* Paint(int car) { return showroom->cars[static_cast<size_t>(car)]->GetComponent<CarColor>(); }
    bool LockIcon(int colour) { return Active("Canvas/Palette/Colour" + std::to_string(colour) + "/Lock"); }
    GarageControllerNew* showroom = nullptr;
};

TEST_F(ShowroomTest, AFreshInstallOwnsTwoCarsShowsTheFirstSelectedAndPagingStopsAtTheEnds) {
    LoadShowroom();
    EXPECT_EQ(engine::Prefs::GetInt("Car0", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("Car1", 0), 1);
    EXPECT_EQ(showroom->CurrentCarIndex(), 0);
    EXPECT_TRUE(Active("Canvas/Selected"));
    EXPECT_FALSE(Active("Canvas/Previous"));
    for (int i = 0; i < 3; ++i) Press("Canvas/Next", 1);
    EXPECT_EQ(showroom->CurrentCarIndex(), 3);
    EXPECT_FALSE(Active("Canvas/Next"));
    showroom->OnBtnNext();  // already at the last
    EXPECT_EQ(showroom->CurrentCarIndex(), 3);
}

TEST_F(ShowroomTest, BuyingWithExactlyThePriceOwnsAndSelectsTheCar) {
    SetMoney(9000);
    LoadShowroom();
    Press("Canvas/Next", 1);
    Press("Canvas/Next", 1);
    EXPECT_EQ(At("Canvas/Price")->GetComponent<engine::Text>()->text, "Price :   9000");
    Press("Canvas/Buy");
    EXPECT_EQ(Money(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Car2", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedCar", 0), 2);
    EXPECT_TRUE(Active("Canvas/Selected"));
}

TEST_F(ShowroomTest, TooLittleMoneyBuysNothing) {
    SetMoney(8999);
    LoadShowroom();
    showroom->OnBtnNext();
    showroom->OnBtnNext();
    showroom->OnBtnBuy();
    EXPECT_EQ(Money(), 8999);
    EXPECT_EQ(engine::Prefs::GetInt("Car2", 0), 0);
}

TEST_F(ShowroomTest, AFirstColourIsStoredAndUnlockedAndOtherColoursNeedTheVideo) {
    Ads();
    LoadShowroom();
    CarColor* paint = Paint(0);
    const int first = paint->ColorNum();
    EXPECT_EQ(engine::Prefs::GetInt(CarColor::ColorKey(0), -1), first);
    EXPECT_FALSE(LockIcon(first));
    const int other = (first + 1) % static_cast<int>(paint->color.size());
    EXPECT_TRUE(LockIcon(other));
    showroom->SetColor(other);
    EXPECT_TRUE(Active("Canvas/UnlockColour"));
    EXPECT_EQ(paint->ColorNum(), first);
    const int before = Money();
    Press("Canvas/UnlockColour/Watch");
    ASSERT_NE(adsdk::CurrentAd(), nullptr);
    FinishAd();
    // The colour video pays the colour, not coins.
    EXPECT_EQ(paint->ColorNum(), other);
    EXPECT_FALSE(paint->IsLocked(other));
    EXPECT_FALSE(LockIcon(other));
    EXPECT_EQ(Money(), before);
    // The free-coins video pays the coins.
    Press("Canvas/FreeCoins");
    FinishAd();
    EXPECT_EQ(Money(), before + 1000);
}

TEST_F(ShowroomTest, StoredAndAuthoredIndexesAreHeldToWhatExists) {
    engine::Prefs::SetInt("SelectedCar", 42);
    engine::Prefs::SetInt(CarColor::ColorKey(0), 99);
    // Flags for two colours of six: the rest read as locked.
    arrayprefs::ArrayPrefs::SetBoolArray(CarColor::LocksKey(0), {true, false});
    LoadShowroom();
    EXPECT_EQ(showroom->CurrentCarIndex(), 0);
    EXPECT_EQ(Paint(0)->ColorNum(), 0);
    EXPECT_TRUE(Paint(0)->IsLocked(5));
    EXPECT_FALSE(Paint(0)->IsLocked(1));
    // Prices shorter than the cars: the last car is not for sale.
    showroom->price.resize(3);
    for (int i = 0; i < 3; ++i) showroom->OnBtnNext();
    EXPECT_FALSE(Active("Canvas/Buy"));
    showroom->OnBtnBuy();
    EXPECT_EQ(engine::Prefs::GetInt("Car3", 0), 0);
    // An empty palette paints nothing: no colour is stored for it.
    showroom->OnBtnPrev();
    engine::Prefs::DeleteKey(CarColor::ColorKey(2));
    Paint(2)->color.clear();
    showroom->SetColor(0);
    Paint(2)->SetColor(3);
    EXPECT_FALSE(engine::Prefs::HasKey(CarColor::ColorKey(2)));
    EXPECT_FALSE(Active("Canvas/UnlockColour"));
}

}  // namespace

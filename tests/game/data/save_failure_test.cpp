// Saving progress on a disk that fills up, with a real store file in a temporary folder reached
// through the failing file system: the facade's saves, the unreadable "Save" text that must not
// be overwritten unkept, and purchases, which pay and unlock as one change.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/fault_vfs.h"
#include "engine/prefs/prefs.h"
#include "game/data/game_data.h"
#include "game/data/player_money_new.h"
#include "game/data/purchase_manager.h"
#include "game/tuning/buyable_item.h"
#include "support/temp_folder.h"

namespace {

using engine::FaultVfs;
using engine::Prefs;
namespace fs = std::filesystem;

constexpr const char* UNREADABLE = "{\"integers\":[{\"key\":\"k\",\"value\":";

class SaveFailures : public ::testing::Test {
protected:
    void SetUp() override {
        FaultVfs::Register();
        engine::ProcessState::SimulateRelaunch();
        ASSERT_TRUE(Prefs::Open(File(), FaultVfs::NAME));
    }
    void TearDown() override {
        FaultVfs::FreeDisk();
        Prefs::SetWriteFailureHandler(nullptr);
        Prefs::Close();
        engine::ProcessState::SimulateRelaunch();
    }
    fs::path File() const { return folder / Prefs::FILE_NAME; }
    // A new launch on the same file, with the disk free again.
    void Relaunch() {
        FaultVfs::FreeDisk();
        engine::ProcessState::SimulateRelaunch();
        ASSERT_TRUE(Prefs::Open(File()));
    }
    camber_test::TempFolder folder;
};

TEST_F(SaveFailures, AFailedSaveIsReportedAndWrittenByTheNextSave) {
    std::vector<bool> diskFull;
    Prefs::SetWriteFailureHandler([&](const engine::PrefsWriteFailure& f) { diskFull.push_back(f.diskFull); });
    GameData::SetInt("first", 1);
    ASSERT_TRUE(GameData::Save());

    FaultVfs::FillDisk();
    engine::Log::Capture log;
    GameData::SetInt("second", 2);
    EXPECT_FALSE(GameData::Save());
    EXPECT_TRUE(GameData::LastSaveFailed());
    EXPECT_EQ(diskFull, std::vector<bool>{true});
    GameData::SetInt("third", 3);
    EXPECT_FALSE(GameData::Save());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "the reason is logged once";
    EXPECT_EQ(GameData::GetInt("second", 0), 2) << "the change stays in memory";

    FaultVfs::FreeDisk();
    EXPECT_TRUE(GameData::Save());
    EXPECT_FALSE(GameData::LastSaveFailed());
    Relaunch();
    EXPECT_EQ(GameData::GetInt("first", 0), 1);
    EXPECT_EQ(GameData::GetInt("second", 0), 2);
    EXPECT_EQ(GameData::GetInt("third", 0), 3);
}

TEST_F(SaveFailures, AnUnreadableSaveIsNeverOverwrittenBeforeItIsKept) {
    ASSERT_TRUE(Prefs::SetString("Save", UNREADABLE));
    FaultVfs::FillDisk();  // the copy to "Save.corrupt" cannot be written
    engine::Log::Capture log;
    GameData::Init();
    EXPECT_TRUE(log.Contains("cannot keep a copy"));
    EXPECT_FALSE(log.Contains("kept as"));
    GameData::SetInt("k", 5);
    FaultVfs::FreeDisk();
    FaultVfs::FailWritesAfter(0);
    EXPECT_FALSE(GameData::Save());  // still no room for the copy: the text stays
    FaultVfs::FreeDisk();
    EXPECT_EQ(Prefs::GetString("Save"), UNREADABLE);
    EXPECT_FALSE(Prefs::HasKey("Save.corrupt"));

    // With room again the copy is made first, then the store is saved.
    EXPECT_TRUE(GameData::Save());
    EXPECT_EQ(Prefs::GetString("Save.corrupt"), UNREADABLE);
    Relaunch();
    EXPECT_EQ(GameData::GetInt("k", 0), 5);
    EXPECT_EQ(Prefs::GetString("Save.corrupt"), UNREADABLE);
}

struct Car : IBuyableItem {
    int32_t Cost() const override { return 3000; }
    bool Locked() const override { return GameData::GetInt("car_available_x", -1) != 1; }
    ::LockType LockType() const override { return ::LockType::MONEY; }
    void Unlock() override {
        GameData::SetInt("car_available_x", 1);
        GameData::Save();
    }
};

TEST_F(SaveFailures, APurchaseIsPaidAndUnlockedTogetherOrNotAtAll) {
    struct Case {
        const char* name;
        int writesBeforeTheDiskFills;  // -1: room on the disk
        bool bought;
    };
    const Case cases[] = {
        {"room on the disk", -1, true},
        {"the disk is full", 0, false},
        {"the disk fills while the change is written", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        camber_test::TempFolder dir;
        engine::ProcessState::SimulateRelaunch();
        ASSERT_TRUE(Prefs::Open(dir / Prefs::FILE_NAME, FaultVfs::NAME));
        ASSERT_TRUE(Prefs::SetInt("Money", 5000));
        GameData::SetInt("garage_visits", 4);  // an earlier change, not saved yet
        engine::Runtime runtime;
        PurchaseManager* shop = runtime.scene().CreateObject("Shop")->AddComponent<PurchaseManager>();
        Car car;

        if (c.writesBeforeTheDiskFills >= 0) FaultVfs::FailWritesAfter(c.writesBeforeTheDiskFills);
        EXPECT_EQ(shop->BuyItem(car, false), c.bought);
        FaultVfs::FreeDisk();
        // Memory agrees with the disk: no car without its price, no price without the car.
        EXPECT_EQ(car.Locked(), !c.bought);
        EXPECT_EQ(PlayerMoneyNew::GetMoney(), c.bought ? 2000 : 5000);
        EXPECT_EQ(GameData::GetInt("garage_visits", 0), 4) << "changes made before the purchase stay";

        engine::ProcessState::SimulateRelaunch();
        ASSERT_TRUE(Prefs::Open(dir / Prefs::FILE_NAME));
        EXPECT_EQ(car.Locked(), !c.bought);
        EXPECT_EQ(PlayerMoneyNew::GetMoney(), c.bought ? 2000 : 5000);
        Prefs::Close();
    }
}

}  // namespace

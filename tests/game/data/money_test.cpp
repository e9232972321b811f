/*
 * Follows the player's money from the "Money" preference entry through PlayerMoneyNew, which
 * changes and displays it, to PurchaseManager, which checks it against an item's cost, takes the
 * price and unlocks the item. Shop() puts both components on one label object and wires them to a
 * panel. The tests often set the balance straight through Prefs, which bypasses the label, and
 * read it back with GetMoney. One test also covers the rule that a single PurchaseManager is
 * current at a time.
 */
#include "game/data/player_money_new.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/data/purchase_manager.h"
#include "game/tuning/buyable_item.h"

namespace {

// Item whose answers the test sets. Unlock only counts and leaves locked as it is, so a second
// call for one purchase would show up as 2.
struct TestItem : IBuyableItem {
    int32_t cost = 0;
    bool locked = true;
    int unlocks = 0;
    int32_t Cost() const override { return cost; }
    bool Locked() const override { return locked; }
    ::LockType LockType() const override { return ::LockType::MONEY; }
    void Unlock() override { ++unlocks; }
};

class Money : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ProcessState::SimulateRelaunch();
        engine::Prefs::OpenInMemory();
    }
    // The runtime member is destroyed after this, so the scene's components go away when
    // preferences are already closed.
    void TearDown() override {
        engine::Prefs::Close();
        engine::ProcessState::SimulateRelaunch();
    }

    // A shop scene: the money label with its purchase manager, and a shop panel.
    PurchaseManager& Shop(engine::CanvasGroup** panel = nullptr) {
        engine::SceneObject* label = runtime.scene().CreateObject("Money");
        text = label->AddComponent<engine::Text>();
        money = label->AddComponent<PlayerMoneyNew>();
        engine::CanvasGroup* group = runtime.scene().CreateObject("ShopPanel")->AddComponent<engine::CanvasGroup>();
        if (panel) *panel = group;
        label->SetActive(false);  // author the fields before the manager wakes
        auto* purchases = label->AddComponent<PurchaseManager>();
        purchases->money = money;
        purchases->shop = group;
        // The manager wakes here and closes the panel that shop points to, so both fields have to
        // be set by now.
        label->SetActive(true);
        return *purchases;
    }

    engine::Runtime runtime;
    engine::Text* text = nullptr;
    PlayerMoneyNew* money = nullptr;
};

TEST_F(Money, AbsentMoneyReadsAsFiveThousandAndTheLabelFollowsIt) {
    Shop();
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 5000);
    // The label gets its first text during a frame. The later AddMoney calls update it at once,
    // with no frame in between.
    runtime.RunFrame();
    EXPECT_EQ(text->text, "5000");  // first frame
    money->AddMoney(100);
    EXPECT_EQ(engine::Prefs::GetInt("Money"), 5100);
    EXPECT_EQ(text->text, "5100");
    money->AddMoney(-6000);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), -900);  // no lower bound

    // The sum is held to the 32-bit range instead of wrapping round.
    engine::Prefs::SetInt("Money", std::numeric_limits<int32_t>::max() - 10);
    // The balance is 10 below the maximum, so adding 100 would pass it by 90; the result stays at
    // the maximum.
    money->AddMoney(100);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), std::numeric_limits<int32_t>::max());
}

TEST_F(Money, BuyingPaysOnlyForLockedItemsThatAreAffordable) {
    // bought is what BuyItem returns. It is also true for an item that was not locked, although
    // nothing is paid and Unlock is not called.
    struct Case {
        int32_t money, cost;
        bool locked, openShop;
        bool bought;
        int32_t moneyAfter;
        bool shopOpen;
    };
    const Case cases[] = {
        {5000, 3000, false, true, true, 5000, false},   // not locked: nothing to pay
        {3000, 3000, true, false, true, 0, false},      // exactly affordable
        {2999, 3000, true, false, false, 2999, false},  // one coin short
        {2999, 3000, true, true, false, 2999, true},    // ... and the shop opens when asked
    };
    engine::CanvasGroup* panel = nullptr;
    PurchaseManager& purchases = Shop(&panel);
    for (const Case& c : cases) {
        engine::Prefs::SetInt("Money", c.money);
        // Closes whatever an earlier row left open, so shopOpen depends on this row alone.
        purchases.CloseShop();
        TestItem item;
        item.cost = c.cost;
        item.locked = c.locked;
        EXPECT_EQ(purchases.BuyItem(item, c.openShop), c.bought) << c.money << " for " << c.cost;
        EXPECT_EQ(PlayerMoneyNew::GetMoney(), c.moneyAfter);
        EXPECT_EQ(item.unlocks, c.bought && c.locked ? 1 : 0);
        // An open shop is visible, interactable and catches clicks. With any one of the three
        // missing it counts as closed.
        EXPECT_EQ(panel->alpha == 1.0f && panel->interactable && panel->blocksRaycasts, c.shopOpen);
    }
    // Only the second row paid, taking 3000 - 3000 = 0. Later rows set 2999 through Prefs and
    // their purchases were refused, so nothing refreshed the label.
    EXPECT_EQ(text->text, "0");
}

TEST_F(Money, ASecondPurchaseManagerLeavesButClosesItsOwnShop) {
    engine::CanvasGroup* firstPanel = nullptr;
    PurchaseManager& first = Shop(&firstPanel);
    EXPECT_EQ(firstPanel->alpha, 0.0f);  // every shop starts closed
    EXPECT_EQ(PurchaseManager::Instance(), &first);

    engine::SceneObject* other = runtime.scene().CreateObject("Other");
    engine::CanvasGroup* otherPanel = other->AddComponent<engine::CanvasGroup>();
    other->SetActive(false);
    // Held by Ref because activation below destroys this component: the Ref then tests false,
    // where a raw pointer would dangle.
    engine::Ref<PurchaseManager> second = other->AddComponent<PurchaseManager>();
    second->shop = otherPanel;
    other->SetActive(true);
    EXPECT_FALSE(second);
    EXPECT_EQ(otherPanel->alpha, 0.0f);
    EXPECT_FALSE(otherPanel->blocksRaycasts);
    EXPECT_EQ(PurchaseManager::Instance(), &first);

    // Gone with its scene, the instance stops counting.
    runtime.LoadScene(std::make_unique<engine::Scene>("Next"));
    EXPECT_EQ(PurchaseManager::Instance(), nullptr);
}

TEST_F(Money, FreeCoinsAndShopPurchasesChangeTheMoney) {
    engine::CanvasGroup* panel = nullptr;
    PurchaseManager& purchases = Shop(&panel);
    // The reward is 1000 coins on top of the initial 5000.
    purchases.Reward();
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 6000);
    purchases.OnBtnFreeCoinsOk();  // no ad manager: nothing happens
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 6000);

    purchases.OpenShop();
    // Buying money adds the amount, 6000 + 2500 = 8500, and also closes the shop opened just
    // before.
    money->BuyMoney(2500);
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 8500);
    EXPECT_EQ(panel->alpha, 0.0f);

    // Without a display the price is still taken from the stored money.
    purchases.money = nullptr;
    TestItem item;
    item.cost = 500;
    EXPECT_TRUE(purchases.BuyItem(item, false));
    EXPECT_EQ(PlayerMoneyNew::GetMoney(), 8000);
}

}  // namespace

#pragma once
// PurchaseManager: spends the player's money on buyable items (cars, tuning options), opens and
// closes the shop panel, and pays the free-coins reward of a rewarded video.
//
// One per scene: the first one created registers as Instance; a later one created while it is
// alive destroys itself. Either way each closes its own shop panel when created, so every shop
// starts closed. An instance destroyed with its scene stops counting.

#include <cstdint>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "game/data/player_money_new.h"
#include "game/data/buyable_item.h"

class PurchaseManager : public engine::Component {
public:
    PurchaseManager() = default;
    PurchaseManager(const PurchaseManager&) = default;
    ~PurchaseManager() override;

    // The registered instance, or nullptr when none is alive.
    static PurchaseManager* Instance();

    engine::Ref<PlayerMoneyNew> money;   // the display through which money changes
    engine::Ref<engine::CanvasGroup> shop;
    int32_t freeMoney = 1000;            // the free-coins reward

    template <class F> void Fields(F&& f) {
        f("money", money);
        f("shop", shop);
        f("freeMoney", freeMoney);
    }

    void Awake() override;

    // True when the item is free of locks or was paid for (then unlocked). With too little
    // money nothing is spent, the shop opens when openShop, and the answer is false. The price
    // and the unlock are stored in one PrefsTransaction (joining the caller's, when one is open);
    // when it cannot be stored, nothing is bought and the answer is false.
    bool BuyItem(IBuyableItem& item, bool openShop);
    // The same, with what unlocking means given by the caller (a tuning option is recorded on
    // its car) in place of item.Unlock(). Paying and unlocking happen here together: this is the
    // one place a purchase writes, so the two writes can be made one.
    bool BuyItem(IBuyableItem& item, bool openShop, const std::function<void()>& unlock);
    void OpenShop();
    void CloseShop();
    // Asks the ad manager, when there is one, for a rewarded video paying the free coins.
    void OnBtnFreeCoinsOk();
    // How OnBtnFreeCoinsOk reaches the ad manager, which sits above this folder: it installs a
    // function showing a rewarded video of a reward kind (from a static initialiser).
    using RewardedVideo = void (*)(int rewardKind);
    static void SetRewardedVideo(RewardedVideo show);
    // The free-coins reward: freeMoney added to the money.
    void Reward();
};

#include "game/data/purchase_manager.h"

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/core/runtime.h"
#include "engine/prefs/prefs.h"

ENGINE_COMPONENT(PurchaseManager);
ENGINE_BIND_METHOD(PurchaseManager, OpenShop);
ENGINE_BIND_METHOD(PurchaseManager, CloseShop);
ENGINE_BIND_METHOD(PurchaseManager, OnBtnFreeCoinsOk);
ENGINE_BIND_METHOD(PurchaseManager, Reward);

namespace {
constexpr const char* LOG = "data";

engine::Ref<PurchaseManager>& Registered() {
    static engine::Ref<PurchaseManager> instance;
    return instance;
}

const engine::ProcessState::Registration relaunch{[] { Registered().Reset(); }};

// Constant-initialised, so an installation from another file's static initialiser stays.
PurchaseManager::RewardedVideo rewardedVideo = nullptr;

// Reward kind of the free-coins video.
constexpr int FREE_COINS_REWARD = 0;

}  // namespace

PurchaseManager::~PurchaseManager() = default;

PurchaseManager* PurchaseManager::Instance() { return Registered().Get(); }

void PurchaseManager::Awake() {
    if (Registered() && Registered().Get() != this) engine::Destroy(this);
    else Registered() = engine::Ref<PurchaseManager>(this);
    CloseShop();
}

bool PurchaseManager::BuyItem(IBuyableItem& item, bool openShop) {
    return BuyItem(item, openShop, [&item] { item.Unlock(); });
}

bool PurchaseManager::BuyItem(IBuyableItem& item, bool openShop, const std::function<void()>& unlock) {
    if (!item.Locked()) return true;
    if (PlayerMoneyNew::GetMoney() < item.Cost()) {
        if (openShop) OpenShop();
        return false;
    }
    // The price and the unlock are one change: a crash or a full disk never leaves the money
    // spent without the item, or the item without its price.
    engine::PrefsTransaction purchase;
    if (money) {
        money->AddMoney(-item.Cost());
    } else {
        // Without a display the price is still paid: the money entry is the truth.
        engine::Log::Warning(LOG, "No money display set; paying without one");
        PlayerMoneyNew::AddToStoredMoney(-item.Cost());
    }
    if (unlock) unlock();
    if (!purchase.Commit()) {
        engine::Log::Error(LOG, "The purchase could not be stored; nothing was bought");
        if (money) money->Refresh();
        return false;
    }
    return true;
}

void PurchaseManager::OpenShop() {
    if (!shop) return;
    shop->alpha = 1.0f;
    shop->interactable = true;
    shop->blocksRaycasts = true;
}

void PurchaseManager::CloseShop() {
    if (!shop) return;
    shop->alpha = 0.0f;
    shop->interactable = false;
    shop->blocksRaycasts = false;
}

void PurchaseManager::SetRewardedVideo(RewardedVideo show) { rewardedVideo = show; }

void PurchaseManager::OnBtnFreeCoinsOk() {
    if (rewardedVideo) rewardedVideo(FREE_COINS_REWARD);
}

void PurchaseManager::Reward() {
    if (money) {
        money->AddMoney(freeMoney);
    } else {
        engine::Log::Warning(LOG, "No money display set; paying the free coins without one");
        PlayerMoneyNew::AddToStoredMoney(freeMoney);
    }
}

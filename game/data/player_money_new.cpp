/*
 * Keeps the player's money in a preference entry and nowhere else: GetMoney reads it anew,
 * AddToStoredMoney writes it, and Refresh copies it into the text. Since the component holds no
 * amount of its own, PurchaseManager can roll back a failed purchase and call Refresh to show the
 * right sum again.
 */
#include "game/data/player_money_new.h"

#include <limits>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/prefs.h"
#include "engine/render/text_display.h"
#include "engine/ui/text.h"

ENGINE_COMPONENT(PlayerMoneyNew);
ENGINE_BIND_METHOD(PlayerMoneyNew, AddMoney);
ENGINE_BIND_METHOD(PlayerMoneyNew, Refresh);
ENGINE_BIND_METHOD(PlayerMoneyNew, BuyMoney);

PlayerMoneyNew::~PlayerMoneyNew() = default;

int32_t PlayerMoneyNew::GetMoney() { return engine::Prefs::GetInt(MONEY_KEY, DEFAULT_MONEY); }

void PlayerMoneyNew::AddMoney(int32_t amount) {
    AddToStoredMoney(amount);
    Refresh();
}

bool PlayerMoneyNew::AddToStoredMoney(int32_t amount) {
    // The addition is done in 64 bits so that it cannot overflow before the limits are applied:
    // 2147483000 stored plus 1000 gives 2147484000, which is stored as 2147483647.
    int64_t sum = int64_t{amount} + GetMoney();
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (sum < lowest) sum = lowest;
    if (sum > highest) sum = highest;
    return engine::Prefs::SetInt(MONEY_KEY, static_cast<int32_t>(sum));
}

void PlayerMoneyNew::Refresh() {
    const std::string text = std::to_string(GetMoney());
    // A UI label or a text in the scene, whichever the object carries.
    if (auto* label = GetComponent<engine::Text>()) label->text = text;
    if (auto* display = GetComponent<engine::TextDisplay>()) display->text = text;
}

void PlayerMoneyNew::BuyMoney(int32_t amount) {
    AddMoney(amount);
    // By name: purchases use the money, so the money does not include them.
    if (auto* purchases = engine::ComponentRegistry::GetComponent(gameObject(), "PurchaseManager"))
        engine::ComponentRegistry::CallMethod(*purchases, "CloseShop");
}

void PlayerMoneyNew::Start() { Refresh(); }

#pragma once
// PlayerMoneyNew: the player's in-game money, one integer preference entry "Money" (5000 when
// absent), and its display: the text on the same object shows the amount.

#include <cstdint>

#include "engine/core/component.h"

class PlayerMoneyNew : public engine::Component {
public:
    static constexpr const char* MONEY_KEY = "Money";
    static constexpr int32_t DEFAULT_MONEY = 5000;

    PlayerMoneyNew() = default;
    PlayerMoneyNew(const PlayerMoneyNew&) = default;
    ~PlayerMoneyNew() override;

    // The money as stored; every reader uses the same default.
    static int32_t GetMoney();
    // Adds to the stored money without a display (the same sum rule as AddMoney); false when
    // the sum could not be stored.
    static bool AddToStoredMoney(int32_t amount);

    // Stores amount + GetMoney() (a negative amount spends), then Refresh(). The sum is held
    // to the 32-bit range instead of wrapping, so a large payout never turns into a debt.
    void AddMoney(int32_t amount);
    // Shows GetMoney() in the object's text, when it has one.
    void Refresh();
    // AddMoney(amount), then closes the shop of the purchase manager on this object. Bound to
    // the shop panel's controls.
    void BuyMoney(int32_t amount);

    void Start() override;

    template <class F> void Fields(F&&) {}
};

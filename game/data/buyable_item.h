#pragma once
// Lock kinds and the contract of anything the player can buy or unlock: tuning options and
// catalogue cars. The purchase manager works on this contract only.

#include <cstdint>

// How an item is locked. The values are stored in content and saved data: never renumber.
enum class LockType : int32_t {
    NONE = 0,      // free, always unlocked
    MONEY = 1,     // bought with in-game money at the item's Cost
    AD = 3,        // unlocked by watching a rewarded video
    MISSION = 4,   // locked; nothing in the game grants it
    SOCIAL = 5,    // locked; nothing in the game grants it
};

class IBuyableItem {
public:
    virtual ~IBuyableItem() = default;

    // Price in in-game money.
    virtual int32_t Cost() const = 0;
    virtual bool Locked() const = 0;
    // The member shares its name with the enum, so the enum is named from the global scope.
    virtual ::LockType LockType() const = 0;
    virtual void Unlock() = 0;

protected:
    IBuyableItem() = default;
    IBuyableItem(const IBuyableItem&) = default;
    IBuyableItem& operator=(const IBuyableItem&) = default;
};

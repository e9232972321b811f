#pragma once
// The contract of something a selection button shows and identifies (a catalogue car, a body
// material).

#include <memory>
#include <string>

#include "engine/render/sprite.h"

template <class T>
class ISelectableItem {
public:
    virtual ~ISelectableItem() = default;

    virtual T ID() const = 0;
    virtual std::string Name() const = 0;
    // The picture on the button; may be none.
    virtual std::shared_ptr<engine::Sprite> Sprite() const = 0;

protected:
    ISelectableItem() = default;
    ISelectableItem(const ISelectableItem&) = default;
    ISelectableItem& operator=(const ISelectableItem&) = default;
};

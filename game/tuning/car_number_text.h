#pragma once
// Shows the number-plate text on the engine::TextDisplay of the same object.

#include <string>

#include "engine/core/component.h"

class CarNumberText : public engine::Component {
public:
    template <class F> void Fields(F&&) {}

    // Sets the display's text; without a display on the object it logs and does nothing.
    void UpdateNumber(const std::string& number);
};

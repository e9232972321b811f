#pragma once
// Text: a label drawn in its rect with the system font.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
public:
    // Where the text sits in its rect.
    enum class Alignment {
        UpperLeft = 0, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight,
    };

    Text() = default;
    Text(const Text&) = default;
    ~Text() override;

    std::string text;
    int fontSize = 14;  // pixels at the canvas's reference resolution
    Alignment alignment = Alignment::UpperLeft;

    template <class F> void Fields(F&& f) {
        f("text", text);
        f("color", color);
        f("fontSize", fontSize);
        f("alignment", alignment);
        f("raycastTarget", raycastTarget);
    }
};

}  // namespace engine

#pragma once
// TextDisplay: a line of text shown in the 3D scene (a number plate, a sign), drawn by the
// renderer with the system font.

#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

class TextDisplay : public Component {
public:
    TextDisplay() = default;
    TextDisplay(const TextDisplay&) = default;
    // Out of line, with the type's registration, so that using the type links the registration.
    ~TextDisplay() override;
    std::string text;
    Color color = Color::White();
    // Glyph height in pixels of the font atlas; the object's scale sets the size in the world.
    int fontSize = 32;

    template <class F> void Fields(F&& f) {
        f("text", text);
        f("color", color);
        f("fontSize", fontSize);
    }
};

}  // namespace engine

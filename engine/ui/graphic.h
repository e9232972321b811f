#pragma once
// Graphic: the base of what the UI draws (Image, Text). It is drawn in its object's
// RectTransform, and it catches pointers when raycastTarget is set.
//
// The drawn colour is color × tintColor, with the alpha of the canvas groups above multiplied
// in. color belongs to the content and the game; tintColor belongs to a control (Button, Toggle,
// ...) whose target graphic this is, so a control's pressed or disabled look never overwrites a
// colour the game has set.

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/rect.h"

namespace engine {

class Graphic : public Component {
public:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    ~Graphic() override;

    Color color = Color::White();
    bool raycastTarget = true;
    Color tintColor = Color::White();  // set by the control that targets this graphic; not saved

    // The rect in screen pixels.
    Rect GetWorldRect() const;
    // color × tintColor, alpha times the canvas groups' alpha.
    Color DisplayColor() const;
};

}  // namespace engine

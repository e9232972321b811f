#pragma once
// A colour picker for the UI: a hue strip, a saturation/value square, an optional alpha strip,
// preset swatches and a preview of the current colour.
//
//   Picker (ColorPicker, RectTransform)
//     Hue      (Image, ColorPickerArea mode Hue)              drag along x: hue 0..1
//     Square   (Image, ColorPickerArea mode SaturationValue)  x: saturation, y: value
//     Alpha    (Image, ColorPickerArea mode Alpha)            optional, x: alpha
//     Preview  (Image)                                         shows the current colour
//     Swatch … (Button, Image, ColorSwatch)                   a tap picks the swatch's colour
//
// The picker draws the strips' and the square's pictures itself (generated textures), redrawing
// the square when the hue changes. CurrentColor() is the colour; SetCurrentColor sets it without
// raising onValueChanged, so opening a panel on the car's colour is not a change. Every change by
// the player raises onValueChanged with the new colour.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"

namespace colorpicker {

// Hue, saturation, value and alpha, each 0..1.
struct Hsva {
    float h = 0, s = 0, v = 1, a = 1;
};
Hsva ToHsva(engine::Color color);
engine::Color ToColor(const Hsva& hsva);

class ColorPickerArea;

class ColorPicker : public engine::Component {
public:
    ColorPicker() = default;
    ColorPicker(const ColorPicker&) = default;
    ~ColorPicker() override;

    engine::Ref<engine::Image> hueImage;
    engine::Ref<engine::Image> squareImage;
    engine::Ref<engine::Image> alphaImage;    // none: alpha is not offered and stays as set
    engine::Ref<engine::Image> preview;
    engine::Ref<engine::RectTransform> hueHandle;     // optional markers of the present choice
    engine::Ref<engine::RectTransform> squareHandle;
    engine::Ref<engine::RectTransform> alphaHandle;
    float minAlpha = 0.0f;  // the lowest alpha the alpha strip gives (glass never fully clear)

    template <class F> void Fields(F&& f) {
        f("hueImage", hueImage);
        f("squareImage", squareImage);
        f("alphaImage", alphaImage);
        f("preview", preview);
        f("hueHandle", hueHandle);
        f("squareHandle", squareHandle);
        f("alphaHandle", alphaHandle);
        f("minAlpha", minAlpha);
    }

    engine::Event<engine::Color> onValueChanged;

    engine::Color CurrentColor() const { return color_; }
    void SetCurrentColor(engine::Color color);
    // A change made by the player: stores the colour and raises onValueChanged.
    void PickColor(engine::Color color);
    // From an area: a position 0..1 in its rect.
    void PickHue(float hue);
    void PickSaturationValue(float saturation, float value);
    void PickAlpha(float alpha);
    const Hsva& hsva() const { return hsva_; }

    void Awake() override;

private:
    void Redraw();
    void RedrawSquare();
    void Notify();

    engine::Color color_ = engine::Color::White();
    Hsva hsva_;
    std::shared_ptr<engine::Texture> squareTexture_;
    float squareHue_ = -1;
};

// One touch area of the picker; the position of a touch or drag inside its rect picks.
class ColorPickerArea : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
public:
    enum class Mode { Hue = 0, SaturationValue = 1, Alpha = 2 };

    ColorPickerArea() = default;
    ColorPickerArea(const ColorPickerArea&) = default;
    ~ColorPickerArea() override;

    Mode mode = Mode::Hue;
    engine::Ref<ColorPicker> picker;  // none: the picker among the parents

    template <class F> void Fields(F&& f) {
        f("mode", mode);
        f("picker", picker);
    }

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    // Picks at a point 0..1 of the area (what a touch there picks).
    void PickAt(engine::Vector2 fraction);

private:
    void PickAtScreen(engine::Vector2 screen);
    ColorPicker* Picker();
};

// A preset colour: a tap on the button it sits on picks it.
class ColorSwatch : public engine::Component {
public:
    engine::Color color = engine::Color::White();
    engine::Ref<ColorPicker> picker;  // none: the picker among the parents

    template <class F> void Fields(F&& f) {
        f("color", color);
        f("picker", picker);
    }

    void Pick();
    void Awake() override;
};

}  // namespace colorpicker

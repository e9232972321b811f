/*
 * Lets the player choose a colour by hue strip, saturation and value square, alpha strip or preset
 * swatch. Pointer input on an area becomes a fraction from 0 to 1, which the area's mode sends to
 * one of the picker's Pick methods. The picker treats its HSVA value as the master copy: each
 * change updates that, derives the RGB colour from it, redraws and then notifies. Setting the
 * colour from code takes the same path without the notification.
 */
#include "packages/colorpicker/color_picker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/component_registry.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"

ENGINE_COMPONENT(colorpicker::ColorPicker);
ENGINE_COMPONENT(colorpicker::ColorPickerArea);
ENGINE_COMPONENT(colorpicker::ColorSwatch);
ENGINE_BIND_METHOD(colorpicker::ColorSwatch, Pick);

namespace colorpicker {
namespace {

constexpr int STRIP_WIDTH = 128;
constexpr int SQUARE_SIZE = 64;

// NaN and both infinities become 0, so a broken input cannot spread into the colour or the handle
// positions.
float Finite01(float v) { return std::isfinite(v) ? engine::Mathf::Clamp01(v) : 0.0f; }

// Both anchors on one point with no offset put the handle at that fraction of its parent, whatever
// the parent's size.
void PlaceHandle(const engine::Ref<engine::RectTransform>& handle, engine::Vector2 fraction) {
    if (!handle) return;
    handle->anchorMin = fraction;
    handle->anchorMax = fraction;
    handle->anchoredPosition = {};
}

std::shared_ptr<engine::Sprite> SpriteOf(std::shared_ptr<engine::Texture> texture) {
    texture->wrap = engine::TextureWrap::Clamp;
    return engine::Sprite::FromTexture(std::move(texture));
}

}  // namespace

// All results lie in 0 to 1, with hue as a fraction of the full circle. Channels above 1 are
// clipped first, so brightness beyond that is lost.
Hsva ToHsva(engine::Color c) {
    const float r = Finite01(c.r), g = Finite01(c.g), b = Finite01(c.b);
    const float maxC = std::max({r, g, b});
    const float minC = std::min({r, g, b});
    const float delta = maxC - minC;
    Hsva out;
    out.v = maxC;
    out.s = maxC > 0 ? delta / maxC : 0;
    out.a = Finite01(c.a);
    if (delta <= 0) {
        out.h = 0;
    } else if (maxC == r) {
        // Red is largest, so the hue lies on either side of 0, and adding 6 before the remainder
        // keeps it positive. Orange (1, 0.5, 0) gives 6.5, then 0.5, then 0.083; (1, 0, 0.5) gives
        // 5.5, then 0.917.
        out.h = std::fmod((g - b) / delta + 6.0f, 6.0f) / 6.0f;
    } else if (maxC == g) {
        out.h = ((b - r) / delta + 2.0f) / 6.0f;
    } else {
        out.h = ((r - g) / delta + 4.0f) / 6.0f;
    }
    return out;
}

engine::Color ToColor(const Hsva& in) {
    // A hue of 1 is the same red as 0, so both ends of the hue strip match.
    const float h = Finite01(in.h) >= 1.0f ? 0.0f : Finite01(in.h);
    const float s = Finite01(in.s), v = Finite01(in.v);
    const float sector = h * 6.0f;
    const int i = static_cast<int>(std::floor(sector)) % 6;
    const float f = sector - std::floor(sector);
    // The falling, rising and lowest channel levels within a sector. Hue 0.083 with full
    // saturation and value is sector 0 with f = 0.5, so p = 0 and t = 0.5, which gives back orange
    // (1, 0.5, 0).
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r = v, g = t, b = p;
    switch (i) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
    }
    return {r, g, b, Finite01(in.a)};
}

ColorPicker::~ColorPicker() = default;

// Each image is optional, and its texture is built only when it is set. The square's texture is
// kept in a member because it is repainted as the hue changes; the two strips are painted once.
// Redraw comes last, as it needs the square's texture.
void ColorPicker::Awake() {
    if (hueImage) {
        auto texture = std::make_shared<engine::Texture>("ColorPickerHue", STRIP_WIDTH, 1);
        for (int x = 0; x < STRIP_WIDTH; ++x)
            texture->SetPixel(x, 0, ToColor({static_cast<float>(x) / (STRIP_WIDTH - 1), 1, 1, 1}));
        hueImage->sprite = SpriteOf(texture);
        hueImage->color = engine::Color::White();
    }
    if (alphaImage) {
        // Stays white with rising alpha, because Redraw tints the image with the current colour.
        auto texture = engine::Texture::Gradient("ColorPickerAlpha", STRIP_WIDTH, 1, {1, 1, 1, 0}, {1, 1, 1, 1}, false);
        alphaImage->sprite = SpriteOf(texture);
    }
    if (squareImage) {
        squareTexture_ = std::make_shared<engine::Texture>("ColorPickerSquare", SQUARE_SIZE, SQUARE_SIZE);
        squareImage->sprite = SpriteOf(squareTexture_);
        squareImage->color = engine::Color::White();
    }
    Redraw();
}

void ColorPicker::SetCurrentColor(engine::Color color) {
    color_ = color;
    // A grey keeps the hue the player had, so the square does not jump back to red.
    const float hue = hsva_.h;
    hsva_ = ToHsva(color);
    // Black has zero saturation too, so it also keeps the old hue. The restored hue does not alter
    // the colour, since at zero saturation all three channels equal the value.
    if (hsva_.s <= 0) hsva_.h = hue;
    color_ = ToColor(hsva_);
    Redraw();
}

void ColorPicker::PickColor(engine::Color color) {
    SetCurrentColor(color);
    Notify();
}

// Works from the stored HSVA and not from the RGB colour, so saturation survives even while the
// value is 0 and the colour is plain black.
void ColorPicker::PickHue(float hue) {
    hsva_.h = Finite01(hue);
    color_ = ToColor(hsva_);
    Redraw();
    Notify();
}

void ColorPicker::PickSaturationValue(float saturation, float value) {
    hsva_.s = Finite01(saturation);
    hsva_.v = Finite01(value);
    color_ = ToColor(hsva_);
    Redraw();
    Notify();
}

void ColorPicker::PickAlpha(float alpha) {
    // With minAlpha at 0.2, a pick at 0.05 gives 0.2. Limiting minAlpha to 0..1 first keeps the
    // lower bound from passing the upper one.
    hsva_.a = engine::Mathf::Clamp(Finite01(alpha), Finite01(minAlpha), 1.0f);
    color_ = ToColor(hsva_);
    Redraw();
    Notify();
}

void ColorPicker::Notify() { onValueChanged.Invoke(color_); }

void ColorPicker::Redraw() {
    if (preview) preview->color = color_;
    // Alpha is fixed at 1 here so that the strip's own gradient alone sets its transparency.
    if (alphaImage) alphaImage->color = {color_.r, color_.g, color_.b, 1};
    PlaceHandle(hueHandle, {hsva_.h, 0.5f});
    PlaceHandle(squareHandle, {hsva_.s, hsva_.v});
    PlaceHandle(alphaHandle, {hsva_.a, 0.5f});
    RedrawSquare();
}

void ColorPicker::RedrawSquare() {
    // Only the hue changes the square's picture, so moving the other handles skips repainting its
    // 4096 pixels. Before Awake there is no texture and the hue is not recorded, which leaves the
    // first painting to Awake.
    if (!squareTexture_ || squareHue_ == hsva_.h) return;
    squareHue_ = hsva_.h;
    // Rows are value (bottom black), columns saturation (left white-to-grey).
    for (int y = 0; y < SQUARE_SIZE; ++y)
        for (int x = 0; x < SQUARE_SIZE; ++x)
            squareTexture_->SetPixel(x, y,
                                     ToColor({hsva_.h, static_cast<float>(x) / (SQUARE_SIZE - 1),
                                              static_cast<float>(y) / (SQUARE_SIZE - 1), 1}));
}

ColorPickerArea::~ColorPickerArea() = default;

ColorPicker* ColorPickerArea::Picker() {
    if (!picker) {
        if (auto* found = GetComponentInParent<ColorPicker>(true)) picker = engine::Ref<ColorPicker>(found);
    }
    return picker.Get();
}

void ColorPickerArea::OnPointerDown(engine::PointerEventData& data) { PickAtScreen(data.position); }
void ColorPickerArea::OnDrag(engine::PointerEventData& data) { PickAtScreen(data.position); }

// Turns a screen point into a fraction of the rectangle: with left edge 100 and width 200, x = 150
// gives 0.25. An empty rectangle is skipped, as it would divide by zero.
void ColorPickerArea::PickAtScreen(engine::Vector2 screen) {
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Rect r = rect->GetWorldRect();
    if (r.width <= 0 || r.height <= 0) return;
    PickAt({(screen.x - r.x) / r.width, (screen.y - r.y) / r.height});
}

void ColorPickerArea::PickAt(engine::Vector2 fraction) {
    ColorPicker* p = Picker();
    if (!p) return;
    // A drag past the edge stays on the edge: 1.3 becomes 1 and -0.2 becomes 0.
    const float fx = Finite01(fraction.x), fy = Finite01(fraction.y);
    switch (mode) {
        case Mode::Hue: p->PickHue(fx); break;
        case Mode::SaturationValue: p->PickSaturationValue(fx, fy); break;
        case Mode::Alpha: p->PickAlpha(fx); break;
    }
}

void ColorSwatch::Awake() {
    if (auto* image = GetComponent<engine::Image>()) image->color = color;
    // The button is optional, since Pick can also be called directly. The handler holds a Ref and
    // tests it, so a click after the swatch is gone does nothing.
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add([self = engine::Ref<ColorSwatch>(this)] {
            if (self) self->Pick();
        });
}

void ColorSwatch::Pick() {
    if (!picker) {
        if (auto* found = GetComponentInParent<ColorPicker>(true)) picker = engine::Ref<ColorPicker>(found);
    }
    if (!picker) return;
    // A swatch keeps the alpha the picker offers (glass stays see-through).
    engine::Color c = color;
    // Without an alpha strip the player could not change the alpha, so the swatch's own value is
    // used.
    if (picker->alphaImage) c.a = picker->CurrentColor().a;
    picker->PickColor(c);
}

}  // namespace colorpicker

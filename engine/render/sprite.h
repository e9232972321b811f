#pragma once
// A sprite: a rectangle of a texture, with a pivot, drawn by the UI and by billboards.

#include <memory>
#include <string>

#include "engine/math/vector.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite {
public:
    // rect in pixels of the texture (clipped to it); pivot as a fraction of the rect (0.5, 0.5 is
    // the centre).
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f});

    // A sprite over the whole texture, centred pivot, named after the texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const Rect& rect() const { return rect_; }
    Vector2 pivot() const { return pivot_; }
    // The rect as texture coordinates (0..1), for the renderer.
    Rect uvRect() const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vector2 pivot_;
};

}  // namespace engine

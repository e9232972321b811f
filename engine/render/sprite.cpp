/*
 * Cuts a sprite's pixel rect to its texture once, at construction, and derives texture coordinates
 * from the stored rect on request.
 */
#include "engine/render/sprite.h"

#include <algorithm>

namespace engine {

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot)
    : name_(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {
    // Tests the member because the parameter has been moved from by now.
    if (texture_) {
        // Keep the rect inside the texture so the renderer never samples outside it.
        const float w = static_cast<float>(texture_->width());
        const float h = static_cast<float>(texture_->height());
        const float x0 = std::clamp(rect.x, 0.0f, w), y0 = std::clamp(rect.y, 0.0f, h);
        // The lower bound x0 keeps the width from going negative: on a 64 pixel wide texture, x 50
        // with width 30 becomes width 14, and x 80 gives width 0.
        const float x1 = std::clamp(rect.xMax(), x0, w), y1 = std::clamp(rect.yMax(), y0, h);
        rect_ = {x0, y0, x1 - x0, y1 - y0};
    }
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    const Rect whole{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Copied before the call below moves the texture pointer away.
    std::string name = texture->name();
    return std::make_shared<Sprite>(std::move(name), std::move(texture), whole);
}

Rect Sprite::uvRect() const {
    if (!texture_) return {0, 0, 1, 1};
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

}  // namespace engine

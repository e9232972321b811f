#pragma once
// WallUpdate: scrolls the main texture of a wall's material sideways, one texture width per
// second, keeping the offset within [-1, 0]. Frames of 0.1 s or longer are skipped, so a stall
// does not make the wall jump.

#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"

class WallUpdate : public engine::Component {
public:
    static constexpr float LONGEST_FRAME = 0.1f;  // seconds

    std::shared_ptr<engine::Material> wall;

    template <class F> void Fields(F&& f) { f("wall", wall); }

    WallUpdate() = default;
    WallUpdate(const WallUpdate&) = default;
    ~WallUpdate() override;

    void Start() override;
    void Update() override;

    float Offset() const { return f; }

private:
    float f = 0.0f;  // horizontal texture offset
};

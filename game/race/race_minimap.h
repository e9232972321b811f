#pragma once
// RaceMinimap: a small top-down map of the race in a corner of the race UI. It draws the route's
// waypoints as faint dots and every racer as a dot at its car's place, the player's in its own
// colour and on top. The map is fitted into the object's rect (its sizeDelta, less `padding` on
// every side) keeping the route's proportions, world +x to the right and +z up; it is the route's
// box, so a car off the route may sit at the map's edge or beyond it.
//
// Racers come from the spawner's racer list (the player first); dots are made for racers as they
// appear, and a racer whose car is gone loses its dot.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"
#include "game/race/spawn_points.h"

class RaceMinimap : public engine::Component {
public:
    engine::Ref<SpawnPoints> spawnPoints;
    engine::Color playerColor{1.0f, 0.85f, 0.2f, 1.0f};
    engine::Color rivalColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color routeColor{1.0f, 1.0f, 1.0f, 0.3f};
    float dotSize = 14.0f;       // racer dots, in the UI's units
    float routeDotSize = 5.0f;
    float padding = 10.0f;

    template <class F> void Fields(F&& f) {
        f("spawnPoints", spawnPoints);
        f("playerColor", playerColor);
        f("rivalColor", rivalColor);
        f("routeColor", routeColor);
        f("dotSize", dotSize);
        f("routeDotSize", routeDotSize);
        f("padding", padding);
    }

    RaceMinimap() = default;
    // The copy makes its own dots.
    RaceMinimap(const RaceMinimap& other);
    ~RaceMinimap() override;

    void Start() override;
    void LateUpdate() override;

    // Where a world point lands on the map: an anchored position from the map rect's centre.
    engine::Vector2 MapPoint(engine::Vector3 world) const;
    // The dot of a racer of the spawner's list (0 the player), or nullptr.
    engine::RectTransform* RacerDot(size_t racer) const;

private:
    void FitRoute();
    engine::RectTransform* MakeDot(const char* name, engine::Color color, float size);

    bool fitted = false;
    engine::Vector2 centre{};
    float scale = 1.0f;  // UI units per metre
    std::vector<engine::Ref<engine::RectTransform>> racerDots;  // by racer list index
};

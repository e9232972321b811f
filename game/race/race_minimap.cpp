/*
 * Fits the route's bounding box into the map rect once, then moves one dot per racer in
 * LateUpdate. FitRoute sets the scale and centre that MapPoint uses, so it has to succeed before
 * anything can be placed; until then LateUpdate returns at once. The dots are child objects of the
 * map, and racerDots runs parallel to the spawner's racer list.
 */
#include "game/race/race_minimap.h"

#include <algorithm>
#include <limits>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/race/waypoint_circuit.h"

namespace {
constexpr const char* LOG = "race";
}  // namespace

ENGINE_COMPONENT(RaceMinimap);

// The fit and the dot references are left at their defaults, so the copy's own Start measures the
// route and LateUpdate builds its dots.
RaceMinimap::RaceMinimap(const RaceMinimap& other)
    : engine::Component(other),
      spawnPoints(other.spawnPoints),
      playerColor(other.playerColor),
      rivalColor(other.rivalColor),
      routeColor(other.routeColor),
      dotSize(other.dotSize),
      routeDotSize(other.routeDotSize),
      padding(other.padding) {}

RaceMinimap::~RaceMinimap() = default;

void RaceMinimap::Start() { FitRoute(); }

void RaceMinimap::FitRoute() {
    WaypointCircuit* circuit = gameObject().scene().FindObjectOfType<WaypointCircuit>(true);
    const std::vector<engine::Transform*> points = circuit ? circuit->Waypoints() : std::vector<engine::Transform*>{};
    if (points.size() < 2) {
        engine::Log::WarningFormat(LOG, "{0}: no route to map; the minimap stays empty", name());
        return;
    }
    // The box starts inside out, so the first waypoint sets all four sides.
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const engine::Transform* p : points) {
        const engine::Vector3 w = p->position();
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minZ = std::min(minZ, w.z), maxZ = std::max(maxZ, w.z);
    }
    const auto* rect = GetComponent<engine::RectTransform>();
    const engine::Vector2 size = rect ? rect->sizeDelta : engine::Vector2{100, 100};
    // A span of at least 1 keeps a route that runs straight along one axis from dividing by zero.
    const float spanX = std::max(maxX - minX, 1.0f), spanZ = std::max(maxZ - minZ, 1.0f);
    // The tighter axis sets the scale for both. A 200 by 200 rect with padding 10 and a route of
    // 360 by 90 gives min(180 / 360, 180 / 90) = 0.5. Padding wider than the rect gives 0, not a
    // mirrored map.
    scale = std::max(0.0f, std::min((size.x - 2 * padding) / spanX, (size.y - 2 * padding) / spanZ));
    // The y member holds world z; MapPoint reads it that way.
    centre = {(minX + maxX) * 0.5f, (minZ + maxZ) * 0.5f};
    fitted = true;
    for (const engine::Transform* p : points)
        MakeDot("RouteDot", routeColor, routeDotSize)->anchoredPosition = MapPoint(p->position());
}

engine::Vector2 RaceMinimap::MapPoint(engine::Vector3 world) const {
    return {(world.x - centre.x) * scale, (world.z - centre.y) * scale};
}

engine::RectTransform* RaceMinimap::MakeDot(const char* dotName, engine::Color color, float size) {
    engine::SceneObject* dot = gameObject().scene().CreateObject(dotName, &gameObject());
    dot->SetLayer(gameObject().layer());
    auto* rect = dot->AddComponent<engine::RectTransform>();
    rect->sizeDelta = {size, size};
    auto* image = dot->AddComponent<engine::Image>();
    image->color = color;
    // The dots must not catch presses meant for the UI beneath them.
    image->raycastTarget = false;
    return rect;
}

engine::RectTransform* RaceMinimap::RacerDot(size_t racer) const {
    return racer < racerDots.size() ? racerDots[racer].Get() : nullptr;
}

void RaceMinimap::LateUpdate() {
    if (!fitted || !spawnPoints) return;
    const auto& racers = spawnPoints->rivalList;
    // Dots are made only when the list has outgrown racerDots, which also guarantees that the
    // index in the loop below is in range.
    if (racerDots.size() < racers.size()) {
        // Opponents first, so that the player's dot, made last, is drawn over theirs.
        std::vector<engine::Ref<engine::RectTransform>> made(racers.size());
        for (size_t i = racerDots.size(); i < racers.size(); ++i)
            if (i != 0) made[i] = engine::Ref<engine::RectTransform>(MakeDot("RacerDot", rivalColor, dotSize));
        if (racerDots.empty() && !racers.empty())
            made[0] = engine::Ref<engine::RectTransform>(MakeDot("PlayerDot", playerColor, dotSize));
        // Racers already on the map keep their dots; only the new indices got fresh ones.
        for (size_t i = 0; i < racerDots.size(); ++i) made[i] = racerDots[i];
        racerDots = std::move(made);
    }
    for (size_t i = 0; i < racers.size(); ++i) {
        engine::RectTransform* dot = racerDots[i].Get();
        if (!dot) continue;
        if (!racers[i]) {
            engine::Destroy(dot->gameObject());
            // The emptied slot stays in the list, so the dot is destroyed once and not made again,
            // and later racers keep their index.
            racerDots[i] = {};
            continue;
        }
        dot->anchoredPosition = MapPoint(racers[i]->transform().position());
    }
}

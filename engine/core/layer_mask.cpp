/*
 * Keeps one table of layer names for the whole program and turns names into indices and mask bits.
 * Names must be set before a mask is built from them, because GetMask looks them up at once.
 */
#include "engine/core/layer_mask.h"

#include <array>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr const char* LOG = "core";

// Built on first use, so static initialisers in other files can call in.
std::array<std::string, LayerMask::LAYER_COUNT>& LayerNames() {
    static std::array<std::string, LayerMask::LAYER_COUNT> names = [] {
        std::array<std::string, LayerMask::LAYER_COUNT> n;
        n[0] = "Default";
        return n;
    }();
    return names;
}

}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    unsigned bits = 0;
    for (std::string_view name : layerNames) {
        const int layer = NameToLayer(name);
        if (layer < 0) {
            Log::ErrorFormat(LOG, "Unknown layer {0}", name);
            continue;
        }
        bits |= 1u << layer;
    }
    return LayerMask(static_cast<int>(bits));
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match one.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    // With duplicate names the lowest index wins.
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (names[i] == name) return i;
    return -1;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::ErrorFormat(LOG, "Layer {0} is out of range 0..31; its name {1} is ignored", layer, name);
        return;
    }
    LayerNames()[layer] = std::move(name);
}

}  // namespace engine

#pragma once
// Layers and layer masks. An object's layer is an index 0..31; a mask holds one bit per layer.
// Layer names are set up by the game (layer 0 is "Default").

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    static constexpr int LAYER_COUNT = 32;

    int value = 0;  // bit n set: layer n is in the mask

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(int bits) : value(bits) {}

    template <class F> void Fields(F&& f) { f("value", value); }
    friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < LAYER_COUNT && (static_cast<unsigned>(value) >> layer) & 1u;
    }
    static constexpr LayerMask Everything() { return LayerMask(-1); }
    static constexpr LayerMask Of(std::initializer_list<int> layers) {
        unsigned bits = 0;
        for (int layer : layers)
            if (layer >= 0 && layer < LAYER_COUNT) bits |= 1u << layer;
        return LayerMask(static_cast<int>(bits));
    }

    // The mask of the named layers; unknown names add nothing (logged).
    static LayerMask GetMask(std::initializer_list<std::string_view> layerNames);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    // Names a layer (0..31; out of range is logged and ignored).
    static void SetLayerName(int layer, std::string name);
};

}  // namespace engine

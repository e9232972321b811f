#pragma once
// Textures painted by code at load: road surface, grass, concrete and the game's logo. Every
// generator is a pure function of its parameters and seed, so a texture comes out the same on
// every run and machine. Sizes are clamped like any texture's (1..Texture::MAX_SIZE).
//
// Road textures are laid out for the road ribbon's uvs: u runs 0..1 across the road from the
// left edge to the right, v runs along it in units of the road's width, and one texture tile
// covers one road width across and along (so a 12 m road repeats every 12 m).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/render/texture.h"

namespace engine {

struct RoadTextureLayout {
    float kerb = 0.045f;       // share of the width taken by each kerb, at both edges
    int kerbStripes = 8;       // red and white blocks along one tile (even)
    float edgeLine = 0.085f;   // the solid edge lines' inner side, from each edge
    float lineWidth = 0.018f;  // width of the painted lines, share of the road width
    int lanes = 2;             // dashed lines between lanes: lanes - 1
    int dashes = 2;            // dashes per tile along each lane line
    float dashShare = 0.5f;    // share of a dash period that is painted
};

class ProceduralTexture {
public:
    // Grey asphalt with grain and darker tyre tracks, white edge lines, dashed lane lines and
    // red and white kerbs at both edges.
    static std::shared_ptr<Texture> Road(std::string name, int size, uint32_t seed, const RoadTextureLayout& layout = {});
    // Tiling grass: blades of several greens over a darker base (tiles seamlessly both ways).
    static std::shared_ptr<Texture> Grass(std::string name, int size, uint32_t seed);
    // Tiling concrete or painted floor: `color` with soft blotches and, when tiles > 0, seams
    // of `seam` colour dividing it into tiles x tiles slabs.
    static std::shared_ptr<Texture> Concrete(std::string name, int size, uint32_t seed, Color color, Color seam, int tiles);
    // The game's logo: a tyre with a turbine rim over a road curve, and the word "Camber" beside
    // it, on a transparent background (width about twice the height).
    static std::shared_ptr<Texture> Logo(std::string name, int width, int height);

    // A ring of hues round a white middle, as the sign for "pick a colour": red at the right
    // (three o'clock), yellow, green, cyan, blue and magenta counter-clockwise from there.
    static std::shared_ptr<Texture> ColorWheel(std::string name, int size);

    // A small picture on a transparent background, in `color` with shading: "trophy" (a cup
    // on a stand), "coin", or a ball in a body finish: "paint" (a sharp highlight), "metallic"
    // (flakes), "pearl" (its hue turning at the edges), "carbon" (a weave; the colour is not
    // used) or "matte" (no highlight). An unknown kind is logged and gives a square of the colour.
    static std::shared_ptr<Texture> Symbol(std::string name, int size, const std::string& kind, Color color);

    // A number plate carrying `text`: a white plate with a dark border and dark letters, across
    // the middle of a square picture on a transparent background. Without a font the plate is
    // left blank.
    static std::shared_ptr<Texture> Plate(std::string name, int size, const std::string& text);

    // The pixels of the road layout's kind at (u, v), both 0..1: what a road pixel shows.
    enum class RoadMark { Asphalt, Kerb, EdgeLine, LaneLine };
    static RoadMark RoadMarkAt(const RoadTextureLayout& layout, float u, float v, bool* kerbRed = nullptr);

    // Smooth value noise in 0..1 on a lattice of unit cells that repeats every periodX cells in
    // x and periodY cells in y.
    static float TilingNoise(float x, float y, int periodX, int periodY, uint32_t seed);
};

}  // namespace engine

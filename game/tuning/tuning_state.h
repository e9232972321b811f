#pragma once
// A car's chosen look: option indexes, colours, slider positions and the plate text. The tuning
// controller applies it to the car model and stores it per car as the JSON text of Serialize.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/color.h"

struct TuningState {
    // A new state is all zero: transparent black colours, index and position 0, no plate text.
    engine::Color chasisColor{0, 0, 0, 0};
    int32_t chasisMaterial = 0;      // index into the configuration's body materials
    int32_t wheel = 0;               // index into the wheel set
    engine::Color wheelColor{0, 0, 0, 0};
    float frontClirrens = 0;         // ride height, position 0..1 within the range
    float rearClirrens = 0;
    float frontCamber = 0;           // camber, position 0..1 within the range
    float rearCamber = 0;
    engine::Color glassColor{0, 0, 0, 0};
    int32_t door = 0;                // index into the door kits
    std::string carNumber;           // plate text
    int32_t improvement = 0;         // index into the improvement models

    template <class F> void Fields(F&& f) {
        f("chasisColor", chasisColor);
        f("chasisMaterial", chasisMaterial);
        f("wheel", wheel);
        f("wheelColor", wheelColor);
        f("frontClirrens", frontClirrens);
        f("rearClirrens", rearClirrens);
        f("frontCamber", frontCamber);
        f("rearCamber", rearCamber);
        f("glassColor", glassColor);
        f("door", door);
        f("carNumber", carNumber);
        f("improvement", improvement);
    }

    // Compact JSON, members in the order above.
    std::string Serialize() const;
    // The state of a JSON text. An empty text is no state, silently; a text that does not read
    // as a state is no state and one logged error. Members the text lacks keep the values of a
    // new state.
    static std::optional<TuningState> FromJson(std::string_view json);
    // An independent copy, made through the JSON form.
    TuningState Clone() const;
    // The JSON text without any brace, for logs and labels.
    std::string ToString() const;

    friend bool operator==(const TuningState&, const TuningState&) = default;
};

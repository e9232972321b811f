#pragma once
// A wheel set: the wheel models that several cars' tuning configurations can share.
// A data asset: content/<path>.json {"type": "WheelsConfig", "fields": {"wheels": [...]}}.

#include <vector>

#include "game/tuning/base_config.h"

class WheelsConfig {
public:
    std::vector<PrefabConfig> wheels;

    template <class F> void Fields(F&& f) { f("wheels", wheels); }
};

/*
 * Registers WheelsConfig as a data asset type for content files.
 */
#include "game/tuning/wheels_config.h"

#include "engine/content/assets.h"

ENGINE_DATA_ASSET(WheelsConfig);

#pragma once
#include "engine/render/text_rasterizer.h"  // moved to render; include that header instead

#pragma once
#include "engine/render/screen_overlay.h"  // moved to render; include that header instead

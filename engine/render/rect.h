#pragma once
#include "engine/math/rect.h"  // moved to math; include that header instead

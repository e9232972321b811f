#pragma once
#include "game/data/buyable_item.h"  // moved to data; include that header instead

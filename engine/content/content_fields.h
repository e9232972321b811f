#pragma once
#include "engine/core/content_fields.h"  // moved to core; include that header instead

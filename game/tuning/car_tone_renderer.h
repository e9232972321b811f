#pragma once
// The car's glass renderers: painted with the glass tint.

#include "game/tuning/renderer_holder.h"

class CarToneRenderer : public RendererHolder {};

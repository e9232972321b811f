#pragma once
// Renderers inside the wheel models' templates: painted with the wheel colour.

#include "game/tuning/renderer_holder.h"

class CarWheelRenderer : public RendererHolder {};

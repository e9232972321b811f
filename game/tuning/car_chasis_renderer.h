#pragma once
// The car's body renderers: painted with the body material and body colour.

#include "game/tuning/renderer_holder.h"

class CarChasisRenderer : public RendererHolder {};

/*
 * Registers the slot marker and the three tag renderers, so their component registrations sit
 * together in one source file.
 */
#include "game/tuning/renderer_holder.h"

#include "engine/core/component_registry.h"
#include "game/tuning/car_chasis_renderer.h"
#include "game/tuning/car_tone_renderer.h"
#include "game/tuning/car_wheel_renderer.h"

ENGINE_COMPONENT(RendererHolder);
ENGINE_COMPONENT(CarChasisRenderer);
ENGINE_COMPONENT(CarToneRenderer);
ENGINE_COMPONENT(CarWheelRenderer);

/*
 * Defines the text component's destructor and registers the type as a component.
 */
#include "engine/render/text_display.h"

#include "engine/core/component_registry.h"

namespace engine {

TextDisplay::~TextDisplay() = default;
ENGINE_COMPONENT(TextDisplay);

}  // namespace engine

/*
 * Registers the Text component and defines its destructor out of line.
 */
#include "engine/ui/text.h"

#include "engine/core/component_registry.h"

namespace engine {

Text::~Text() = default;
ENGINE_COMPONENT(Text);

}  // namespace engine

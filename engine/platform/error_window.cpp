/*
 * Shows an error in SDL's simple message box, with no parent window, blocking until it closes.
 */
#include "engine/platform/error_window.h"

#include <SDL.h>

#include <string>

namespace engine {

// SDL needs null-terminated text, which a string_view does not promise, hence the copies.
bool ShowErrorWindow(std::string_view title, std::string_view message) {
    const std::string t(title), m(message);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), nullptr) == 0;
}

}  // namespace engine

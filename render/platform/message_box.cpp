/*
 * Checks for a usable display first, then shows a box without a parent window, turning SDL's 0
 * into true.
 */
#include "render/platform/message_box.h"

#include <SDL.h>

#include "render/platform/display_available.h"

bool MessageBox(const std::string& title, const std::string& text) {
    if (!DisplayAvailable()) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

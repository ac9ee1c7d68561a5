/*
 * Shuts SDL down only when its mask of initialised subsystems is empty.
 */
#include "render/platform/sdl_library.h"

#include <SDL.h>

void QuitSdlWhenUnused() {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

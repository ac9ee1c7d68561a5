#pragma once
// The SDL library as a whole. Each part of the platform holds the SDL subsystem it needs (video,
// events) and lets go of it when done; when the last hold goes, SDL itself is shut down, so what
// SDL_Init brought up beside the subsystems (its D-Bus connection, hints, the driver's state) is
// released too, and a later hold starts it afresh.

// Shuts SDL down when no subsystem is held any more; does nothing while one is.
void QuitSdlWhenUnused();

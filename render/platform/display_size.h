#pragma once
// The size in pixels of the one display mode the game sees: 640 x 480 (centre 320, 240). The
// window presents frames of this size, the cursor moves within it and the back buffer has it.

inline constexpr int kDisplayWidth = 640;
inline constexpr int kDisplayHeight = 480;

#pragma once
// KeepPresentedFrame: what every platform's Window does first with a frame it is given: checks
// its size (640 x 480 times a render scale) and keeps a copy of it for screenshots.

class ColorBuffer;

// Copies frame into kept, which takes the frame's size. Throws PlatformError naming the frame's
// size when it is no render scale's.
void KeepPresentedFrame(const ColorBuffer& frame, ColorBuffer& kept);

#pragma once
// The page's turn: the browser draws the canvas and hands over input only while the program
// waits. A paced run waits at every pass end; a pass that is late, and a run that is not
// paced, give the page its turn here at least every kLongestHold, so the page stays alive.

#include <chrono>

namespace PageTurn {

inline constexpr std::chrono::milliseconds kLongestHold{100};

// Returns to the browser for a moment (one task) when the page has not had its turn for
// kLongestHold; does nothing otherwise.
void GiveWhenDue();
// The program has just waited on the browser (an animation frame, a timer).
void Had();

}  // namespace PageTurn

#pragma once
// MessageBox: an error box for the one message main shows before the program ends.

#include <string>

// Shows an error box (title, text, an OK button) and waits for it to be closed. Returns
// whether it could be shown: false without a display (DisplayAvailable) or when SDL fails.
// Never throws; main prints the message to stderr as well.
bool MessageBox(const std::string& title, const std::string& text);

#pragma once
// ErrorBox: the message box that tells the user why the program stops, shown with GTK (the
// same toolkit as the driver dialog), modal, with one OK button.

#include <string>

// Shows text under title and waits until the user closes the box. Returns false, showing
// nothing, when GTK cannot open a display. Never throws.
bool ShowErrorBox(const std::string& title, const std::string& text);

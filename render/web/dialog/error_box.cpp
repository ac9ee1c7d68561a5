// ShowErrorBox in the browser: the page's message panel, which stays shown after the program
// has ended.

#include "render/dialog/error_box.h"

#include "render/platform/message_box.h"

bool ShowErrorBox(const std::string& title, const std::string& text) { return MessageBox(title, text); }

// Ending on a lost display, in the browser: the page's canvas cannot go away while the program
// runs (closing the tab ends the program with it), so there is nothing to install.

#include "render/platform/display_loss.h"

void EndOnDisplayLoss(const std::string&) {}

void EndOnXDisplayLoss(const std::string&, const std::string&) {}

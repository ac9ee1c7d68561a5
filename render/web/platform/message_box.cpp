// MessageBox in the browser: the page's message panel (WalkerPage.showError).

#include "render/platform/message_box.h"

#include <emscripten.h>

namespace {
EM_JS(int, PageShowError, (const char* title, const char* text),
      { return WalkerPage.showError(UTF8ToString(title), UTF8ToString(text)) ? 1 : 0; });
}  // namespace

bool MessageBox(const std::string& title, const std::string& text) {
    return PageShowError(title.c_str(), text.c_str()) != 0;
}

// RunDriverDialog in the browser: the dialog is a form on the page (WalkerPage.dialog), drawn
// from the same DriverDialogModel as the GTK window and sending the user's actions back to
// it; the question «Правда выйти?» is a box of the page's over the form. The program waits
// for each action while the browser runs the page.

#include "render/dialog/run_driver_dialog.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "render/web/platform/page_turn.h"

namespace {

// What the form sends: an action and its number (an entry, a character).
enum FormAction { kNone = 0, kSelectDriver = 1, kClickDevice = 2, kKeyInDeviceList = 3, kOk = 4, kCancel = 5 };
constexpr unsigned kPollMs = 20;

EM_JS(void, PageShowDialog, (const char* stateJson), { WalkerPage.dialog.show(JSON.parse(UTF8ToString(stateJson))); });
EM_JS(void, PageHideDialog, (), { WalkerPage.dialog.hide(); });
// What OK chose, for the page to show what the game runs on.
EM_JS(void, PageNoteChoice, (const char* driverGuid, const char* deviceGuid),
      { WalkerPage.dialog.chosen(UTF8ToString(driverGuid), UTF8ToString(deviceGuid)); });
// The next action as kind * 65536 + number, or 0 when there is none yet.
EM_JS(int, PageTakeDialogAction, (), { return WalkerPage.dialog.takeAction(); });
EM_JS(void, PageAsk, (const char* text, const char* title),
      { WalkerPage.dialog.ask(UTF8ToString(text), UTF8ToString(title)); });
// 1 for Yes, 0 for No, -1 while the question is open.
EM_JS(int, PageTakeAnswer, (), { return WalkerPage.dialog.takeAnswer(); });

void Wait() {
    emscripten_sleep(kPollMs);
    PageTurn::Had();
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string QuotedList(const std::vector<std::string>& entries) {
    std::string out = "[";
    for (const std::string& entry : entries) out += (out.size() > 1 ? "," : "") + Quoted(entry);
    return out + "]";
}

// The form's controls as the model has them.
std::string StateOf(const DriverDialogModel& model) {
    return std::string("{\"caption\":") + Quoted(DriverDialogModel::kCaption) +
           ",\"okCaption\":" + Quoted(DriverDialogModel::kOkCaption) +
           ",\"cancelCaption\":" + Quoted(DriverDialogModel::kCancelCaption) +
           ",\"drivers\":" + QuotedList(model.ComboEntries()) +
           ",\"driver\":" + std::to_string(model.ComboSelection()) + ",\"driverText\":" + Quoted(model.DriverText()) +
           ",\"devices\":" + QuotedList(model.DeviceEntries()) +
           ",\"device\":" + std::to_string(model.DeviceSelection()) +
           ",\"okEnabled\":" + (model.IsOkEnabled() ? "true" : "false") + "}";
}

Answer AskOnThePage(std::string_view text, std::string_view title) {
    PageAsk(std::string(text).c_str(), std::string(title).c_str());
    int answer = -1;
    while ((answer = PageTakeAnswer()) < 0) Wait();
    return answer == 1 ? Answer::Yes : Answer::No;
}

}  // namespace

std::optional<DriverChoice> RunDriverDialog(const std::string&, DriverDialogModel::ListDrivers listDrivers,
                                            DriverDialogModel::ListDevices listDevices) {
    bool endProgram = false;
    DriverDialogModel model(std::move(listDrivers), std::move(listDevices), AskOnThePage,
                            [&endProgram] { endProgram = true; });  // the dialog closes; the start-up ends normally
    model.Load();
    struct HideAtTheEnd {
        ~HideAtTheEnd() { PageHideDialog(); }
    } hide;
    while (!model.IsClosed()) {
        PageShowDialog(StateOf(model).c_str());
        int action = kNone;
        while ((action = PageTakeDialogAction()) == kNone) Wait();
        const int number = action % 65536;
        switch (action / 65536) {
            case kSelectDriver: model.SelectDriver(number); break;
            case kClickDevice: model.ClickDevice(number); break;
            case kKeyInDeviceList: model.KeyInDeviceList(number); break;
            case kOk: model.Ok(); break;
            case kCancel: model.Cancel(); break;
            default: break;
        }
    }
    if (endProgram) return std::nullopt;
    PageNoteChoice(model.Choice().driverGuid.c_str(), model.Choice().deviceGuid.c_str());
    return model.Choice();
}

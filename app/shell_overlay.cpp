/*
 * Draws the pause box and the help panel straight onto a surface, each as a filled panel first and
 * the text over it.
 */
#include "app/shell_overlay.h"

#include <string>

#include "render/display/surface.h"
#include "render/platform/key_bindings.h"
#include "render/platform/key_names.h"

namespace {

// The two byte orders differ: yellow text is 0x00FFFF, with red in the low byte, where a yellow
// fill would be 0xFFFF00.
constexpr std::uint32_t kBlack = 0x000000;  // fills: 0x00RRGGBB
constexpr std::uint32_t kGrey = 0x606060;
constexpr std::uint32_t kWhite = 0xFFFFFF;  // text: 0x00BBGGRR
constexpr std::uint32_t kYellow = 0x00FFFF;
constexpr int kLine = 18;

// A black box with a grey rim.
void Panel(Surface& surface, int left, int top, int right, int bottom) {
    // The grey fill is one pixel larger on each side and has to come first, as the black one
    // leaves only its edge.
    surface.BltColorFill({left - 1, top - 1, right + 1, bottom + 1}, kGrey);
    surface.BltColorFill({left, top, right, bottom}, kBlack);
}

std::string KeysText(const std::vector<int>& keys) {
    if (keys.empty()) return "(no key)";
    std::string text;
    for (const int key : keys) {
        if (!text.empty()) text += ", ";
        text += KeyNames::Name(key);
    }
    return text;
}

}  // namespace

void ShellOverlay::DrawPaused(Surface& surface) {
    Panel(surface, 280, 60, 360, 88);
    surface.SetForeColor(kWhite);
    surface.DrawText(297, 65, "paused", false);
}

void ShellOverlay::DrawHelp(Surface& surface, const KeyBindings& bindings) {
    constexpr int kLeft = 40, kTop = 36, kKeys = 56, kWhat = 170;
    const auto actions = KeyBindings::Actions();
    // Room for the heading, one row per action and the mouse row: with 10 actions the bottom is 36
    // + 12 + 18 * 12 + 6 = 270, and the mouse row starts at 36 + 8 + 22 + 180 = 246.
    const int bottom = kTop + 12 + kLine * (int(actions.size()) + 2) + 6;
    Panel(surface, kLeft, kTop, 640 - kLeft, bottom);
    int y = kTop + 8;
    surface.SetForeColor(kYellow);
    surface.DrawText(kKeys, y, "Keys (F1 or Escape closes this)", false);
    y += kLine + 4;
    for (const KeyBindings::Action& action : actions) {
        surface.SetForeColor(kYellow);
        surface.DrawText(kKeys, y, KeysText(bindings.KeysOf(action.code)), false);
        surface.SetForeColor(kWhite);
        surface.DrawText(kWhat, y, action.what, false);
        y += kLine;
    }
    surface.SetForeColor(kYellow);
    surface.DrawText(kKeys, y, "mouse", false);
    surface.SetForeColor(kWhite);
    surface.DrawText(kWhat, y, "turn, and the camera up or down", false);
}

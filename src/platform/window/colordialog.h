#pragma once
// The colour chooser. Like the file choosers it goes through a hook: tests
// answer it with a colour (or a cancel) and see the colour it started at; the
// program shows the real chooser.
#include <cstdint>
#include <functional>

#include "platform/window/msgbox.h"

namespace platform {

class CWnd;

// Chooser flags the program passes.
constexpr unsigned CC_RGBINIT = 0x00000001;   // start at the given colour
constexpr unsigned CC_FULLOPEN = 0x00000002;  // show the custom-colour part at once

struct ColorDialogCall {
    std::uint32_t initial = 0;  // 0x00BBGGRR
    unsigned flags = 0;
};

struct ColorDialogResult {
    int result = IDCANCEL;  // IDOK or IDCANCEL
    std::uint32_t color = 0;
};

using ColorDialogHandler = std::function<ColorDialogResult(const ColorDialogCall&)>;
// Installs a script (tests); returns the one it replaces.
ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler);
// What runs when no script is installed and real dialogs are off.
ColorDialogHandler SetUnscriptedColorDialogHandler(ColorDialogHandler handler);
// Runs one chooser (script, real chooser, unscripted handler, else cancel).
ColorDialogResult RunColorDialog(const ColorDialogCall& call);

class CColorDialog {
public:
    explicit CColorDialog(std::uint32_t clrInit = 0, unsigned flags = 0, CWnd* parent = nullptr);

    // IDOK with a chosen colour, else IDCANCEL.
    int DoModal();
    std::uint32_t GetColor() const { return m_color; }

    ColorDialogCall m_cc;

private:
    std::uint32_t m_color = 0;
};

}  // namespace platform

/*
 * Runs the colour chooser through replaceable handlers. CColorDialog collects colour and flags in
 * a call record, RunColorDialog picks who answers it, and DoModal keeps the colour if the answer
 * is IDOK. The two handlers are shared by the whole program and guarded by one mutex.
 */
#include "platform/window/colordialog.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <mutex>

#include "platform/window/modal.h"

namespace platform {
namespace {
std::mutex g_mutex;
ColorDialogHandler g_script;
ColorDialogHandler g_unscripted;

// Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255. ColourOf is the inverse.
QColor QtColour(std::uint32_t cr) {
    return QColor(static_cast<int>(cr & 0xFF), static_cast<int>((cr >> 8) & 0xFF),
                  static_cast<int>((cr >> 16) & 0xFF));
}

std::uint32_t ColourOf(const QColor& c) {
    return static_cast<std::uint32_t>((c.red() & 0xFF) | ((c.green() & 0xFF) << 8) |
                                      ((c.blue() & 0xFF) << 16));
}

ColorDialogResult RealChooser(const ColorDialogCall& call) {
    // Qt's chooser always shows its custom-colour part, which is what
    // CC_FULLOPEN asks for.
    const QColor start = (call.flags & CC_RGBINIT) ? QtColour(call.initial) : QColor(Qt::black);
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow());
    if (!chosen.isValid()) return {};
    return {IDOK, ColourOf(chosen)};
}
}  // namespace

ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ColorDialogHandler old = std::move(g_script);
    g_script = std::move(handler);
    return old;
}

ColorDialogHandler SetUnscriptedColorDialogHandler(ColorDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    ColorDialogHandler old = std::move(g_unscripted);
    g_unscripted = std::move(handler);
    return old;
}

ColorDialogResult RunColorDialog(const ColorDialogCall& call) {
    ColorDialogHandler script, unscripted;
    {
        // The handlers are copied under the lock and called after it is released, since one that
        // installs another handler would otherwise deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_script;
        unscripted = g_unscripted;
    }
    if (script) return script(call);
    if (RealDialogsEnabled()) return RealChooser(call);
    if (unscripted) return unscripted(call);
    return {};
}

CColorDialog::CColorDialog(std::uint32_t clrInit, unsigned flags, CWnd*) {
    m_cc.initial = clrInit;
    m_cc.flags = flags;
    // Black needs no flag, as RealChooser starts at black without it.
    if (clrInit != 0) m_cc.flags |= CC_RGBINIT;
}

int CColorDialog::DoModal() {
    const ColorDialogResult r = RunColorDialog(m_cc);
    if (r.result != IDOK) return IDCANCEL;
    // Reached on IDOK alone, so a cancel keeps the earlier colour.
    m_color = r.color & 0x00FFFFFF;
    return IDOK;
}

}  // namespace platform

/*
 * Routes a message to the first taker among the innermost capture, the override handler, the GUI
 * handler and finally stderr. Captures form a stack linked through m_pOuter and are touched
 * without a lock, while the two handlers are guarded by g_mutex. WidenToTitle is a separate helper
 * that makes a Qt box wide enough for its title.
 */
#include "platform/window/msgbox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/core/thread.h"
#include "platform/window/wnd_p.h"

namespace platform {
namespace {
std::mutex g_mutex;
MessageBoxHandler g_override;
MessageBoxHandler g_gui;
CMessageCapture* g_capture = nullptr;  // GUI thread only
}  // namespace

// Captures must end in the reverse order of their creation, since each destructor puts back the
// one that was current when it began.
CMessageCapture::CMessageCapture() : m_pOuter(g_capture) {
    g_capture = this;
}

CMessageCapture::~CMessageCapture() {
    g_capture = m_pOuter;
}

int DefaultAnswer(unsigned type) {
    // The low four bits select the button set and the icon bits are masked off: MB_YESNO |
    // MB_ICONWARNING is 0x34, which leaves 0x4 and answers IDYES.
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return IDOK;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
    CheckGuiThread("message box");
    if (g_capture) {
        g_capture->m_messages.push_back({text, caption, type});
        return DefaultAnswer(type);
    }
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the call below runs unlocked; a handler can then show a message of its
        // own or replace itself.
        handler = g_override ? g_override : g_gui;
    }
    MessageBoxCall call{text, caption, type};
    if (handler) return handler(call);
    std::fprintf(stderr, "%s\n", text.c_str());
    return DefaultAnswer(type);
}

void SetMessageBoxGuiHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_gui = std::move(handler);
}

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    MessageBoxHandler old = std::move(g_override);
    g_override = std::move(handler);
    return old;
}

void WidenToTitle(QMessageBox& box) {
    // A box sized to a short text is narrower than its title, and the window
    // manager then cuts the title. Title bars often draw their text bold,
    // beside an icon and three caption buttons.
    constexpr int kCaptionRoom = 120;
    QFont bold = box.font();
    bold.setBold(true);
    int need = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kCaptionRoom;
    if (const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen())
        need = std::min(need, screen->availableGeometry().width());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // An empty row of fixed width across all columns forces the grid, and with it the box, to at
    // least that width. Setting a width on the box itself would not last, as QMessageBox sizes
    // itself from its layout.
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, std::max(1, grid->columnCount()));
}

}  // namespace platform

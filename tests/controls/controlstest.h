#pragma once
// Helpers of the shared-control tests: a modeless dialog shown and made the
// active window on the offscreen platform, and the widgets behind controls,
// so tests press real keys and click real mouse buttons on them.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "platform/window/dialog.h"
#include "platform/window/wnd_p.h"

// Builds the dialog modeless, shows it and makes it the active window.
inline void ShowActive(platform::CDialog& dlg) {
    ASSERT_TRUE(dlg.Create());
    QWidget* w = platform::WidgetOf(dlg);
    ASSERT_NE(w, nullptr);
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 30000));
}

inline QWidget* Item(const platform::CWnd& wnd, int id) {
    return platform::ItemWidget(wnd, id);
}

// Gives a control the focus the way a click does.
inline void FocusWidget(QWidget* w) {
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

#pragma once
// Typing as the user does: a window made the active one, then key presses
// sent one by one to whichever widget holds its focus at that moment (so a
// control that moves the focus on its own is followed). For test programs
// linked with Qt6::Test.
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <string>

inline bool ActivateForTyping(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window, 30000);
}

// One key: a digit, '.', ' ', '\b' (Backspace) or a letter; modifiers as
// given (Ctrl+V pastes).
inline void PressKey(QWidget* window, char c, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    int key = 0;
    QString text(QChar::fromLatin1(c));
    if (c == '\b') {
        key = Qt::Key_Backspace;
    } else if (c == '.') {
        key = Qt::Key_Period;
    } else if (c == ' ') {
        key = Qt::Key_Space;
    } else if (c >= 'a' && c <= 'z') {
        key = Qt::Key_A + (c - 'a');
    } else {
        key = c;  // digits share their character codes with their keys
    }
    if (mods & Qt::ControlModifier) text.clear();
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &release);
}

inline void TypeKeys(QWidget* window, const std::string& keys) {
    for (char c : keys) PressKey(window, c);
}

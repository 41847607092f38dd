#pragma once
// The Setup sheet: a property sheet that keeps Enter to itself, so the main
// and the keypad Enter key never press OK or a page's default button;
// Escape still cancels.
#include <string>

#include "platform/propsheet.h"

class Csheet : public platform::CPropertySheet {
public:
    Csheet(std::string caption, platform::CWnd* parent, int selectPage = 0);

    bool OnInitDialog() override;
    // Enter does nothing.
    void PressEnter() override {}
    // Relabels tab index (its text only).
    void SetPageTitle(int index, const std::string& text) { SetTabText(index, text); }
};

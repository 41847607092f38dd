#pragma once
// The Setup sheet: a property sheet that keeps Enter to itself, so the main
// and the keypad Enter key never press OK or a page's default button;
// Escape still cancels. While OK or Apply lets its pages store and send, a
// settings file that cannot be written is reported once, however many of
// the pages' steps store it.
#include <string>

#include "platform/window/propsheet.h"

class Csheet : public platform::CPropertySheet {
public:
    Csheet(std::string caption, platform::CWnd* parent, int selectPage = 0);

    bool OnInitDialog() override;
    void OnOK() override;
    // Enter does nothing.
    void PressEnter() override {}
    // Relabels tab index (its text only).
    void SetPageTitle(int index, const std::string& text) { SetTabText(index, text); }

    // Reports that the settings file at path could not be written, unless
    // the OK or Apply under way has reported it already.
    void ReportStoreFailure(const std::string& path);

private:
    // Runs the pages' leave and apply as one round of reports.
    bool ApplyAsOneRound();

    bool m_bApplying = false;
    bool m_bStoreFailureShown = false;
};

// A page's report of a settings file it could not write: through its sheet
// when that is the Setup sheet (once per OK), else at once.
void ReportPageStoreFailure(const platform::CPropertyPage& page, const std::string& path);

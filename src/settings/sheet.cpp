// The Setup sheet.
#include "settings/sheet.h"

#include "core/writefailure.h"

Csheet::Csheet(std::string caption, platform::CWnd* parent, int selectPage)
    : CPropertySheet(std::move(caption), parent, selectPage) {
    OnClicked(platform::ID_APPLY_NOW, [this] { ApplyAsOneRound(); });
}

bool Csheet::OnInitDialog() {
    return CPropertySheet::OnInitDialog();
}

void Csheet::OnOK() {
    // A false result leaves the sheet open.
    if (ApplyAsOneRound()) EndDialog(platform::IDOK);
}

bool Csheet::ApplyAsOneRound() {
    m_bApplying = true;
    // Cleared at the start of each round, so a failure shown during an earlier OK or Apply does
    // not silence this one.
    m_bStoreFailureShown = false;
    const bool applied = ApplyPages();
    m_bApplying = false;
    return applied;
}

void Csheet::ReportStoreFailure(const std::string& path) {
    // Outside a round the shown flag is ignored, so each failure is reported.
    if (m_bApplying && m_bStoreFailureShown) return;
    ReportWriteFailure(path);
    if (m_bApplying) m_bStoreFailureShown = true;
}

void ReportPageStoreFailure(const platform::CPropertyPage& page, const std::string& path) {
    // The cast gives null for a missing parent or another sheet class; the report then goes out
    // directly, without the once-per-round limit.
    if (auto* sheet = dynamic_cast<Csheet*>(page.GetParentSheet())) {
        sheet->ReportStoreFailure(path);
        return;
    }
    ReportWriteFailure(path);
}

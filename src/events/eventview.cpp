#include "events/eventview.h"

#include <utility>

#include "app/langtext.h"
#include "app/verdanex.h"

namespace {

// The list view's report style.
constexpr unsigned LVS_REPORT = 0x0001;

// Menu commands the event table passes on to its command target.
constexpr int kForwardedCommands[] = {
    57609, 57607, 32818, 32774, 32869, 32872, 32787, 32812, 32814, 32816, 32820, 32823, 32825,
    32827, 32829, 32840, 32844, 32851, 32874, 32876, 32853, 32855, 32857, 32861, 32878,
};

}  // namespace

CEventView::CEventView(CommandTarget target) : m_commandTarget(std::move(target)) {
    for (int id : kForwardedCommands) {
        OnCommand(id, [this, id] {
            platform::CCmdTarget* to = m_commandTarget ? m_commandTarget() : nullptr;
            if (to) to->DispatchOwnCommand(id);
        });
    }
}

bool CEventView::PreCreateWindow(platform::CreateStruct& cs) {
    cs.style |= LVS_REPORT;
    return platform::CListView::PreCreateWindow(cs);
}

std::string CEventView::ColumnHeading(int col, int language) {
    if (col < 0 || col >= kColumnCount) return {};
    return LangText(kEventColumnHeadings[col], language);
}

int CEventView::ColumnWidth(int col) {
    return col == 1 ? 200 : 100;
}

void CEventView::OnInitialUpdate() {
    platform::CListView::OnInitialUpdate();
    platform::CListCtrl list = GetListCtrl();
    list.SetExtendedStyle(platform::LVS_EX_FULLROWSELECT | platform::LVS_EX_GRIDLINES);
    const int language = theApp.m_nLanguage;
    if (HasLangText(language)) {
        for (int col = 0; col < kColumnCount; ++col)
            list.InsertColumn(col, ColumnHeading(col, language), platform::ListColumnFormat::Left,
                              ColumnWidth(col));
    }
    theApp.m_pEventView = this;
}

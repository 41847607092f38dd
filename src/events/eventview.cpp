/*
 * Sets up a report-style list with eight columns headed in the current language and registers it
 * with the application object. Each command id given at construction is relayed to a target looked
 * up when the command arrives.
 */
#include "events/eventview.h"

#include <utility>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

namespace {

// The list view's report style.
constexpr unsigned LVS_REPORT = 0x0001;

}  // namespace

CEventView::CEventView(CommandTarget target, const std::vector<int>& commands)
    : m_commandTarget(std::move(target)) {
    for (int id : commands) {
        OnCommand(id, [this, id] {
            // An empty function and a null result both drop the command without a message.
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
    // A language without texts gets no columns at all, not even unheaded ones.
    if (HasLangText(language)) {
        for (int col = 0; col < kColumnCount; ++col)
            list.InsertColumn(col, ColumnHeading(col, language), platform::ListColumnFormat::Left,
                              ColumnWidth(col));
    }
    // Set last, so the pointer leads to a view whose columns are already in place.
    theApp.m_pEventView = this;
}

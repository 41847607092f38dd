#include "events/eventview.h"

#include <utility>

#include "appstate/commandids.h"
#include "appstate/langtext.h"
#include "appstate/verdanex.h"

namespace {

// The list view's report style.
constexpr unsigned LVS_REPORT = 0x0001;

// Menu commands the event table passes on to its command target.
constexpr int kForwardedCommands[] = {
    ID_FILE_PRINT_PREVIEW,
    ID_FILE_PRINT,
    ID_BATCH_PRINT,
    ID_SCREEN_PRINTING,
    ID_WAVE_INFORMATION,
    ID_AUTO_AMEND,
    ID_OPEN_SOR,
    ID_SHEET,
    ID_RESPOND,
    ID_ZERO_RESPOND,
    ID_RESPOND_UPDATE,
    ID_LINK,
    ID_TERMINAL,
    ID_DISTANCE,
    ID_COLOR,
    ID_SAVE_PICTURE,
    ID_EVENT_LIMIT,
    ID_USB_DOWNLOAD,
    ID_JUNCTURE,
    ID_ZERO_BMP_RESPOND,
    ID_RESPOND_NEW,
    ID_TEMP_RESPOND,
    ID_READ_OTDR_FILE,
    ID_SAVE_SOR,
    ID_SAVE_TXT,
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

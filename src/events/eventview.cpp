#include "events/eventview.h"

#include <utility>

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
    static const char* const kHeadings[kColumnCount][3] = {
        {"Event", "事件", "Событие"},
        {"Type", "类型", "Тип"},
        {"Distance(km)", "距离(km)", "Расстояние(km)"},
        {"Section(km)", "段(km)", "Сегмент(km)"},
        {"Loss(dB)", "损耗(dB)", "Потери (дБ)"},
        {"Total Loss(dB)", "总损耗(dB)", "Общие потери (дБ)"},
        {"Slope(dB/km)", "斜率(dB/km)", "Склон (дБ / км)"},
        {"Reflect.(dB)", "反射(dB)", "Отражение (дБ)"},
    };
    if (col < 0 || col >= kColumnCount || language < 0 || language > 2) return {};
    return kHeadings[col][language];
}

int CEventView::ColumnWidth(int col) {
    return col == 1 ? 200 : 100;
}

void CEventView::OnInitialUpdate() {
    platform::CListView::OnInitialUpdate();
    platform::CListCtrl list = GetListCtrl();
    list.SetExtendedStyle(platform::LVS_EX_FULLROWSELECT | platform::LVS_EX_GRIDLINES);
    const int language = theApp.m_nLanguage;
    if (language >= 0 && language <= 2) {
        for (int col = 0; col < kColumnCount; ++col)
            list.InsertColumn(col, ColumnHeading(col, language), platform::ListColumnFormat::Left,
                              ColumnWidth(col));
    }
    theApp.m_pEventView = this;
}

// The report header dialog: its control table, filling and storing.
#include "report/reporthead.h"

#include <cstdlib>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "controls/dlgbind.h"
#include "platform/widgets/ctl_datetime.h"

using platform::Ctl;
namespace Style = platform::Style;

// Static, because the constructor needs it to build the CDialog base before the members exist; the
// template is made on the first call and shared afterwards. Style::Group on the first radio of a
// set, and on the control after the set, keeps the direction and print range choices apart.
const platform::DialogTemplate& CReportHead::Template() {
    static const platform::DialogTemplate kTemplate{
        IDD,
        "报告表头",
        {449, 244},
        {"Microsoft Sans Serif", 8},
        {
            {1227, Ctl::GroupBox, "表头设置", {7, 5, 435, 170}},
            {1161, Ctl::Static, "缆号", {16, 22, 70, 10}},
            {IDC_CABLE_ID, Ctl::Edit, "", {90, 20, 120, 13}, Style::None, {}, 6},
            {1162, Ctl::Static, "纤号", {16, 42, 70, 10}},
            {IDC_FIBER_NUMBER, Ctl::Edit, "", {90, 40, 120, 13}, Style::Number, {}, 6},
            {1165, Ctl::Static, "起始位置", {16, 62, 70, 10}},
            {IDC_ORIGIN, Ctl::Edit, "", {90, 60, 120, 13}, Style::None, {}, 6},
            {1166, Ctl::Static, "终止位置", {16, 82, 70, 10}},
            {IDC_TERMINAL, Ctl::Edit, "", {90, 80, 120, 13}, Style::None, {}, 6},
            {1160, Ctl::Static, "操作者", {232, 22, 76, 10}},
            {IDC_OPERATOR, Ctl::Edit, "", {312, 20, 120, 13}, Style::None, {}, 11},
            {1159, Ctl::Static, "供应商", {232, 42, 76, 10}},
            {IDC_CORPORATION, Ctl::Edit, "", {312, 40, 120, 13}, Style::None, {}, 11},
            {1164, Ctl::Static, "安装者", {232, 62, 76, 10}},
            {IDC_INSTALL_PERSON, Ctl::Edit, "", {312, 60, 120, 13}, Style::None, {}, 11},
            {1163, Ctl::Static, "安装商", {232, 82, 76, 10}},
            {IDC_INSTALL_COMPANY, Ctl::Edit, "", {312, 80, 120, 13}, Style::None, {}, 11},
            {1229, Ctl::Static, "光缆种类", {16, 102, 70, 10}},
            {IDC_FIBER_TYPE, Ctl::ComboEdit, "", {90, 100, 342, 60}, Style::VScrollBar},
            {1213, Ctl::Static, "日期", {16, 122, 70, 10}},
            {IDC_DATE, Ctl::Date, "", {90, 120, 120, 14}, Style::Right},
            {IDC_TIME, Ctl::Time, "", {312, 120, 120, 14}, Style::Right},
            {1167, Ctl::Static, "方向", {16, 142, 70, 10}},
            {IDC_DIR_OE, Ctl::Radio, "O->E", {90, 141, 50, 12}, Style::Group},
            {IDC_DIR_EO, Ctl::Radio, "E->O", {150, 141, 50, 12}},
            {1231, Ctl::Static, "标签", {232, 142, 76, 10}, Style::Group},
            {IDC_COMMENT, Ctl::Edit, "", {312, 140, 120, 13}, Style::None, {}, 15},
            {IDC_NOTE, Ctl::Static, "", {7, 180, 250, 34}},
            {1454, Ctl::GroupBox, "打印范围设置", {265, 178, 177, 32}},
            {IDC_RANGE_TRACE, Ctl::Radio, "打印波形", {273, 192, 52, 12}, Style::Group},
            {IDC_RANGE_EVENT, Ctl::Radio, "打印事件", {329, 192, 52, 12}},
            {IDC_RANGE_ALL, Ctl::Radio, "打印总表", {385, 192, 52, 12}},
            {IDC_HEAD_OK, Ctl::Button, "确定", {317, 222, 60, 15}, Style::Default | Style::Group},
            {IDC_HEAD_CANCEL, Ctl::Button, "取消", {382, 222, 60, 15}},
        }};
    return kTemplate;
}

namespace reporthead {

// The order is that of kFiberTypeCodes: on OK the list index picks the code, so a text moved on
// its own would store another type. Index 2, the dispersion shifted fibre, is 653.
std::array<std::string, 4> FiberTypeTexts(int lang) {
    if (lang == 0)
        return {"Multi-Mode Fiber", "Conventional Singlemode Fiber", "Dispersion Shifted Fiber",
                "Non-Zero Dispersion Shifted Singlemode Fiber"};
    if (lang == 1) return {"多模光纤", "常规单模光纤", "色散位移光纤", "非零色散位移光纤"};
    return {};
}

// 655 gives 3; 654 is not listed and gives 1.
int FiberTypeIndex(int nFiberType) {
    for (size_t i = 0; i < kFiberTypeCodes.size(); ++i)
        if (kFiberTypeCodes[i] == nFiberType) return static_cast<int>(i);
    return 1;
}

TimeOfDay TimeFromDateText(const std::string& text) {
    // substr throws when it starts beyond the end, hence the test. Ten date characters, a space
    // and 13:45:09 give 13, 45 and 9; without the seconds the last is 0.
    auto field = [&](size_t pos) {
        if (pos >= text.size()) return 0;
        return std::atoi(text.substr(pos, 2).c_str());
    };
    return {field(11), field(14), field(17)};
}

}  // namespace reporthead

namespace {

// The trace texts each plain edit shows and takes back whole.
const dlgbind::Table<TraceInfo>& HeaderBindings() {
    using D = CReportHead;
    // One table serves both opening and OK, so a row added here is shown and stored alike.
    // Installer names and the fibre number stay out, as they need a fallback or a conversion.
    static const dlgbind::Table<TraceInfo> kRows{
        dlgbind::Text(D::IDC_CORPORATION, &TraceInfo::strCorporation),
        dlgbind::Text(D::IDC_OPERATOR, &TraceInfo::strOperator),
        dlgbind::Text(D::IDC_CABLE_ID, &TraceInfo::strCableId),
        dlgbind::Text(D::IDC_ORIGIN, &TraceInfo::strOriginLocation),
        dlgbind::Text(D::IDC_TERMINAL, &TraceInfo::strTerminalLocation),
        dlgbind::Text(D::IDC_COMMENT, &TraceInfo::strComment),
    };
    return kRows;
}

constexpr LangTexts kPrintNote{
    "Notes:\r\nPrint Orientation : portrait , Papersize : A4, A5, B5, Letter",
    "注意：自动使用纵向打印,支持A4,A5,B5,Letter",
    "Примечание: Автоматическое использование вертикального печати,поддержкиA4,A5,B5,Letter"};

// The typed fibre number as a signed decimal integer kept to its low 16 bits
// (empty or no number: 0).
int16_t FiberNumberFromText(const std::string& text) {
    // 70000 keeps 4464; 40000 is stored as -25536, which OnInitDialog turns back into 40000 by
    // reading the 16 bits as unsigned.
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int16_t>(static_cast<uint16_t>(n & 0xFFFF));
}

// Times are left out because the trace's own date is built with a zero time, whatever the box
// returns.
bool SameDay(const platform::SystemTime& a, const platform::SystemTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool ValidTime(const reporthead::TimeOfDay& t) {
    return t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 && t.second >= 0 &&
           t.second < 60;
}

}  // namespace

CReportHead::CReportHead(platform::CWnd* parent) : CDialog(Template(), parent) {
    OnClicked(IDC_HEAD_OK, [this] { OnOkButton(); });
    OnClicked(IDC_HEAD_CANCEL, [this] { OnCancelButton(); });
}

bool CReportHead::OnInitDialog() {
    CDialog::OnInitDialog();
    // Taken once per opening, so that the date and time boxes start from the same moment;
    // ShowDateAndTime relies on it being set.
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &m_timeNow);

    const int checked = m_nPrintRange == kRangeTrace   ? IDC_RANGE_TRACE
                        : m_nPrintRange == kRangeEvent ? IDC_RANGE_EVENT
                                                       : IDC_RANGE_ALL;
    // The span runs by id, 1017 to 1019, and so takes in All (1018), although Event has the
    // highest number.
    CheckRadioButton(IDC_RANGE_TRACE, IDC_RANGE_EVENT, checked);

    const int lang = theApp.m_nLanguage;
    platform::SetDateTimeRange(*this, IDC_DATE, {2000, 1, 1, 0, 0, 0}, {2037, 12, 31, 23, 59, 59});
    platform::SetDateTimeFormat(*this, IDC_TIME, "HH:mm:ss");
    if (lang == 0) platform::SetDateTimeFormat(*this, IDC_DATE, "MM-dd-yyyy");
    if (lang == 1) platform::SetDateTimeFormat(*this, IDC_DATE, "yyyy-MM-dd");
    // The time stays at characters 11-18 of the stored date text.
    if (lang == 2) platform::SetDateTimeFormat(*this, IDC_DATE, "dd.MM.yyyy");

    const TraceSlot& slot = theApp.CurrentSlot();
    SetItemText(IDC_NOTE, LangText(kPrintNote));
    // Other languages have no texts; inserting them would give four blank rows.
    if (lang == 0 || lang == 1) {
        const auto texts = reporthead::FiberTypeTexts(lang);
        for (int i = 0; i < 4; ++i) InsertString(IDC_FIBER_TYPE, i, texts[i]);
    }

    dlgbind::ShowRecord(*this, slot.Info, HeaderBindings());
    // An empty installer is shown as the operator, and an empty installing company as the
    // supplier. OK stores what is shown, so the borrowed name then becomes the trace's own.
    SetItemText(IDC_INSTALL_PERSON,
                slot.strInstallPerson.empty() ? slot.Info.strOperator : slot.strInstallPerson);
    SetItemText(IDC_INSTALL_COMPANY,
                slot.strInstallCompany.empty() ? slot.Info.strCorporation : slot.strInstallCompany);
    SetItemText(IDC_FIBER_NUMBER, std::to_string(static_cast<uint16_t>(slot.Info.nFiberNumber)));
    // An unlisted type shows as 652's entry where the list is filled. The text is remembered after
    // the selection, so that TakeFiberType can tell this display from a choice made by the user.
    SetCurSel(IDC_FIBER_TYPE, reporthead::FiberTypeIndex(slot.Info.nFiberType));
    m_strShownFiberType = ItemText(IDC_FIBER_TYPE);
    if (slot.Info.nDirection == 0) CheckRadioButton(IDC_DIR_OE, IDC_DIR_EO, IDC_DIR_OE);
    if (slot.Info.nDirection == 1) CheckRadioButton(IDC_DIR_OE, IDC_DIR_EO, IDC_DIR_EO);

    ShowDateAndTime();
    const bool multi = theApp.m_bTwoPerPage || theApp.m_bFourPerPage;
    EnableItem(IDC_DATE, !multi);
    EnableItem(IDC_TIME, !multi);
    return true;
}

void CReportHead::ShowDateAndTime() {
    const TraceSlot& slot = theApp.CurrentSlot();
    // The object outlives an opening, so the mark left by an earlier trace is cleared before the
    // early return below.
    m_bDateOutOfRange = false;
    const platform::SystemTime now{m_timeNow.tm_year + 1900, m_timeNow.tm_mon + 1,
                                   m_timeNow.tm_mday,        m_timeNow.tm_hour,
                                   m_timeNow.tm_min,         m_timeNow.tm_sec};
    platform::SetDateTime(*this, IDC_DATE, now);
    platform::SetDateTime(*this, IDC_TIME, now);
    if (slot.strDateTime.empty()) return;
    // A field that is no valid time leaves the box as it is.
    const reporthead::TimeOfDay t = reporthead::TimeFromDateText(slot.strDateTime);
    // A text without a time reads as 0, 0, 0, which is valid, so the box then shows midnight and
    // not the present time.
    if (ValidTime(t)) {
        platform::SystemTime time = now;
        time.hour = t.hour;
        time.minute = t.minute;
        time.second = t.second;
        platform::SetDateTime(*this, IDC_TIME, time);
    }
    const platform::SystemTime own{
        slot.tmTest.tm_year + 1900, slot.tmTest.tm_mon + 1, slot.tmTest.tm_mday, 0, 0, 0};
    platform::SetDateTime(*this, IDC_DATE, own);
    // Read back to see what the box accepted: its range is 2000 to 2037, so a trace dated 1999 can
    // come back as another day, and DateText must not take that day for the user's choice.
    m_shownDate = platform::GetDateTime(*this, IDC_DATE);
    m_bDateOutOfRange = !SameDay(m_shownDate, own);
}

std::string CReportHead::DateText() const {
    // A date the box could not show and the user left alone stays the date
    // part of the trace's own text.
    const std::string& own = theApp.CurrentSlot().strDateTime;
    const std::string shown = ItemText(IDC_DATE);
    // The text must hold the ten date characters copied below; a shorter one gives way to the
    // box's date.
    if (!m_bDateOutOfRange || own.size() < 10) return shown;
    if (!SameDay(platform::GetDateTime(*this, IDC_DATE), m_shownDate)) return shown;
    return own.substr(0, 10);
}

void CReportHead::OnOK() {
    OnOkButton();
}

void CReportHead::OnOkButton() {
    TraceSlot& slot = theApp.CurrentSlot();
    // The date formats are ten characters wide, so after the space the time starts at character
    // 11, where TimeFromDateText looks for it at the next opening.
    m_strDateTime = DateText() + " " + ItemText(IDC_TIME);
    m_strComment = ItemText(IDC_COMMENT);
    // A trace whose test date has tm_year 0 keeps its text; m_strDateTime takes the boxes' value
    // all the same.
    if (slot.tmTest.tm_year != 0) slot.strDateTime = m_strDateTime;

    m_nPrintRange = GetCheck(IDC_RANGE_TRACE)   ? kRangeTrace
                    : GetCheck(IDC_RANGE_EVENT) ? kRangeEvent
                                                : kRangeAll;

    dlgbind::TakeRecord(*this, slot.Info, HeaderBindings());
    // The typed text is kept beside the number: 007 stays 007 here and becomes 7 in Info.
    slot.strFiberNumber = ItemText(IDC_FIBER_NUMBER);
    slot.Info.nFiberNumber = FiberNumberFromText(slot.strFiberNumber);
    TakeFiberType();
    slot.strInstallPerson = ItemText(IDC_INSTALL_PERSON);
    slot.strInstallCompany = ItemText(IDC_INSTALL_COMPANY);
    if (GetCheck(IDC_DIR_OE)) {
        slot.strDirection = "O->E";
        slot.Info.nDirection = 0;
    } else if (GetCheck(IDC_DIR_EO)) {
        slot.strDirection = "E->O";
        slot.Info.nDirection = 1;
    }
    // Qualified, since the overridden OnOK would call this function again without end. It comes
    // last, after the boxes have been read.
    CDialog::OnOK();
}

void CReportHead::TakeFiberType() {
    TraceSlot& slot = theApp.CurrentSlot();
    const std::string text = ItemText(IDC_FIBER_TYPE);
    // In Russian the list is empty: an empty box keeps the trace's type.
    if (theApp.m_nLanguage == 2 && text.empty()) return;
    // Stored before the comparison, so even an unchanged box gives the slot its text.
    slot.strFiberType = text;
    // Left as it opened: the trace keeps its type, listed or not.
    if (text == m_strShownFiberType) return;
    // The comparison is exact and the first match wins: the third entry gives index 2 and so 653.
    // A typed text that is not in the list ends as 652, the same default as in FiberTypeIndex.
    int index = -1;
    for (int i = 0; i < GetCount(IDC_FIBER_TYPE); ++i)
        if (GetLBText(IDC_FIBER_TYPE, i) == text) {
            index = i;
            break;
        }
    slot.Info.nFiberType =
        static_cast<int16_t>(index >= 0 ? reporthead::kFiberTypeCodes[index] : 652);
}

void CReportHead::OnCancelButton() {
    OnCancel();
}

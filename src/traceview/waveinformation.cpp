// The trace information dialog: its control table, filling and storing.
#include "traceview/waveinformation.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "controls/dlgbind.h"
#include "platform/widgets/ctl_datetime.h"
#include "traceview/waveinfofields.h"

using platform::Ctl;
namespace Style = platform::Style;

// The static is built on the first call and lives until the program ends, so the reference handed
// to CDialog stays valid for every dialog made from it.
const platform::DialogTemplate& CWaveInformation::Template() {
    static const platform::DialogTemplate kTemplate{
        IDD,
        "波形信息",
        {243, 282},
        {"MS Shell Dlg", 8},
        {
            {1159, Ctl::Static, "供应商", {18, 19, 102, 11}},
            {IDC_CORPORATION, Ctl::Edit, "", {117, 16, 112, 13}, Style::None, {}, 11},
            {1160, Ctl::Static, "操作者", {18, 34, 102, 11}},
            {IDC_OPERATOR, Ctl::Edit, "", {117, 31, 112, 13}, Style::None, {}, 11},
            {1161, Ctl::Static, "缆号", {18, 57, 102, 11}},
            {IDC_CABLE_ID, Ctl::Edit, "", {117, 55, 112, 13}, Style::None, {}, 6},
            {1162, Ctl::Static, "纤号", {18, 76, 102, 11}},
            {IDC_FIBER_NUMBER, Ctl::Edit, "", {117, 73, 112, 13}, Style::Number, {}, 6},
            {1163, Ctl::Static, "文件类型", {18, 95, 102, 11}},
            {IDC_FIBER_TYPE, Ctl::ComboEdit, "", {117, 93, 112, 12}, Style::VScrollBar},
            {1164, Ctl::Static, "方向", {18, 110, 102, 11}},
            {IDC_DIR_OE, Ctl::Radio, "O->E", {119, 111, 38, 13}, Style::Group},
            {IDC_DIR_EO, Ctl::Radio, "E->O", {186, 113, 42, 13}},
            {1165, Ctl::Static, "起始位置", {18, 133, 102, 11}},
            {IDC_ORIGIN, Ctl::Edit, "", {117, 129, 112, 13}, Style::None, {}, 6},
            {1166, Ctl::Static, "终止位置", {18, 150, 102, 11}},
            {IDC_TERMINAL, Ctl::Edit, "", {117, 150, 112, 13}, Style::None, {}, 6},
            {1167, Ctl::Static, "当前数据标志", {18, 168, 102, 11}},
            {IDC_BUILD_CONDITION, Ctl::ComboEdit, "", {117, 167, 112, 12}, Style::VScrollBar},
            {1168, Ctl::Static, "标签", {18, 190, 102, 11}},
            {IDC_COMMENT, Ctl::Edit, "", {117, 186, 112, 13}, Style::None, {}, 15},
            {1213, Ctl::Static, "日期：", {18, 208, 102, 11}},
            {IDC_DATE, Ctl::Date, "", {116, 204, 52, 15}, Style::Right},
            {IDC_TIME, Ctl::Time, "", {174, 205, 53, 15}, Style::Right},
            {IDC_INFO_OK, Ctl::Button, "确定", {83, 250, 50, 14}, Style::Default},
            {IDC_INFO_CANCEL, Ctl::Button, "取消", {138, 250, 50, 14}},
        }};
    return kTemplate;
}

namespace {

// The trace information each control shows; the two lists, the date and the
// time stay by hand.
const dlgbind::Table<TraceInfo>& InformationBindings() {
    using W = CWaveInformation;
    // One table serves both ShowRecord on opening and TakeRecord on OK, so a row added here covers
    // both directions.
    static const dlgbind::Table<TraceInfo> kRows{
        dlgbind::Text(W::IDC_CORPORATION, &TraceInfo::strCorporation),
        dlgbind::Text(W::IDC_OPERATOR, &TraceInfo::strOperator),
        dlgbind::Text(W::IDC_CABLE_ID, &TraceInfo::strCableId),
        dlgbind::Convert(W::IDC_FIBER_NUMBER, &TraceInfo::nFiberNumber, waveinfo::FiberNumberText,
                         waveinfo::FiberNumberFromText),
        dlgbind::Radio(W::IDC_DIR_OE, W::IDC_DIR_EO, &TraceInfo::nDirection),
        dlgbind::Text(W::IDC_ORIGIN, &TraceInfo::strOriginLocation),
        dlgbind::Text(W::IDC_TERMINAL, &TraceInfo::strTerminalLocation),
        dlgbind::Text(W::IDC_COMMENT, &TraceInfo::strComment),
    };
    return kRows;
}

// Leaves the clock fields out: the date box's value can carry hours too, and those must not count
// as a changed date.
bool SameDay(const platform::SystemTime& a, const platform::SystemTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The counterpart for the time box, whose value also has a date part that is of no interest here.
bool SameTimeOfDay(const platform::SystemTime& a, const platform::SystemTime& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

}  // namespace

// Template is static, so it can be called while the base class is still being constructed.
CWaveInformation::CWaveInformation(platform::CWnd* parent) : CDialog(Template(), parent) {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &m_tmCreated);
    OnClicked(IDC_INFO_OK, [this] { OnOK(); });
    OnClicked(IDC_INFO_CANCEL, [this] { OnCancel(); });
}

// Fills the lists before selecting in them and records what each control shows only after the last
// write to it. OnOK and TakeTestTime compare against those records, so a control set later would
// look edited by the user.
bool CWaveInformation::OnInitDialog() {
    CDialog::OnInitDialog();
    platform::SetDateTimeRange(*this, IDC_DATE, {2000, 1, 1, 0, 0, 0}, {2037, 12, 31, 0, 0, 0});

    const int lang = theApp.m_nLanguage;
    // For a language without texts both lists stay empty, and OnOK then leaves the stored codes
    // alone as long as the boxes are not touched.
    if (HasLangText(lang)) {
        const auto types = waveinfo::FiberTypeTexts(lang);
        for (int i = 0; i < 4; ++i) InsertString(IDC_FIBER_TYPE, i, types[i]);
        const auto flags = waveinfo::BuildConditionTexts(lang);
        for (int i = 0; i < 4; ++i) InsertString(IDC_BUILD_CONDITION, i, flags[i]);
    }

    const TraceSlot& slot = theApp.CurrentSlot();
    dlgbind::ShowRecord(*this, slot.Info, InformationBindings());
    // The box may show another code than the trace holds: a stored 657 selects entry 1, the text
    // of 652.
    SetCurSel(IDC_FIBER_TYPE, waveinfo::FiberTypeIndex(slot.Info.nFiberType));
    SetCurSel(IDC_BUILD_CONDITION, waveinfo::BuildConditionIndex(slot.Info.strBuildCondition));
    // Read back from the control instead of reusing the index above, so that the comparison on OK
    // sets like against like.
    m_shownFiberType = Choice(IDC_FIBER_TYPE);
    m_shownBuildCondition = Choice(IDC_BUILD_CONDITION);

    platform::SetDateTimeFormat(*this, IDC_TIME, "HH:mm:ss");
    // Language 2 gets no date format here and keeps the control's own.
    if (lang == 0) platform::SetDateTimeFormat(*this, IDC_DATE, "MM-dd-yyyy");
    if (lang == 1) platform::SetDateTimeFormat(*this, IDC_DATE, "yyyy-MM-dd");

    if (!slot.strDateTime.empty()) {
        const waveinfo::TimeOfDay t = waveinfo::TimeFromDateText(slot.strDateTime);
        // Starts from the box's present value and replaces only the clock fields, which leaves the
        // date part as the control had it.
        platform::SystemTime time = platform::GetDateTime(*this, IDC_TIME);
        time.hour = t.hour;
        time.minute = t.minute;
        time.second = t.second;
        platform::SetDateTime(*this, IDC_TIME, time);
        platform::SystemTime date = platform::GetDateTime(*this, IDC_DATE);
        // std::tm counts years from 1900 and months from 0, so tm_year 124 becomes 2024 and tm_mon
        // 0 becomes 1.
        date.year = slot.tmTest.tm_year + 1900;
        date.month = slot.tmTest.tm_mon + 1;
        date.day = slot.tmTest.tm_mday;
        platform::SetDateTime(*this, IDC_DATE, date);
    } else {
        // Only the date box is written in this branch; the time box keeps the value it already
        // had.
        platform::SetDateTime(
            *this, IDC_DATE,
            {m_tmCreated.tm_year + 1900, m_tmCreated.tm_mon + 1, m_tmCreated.tm_mday,
             m_tmCreated.tm_hour, m_tmCreated.tm_min, m_tmCreated.tm_sec});
    }
    // When false, TakeTestTime stores what the boxes show even if the user touched neither.
    m_bTraceDated = !slot.strDateTime.empty();
    // Read back after setting, because the date box has a range of 2000 to 2037 and need not show
    // the value it was given.
    m_shownDate = platform::GetDateTime(*this, IDC_DATE);
    m_shownTime = platform::GetDateTime(*this, IDC_TIME);
    return true;
}

// The text is taken along with the index because these boxes are editable: typed text can change
// while the index stays the same.
CWaveInformation::ShownChoice CWaveInformation::Choice(int id) const {
    return {GetCurSel(id), ItemText(id)};
}

// Stores into the slot that is current now. The base call, which ends the dialog, comes last,
// after all controls have been read.
void CWaveInformation::OnOK() {
    TraceInfo& info = theApp.CurrentSlot().Info;
    dlgbind::TakeRecord(*this, info, InformationBindings());
    // Typed text that leaves no entry selected counts as a change too; the index is then -1 and
    // the code stored is 652.
    if (Choice(IDC_FIBER_TYPE) != m_shownFiberType)
        info.nFiberType = waveinfo::FiberTypeCode(GetCurSel(IDC_FIBER_TYPE));
    if (Choice(IDC_BUILD_CONDITION) != m_shownBuildCondition)
        info.strBuildCondition = waveinfo::BuildConditionCode(GetCurSel(IDC_BUILD_CONDITION));
    TakeTestTime();
    CDialog::OnOK();
}

// Has three outcomes: a trace without a usable time takes both boxes whole, an untouched pair of
// boxes writes nothing, and otherwise the edited half comes from its box and the other half from
// the trace's stored time.
void CWaveInformation::TakeTestTime() {
    TraceInfo& info = theApp.CurrentSlot().Info;
    const platform::SystemTime date = platform::GetDateTime(*this, IDC_DATE);
    const platform::SystemTime time = platform::GetDateTime(*this, IDC_TIME);
    const bool dateChanged = !SameDay(date, m_shownDate);
    const bool timeChanged = !SameTimeOfDay(time, m_shownTime);
    // 0.0 is a test time that was never set.
    std::tm kept{};
    // The conversion stands last because it also fills kept; the code below runs only when it
    // succeeded.
    if (!m_bTraceDated || info.dtTest == 0.0 || !OleDateToCalendar(info.dtTest, kept)) {
        info.dtTest = OleDateFromCalendar(date.year, date.month, date.day, time.hour, time.minute,
                                          time.second);
        return;
    }
    // The trace's own date and time stay in what the user left alone.
    if (!dateChanged && !timeChanged) return;
    const platform::SystemTime own{kept.tm_year + 1900, kept.tm_mon + 1, kept.tm_mday,
                                   kept.tm_hour,        kept.tm_min,     kept.tm_sec};
    // If only the date is edited on a trace taken at 14:30:15, the new day is stored with
    // 14:30:15. If only the time is edited on a trace from 1998, the year stays 1998 although the
    // date box cannot show it.
    const platform::SystemTime& day = dateChanged ? date : own;
    const platform::SystemTime& clock = timeChanged ? time : own;
    info.dtTest =
        OleDateFromCalendar(day.year, day.month, day.day, clock.hour, clock.minute, clock.second);
}

// The terminal dialog: its control table, the opening from [TEST], the range
// rule and the command list.
#include "remote/terminal.h"

#include <cctype>

#include "appstate/verdanex.h"
#include "controls/oneattention.h"

using platform::Ctl;
namespace Style = platform::Style;
using namespace terminal;

namespace {

// Also stands in for a missing stored index at either wavelength, 1550 included; only a click on
// the 1550 radio brings in the other value.
constexpr const char* kDefaultRefractiveIndex = "1.46600";
constexpr const char* kRefractiveIndex1550 = "1.46700";

// The picker's range: 0:10 to 3:00 on the date the range carries.
constexpr platform::SystemTime kAcqLowest{1980, 1, 1, 0, 0, 10};
constexpr platform::SystemTime kAcqHighest{1980, 1, 1, 0, 3, 0};
// The acquisition time without a stored one: 0 h 1 min 5 s.
constexpr platform::SystemTime kAcqDefault{1980, 1, 1, 0, 1, 5};

struct RadioText {
    int id;
    const char* text;
};
// Shortest pulse first, with ids that rise by one. Code that walks the pulse radios from first to
// last id relies on there being no gap.
constexpr RadioText kPulseRadios[kPulseRadioCount] = {
    {1044, "5ns"},   {1045, "10ns"},  {1046, "20ns"},  {1047, "50ns"},
    {1048, "100ns"}, {1049, "200ns"}, {1050, "500ns"}, {1051, "1us"},
    {1052, "2us"},   {1053, "5us"},   {1054, "10us"},  {1055, "20us"},
};
// Listed in screen order, not id order: 300m is drawn first, yet its id closes the id range used
// to check and read the range radios.
constexpr RadioText kRangeRadios[] = {
    {IDC_RANGE_300M, "300m"},
    {1058, "2Km"},
    {1059, "5Km"},
    {1060, "10Km"},
    {1061, "20Km"},
    {1062, "40Km"},
    {1063, "80Km"},
    {1064, "160Km"},
    {1065, "200Km"},
    {IDC_RANGE_DEAD_ZONE, "盲区测试"},
};

// The template is built on the first call and kept for the rest of the program, so the returned
// reference stays valid for every dialog opened later.
const platform::DialogTemplate& TerminalTemplate() {
    static const platform::DialogTemplate kTemplate = [] {
        using T = CTerminal;
        std::vector<platform::ControlTemplate> c = {
            {T::IDC_COMMAND_LABEL, Ctl::Static, "命令：", {7, 9, 40, 8}},
            {T::IDC_COMMAND,
             Ctl::ComboEdit,
             "",
             {50, 7, 300, 120},
             Style::Sorted | Style::VScrollBar},
            {T::IDC_SEND, Ctl::Button, "发送", {358, 6, 50, 14}},
            {T::IDC_ATTENTION, Ctl::Button, "Button1", {414, 6, 50, 14}},
            {T::IDC_REPLY_LABEL, Ctl::Static, "从OTDR回复：", {7, 26, 100, 8}},
            {T::IDC_REPLY,
             Ctl::Edit,
             "",
             {7, 36, 300, 58},
             Style::Multiline | Style::ReadOnly | Style::VScrollBar},
            {T::IDC_ANNOUNCEMENT,
             Ctl::Edit,
             "",
             {7, 98, 300, 32},
             Style::Multiline | Style::ReadOnly | Style::VScrollBar},
            {T::IDC_RESULT_GROUP, Ctl::GroupBox, "结果", {314, 26, 150, 104}},
            {T::IDC_RESULT, Ctl::Static, "", {321, 38, 136, 86}, Style::Border},
            {1182, Ctl::GroupBox, "Wavelength", {7, 136, 76, 40}},
            {IDC_WAVELENGTH_1310, Ctl::Radio, "1310nm", {14, 148, 60, 10}, Style::Group},
            {IDC_WAVELENGTH_1550, Ctl::Radio, "1550nm", {14, 161, 60, 10}},
            {1206, Ctl::GroupBox, "Refractive Index", {88, 136, 80, 40}},
            {T::IDC_REFRACTIVE_INDEX, Ctl::Edit, "", {95, 152, 64, 12}},
            {1204, Ctl::GroupBox, "Acq.Time", {173, 136, 74, 40}},
            {T::IDC_ACQ_TIME, Ctl::Time, "", {180, 151, 60, 14}},
            {1184, Ctl::GroupBox, "Pulse Width", {7, 180, 240, 58}},
        };
        // Four radios to a row, 58 units apart, with rows 14 apart. For i = 5 (200ns) that is
        // column 1, row 1, so x = 72 and y = 206. Only the first radio opens a group, which makes
        // the twelve exclude one another.
        for (int i = 0; i < kPulseRadioCount; ++i)
            c.push_back({kPulseRadios[i].id,
                         Ctl::Radio,
                         kPulseRadios[i].text,
                         {14 + (i % 4) * 58, 192 + (i / 4) * 14, 54, 10},
                         i == 0 ? Style::Group : Style::None});
        c.push_back({1203, Ctl::GroupBox, "Distance Range", {252, 136, 212, 58}});
        // The same grid with 50 units between columns: i = 9, the last entry, lands in column 1,
        // row 2, at x = 309 and y = 176. The bound must follow the length of kRangeRadios.
        for (int i = 0; i < 10; ++i)
            c.push_back({kRangeRadios[i].id,
                         Ctl::Radio,
                         kRangeRadios[i].text,
                         {259 + (i % 4) * 50, 148 + (i / 4) * 14, 48, 10},
                         i == 0 ? Style::Group : Style::None});
        const std::vector<platform::ControlTemplate> rest = {
            {T::IDC_IP_LABEL, Ctl::Static, "IP地址:", {254, 200, 44, 8}},
            {T::IDC_IP_ADDRESS, Ctl::IPAddress, "", {300, 198, 100, 12}},
            {T::IDC_GATEWAY_LABEL, Ctl::Static, "网关:", {254, 214, 44, 8}},
            {T::IDC_GATEWAY, Ctl::IPAddress, "", {300, 212, 100, 12}},
            {T::IDC_MASK_LABEL, Ctl::Static, "MASK:", {254, 228, 44, 8}},
            {T::IDC_MASK, Ctl::IPAddress, "", {300, 226, 100, 12}},
            {T::IDC_EVENT_LIST, Ctl::ListCtrl, "", {7, 244, 457, 92}, Style::Border},
        };
        c.insert(c.end(), rest.begin(), rest.end());
        return platform::DialogTemplate{
            CTerminal::IDD, "OTDR 终端", {471, 343}, {"MS Shell Dlg", 8}, std::move(c)};
    }();
    return kTemplate;
}

// A stored acquisition time "H:MM" or "H:MM:SS" (hours, minutes and seconds
// in their ranges) as a time of day; false for any other text.
bool ParseAcqTime(const std::string& text, platform::SystemTime* out) {
    // Fields that are not given stay 0, so "1:05" is 1 h 5 min 0 s and "0:01:05" is 1 min 5 s.
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (count < 3) {
        const size_t start = i;
        int value = 0;
        // Takes at most two digits, so in "123" the 3 is left over and fails the colon test below.
        // The cast keeps bytes above 127 from reaching isdigit as negative values, for which it is
        // undefined.
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) &&
               i - start < 2)
            value = value * 10 + (text[i++] - '0');
        // A field without digits, as in "1:" or "1::05", is refused.
        if (i == start) return false;
        parts[count++] = value;
        if (i == text.size()) break;
        if (text[i++] != ':') return false;
    }
    // Refuses a lone number such as "12" and text that goes on after the third field, as in
    // "1:02:03:4".
    if (i != text.size() || count < 2) return false;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    *out = {kAcqDefault.year, kAcqDefault.month, kAcqDefault.day, parts[0], parts[1], parts[2]};
    return true;
}

}  // namespace

CTerminal::CTerminal(platform::CWnd* pParent) : CDialog(TerminalTemplate(), pParent) {
    OnClicked(1058, [this] { OnRange2km(); });
    OnClicked(1059, [this] { OnRange5km(); });
    OnClicked(1060, [this] { OnRange10km(); });
    OnClicked(1061, [this] { OnRange20km(); });
    OnClicked(1062, [this] { OnRange40km(); });
    OnClicked(1063, [this] { OnRange80km(); });
    OnClicked(1064, [this] { OnRange160km(); });
    OnClicked(1065, [this] { OnRange200km(); });
    OnClicked(IDC_RANGE_DEAD_ZONE, [this] { OnRangeDeadZone(); });
    OnClicked(IDC_RANGE_300M, [this] { OnRange300m(); });
    // The pulse radios share one handler because the rebuild looks up the checked radio itself.
    for (const RadioText& r : kPulseRadios) OnClicked(r.id, [this] { OnPulseWidth(); });
    OnClicked(IDC_WAVELENGTH_1310, [this] { OnWavelength1310(); });
    OnClicked(IDC_WAVELENGTH_1550, [this] { OnWavelength1550(); });
    OnKillFocus(IDC_REFRACTIVE_INDEX, [this] { OnKillFocusRefractiveIndex(); });
    OnChange(IDC_IP_ADDRESS, [this] { OnIpFieldChanged(); });
    OnChange(IDC_GATEWAY, [this] { OnIpFieldChanged(); });
    OnChange(IDC_MASK, [this] { OnMaskFieldChanged(); });
    OnSelChange(IDC_COMMAND, [this] { OnSelChangeCommand(); });
    OnClicked(IDC_ATTENTION, [this] { OnAttention(); });
    OnClicked(IDC_SEND, [this] { OnSend(); });
}

CTerminal::~CTerminal() = default;

bool CTerminal::OnInitDialog() {
    // The title and labels take their language texts here.
    CDialog::OnInitDialog();
    // Everything set below comes from this record, so it is read first.
    m_recordData.ReadTest(&m_testParam);

    const std::string& wavelength = m_testParam.strWavelength;
    // Any stored text other than "1550" checks 1310.
    CheckRadioButton(IDC_WAVELENGTH_1310, IDC_WAVELENGTH_1550,
                     wavelength == "1550" ? IDC_WAVELENGTH_1550 : IDC_WAVELENGTH_1310);

    // The range handler runs before the stored pulse width is checked, so the
    // stored one wins, even on a radio the range keeps disabled.
    const int range = RangeRadioOfText(m_testParam.strDistanceRange);
    CheckRadioButton(IDC_RANGE_2KM, IDC_RANGE_300M, range);
    // This also rebuilds the list while the index, time and address controls are not yet filled;
    // the rebuild further down replaces those entries.
    ApplyRangeRule(range);
    CheckRadioButton(IDC_PULSE_5NS, IDC_PULSE_20US, PulseRadioOfText(m_testParam.strPulseWidth));

    // Set only after the range rule, whose rebuild overwrites this member with the picker's own
    // time.
    m_timeAcq = kAcqDefault;
    if (!m_testParam.strAcqTime.empty() && !ParseAcqTime(m_testParam.strAcqTime, &m_timeAcq))
        m_timeAcq = kAcqDefault;

    std::string index;
    if (wavelength == "1310") index = m_testParam.strRefractiveIndex1310;
    if (wavelength == "1550") index = m_testParam.strRefractiveIndex1550;
    // For a stored wavelength that is neither of the two, the index field stays empty although the
    // 1310 radio is checked.
    if ((wavelength == "1310" || wavelength == "1550") && index.empty())
        index = kDefaultRefractiveIndex;
    SetItemText(IDC_REFRACTIVE_INDEX, index);

    SetItemText(IDC_IP_ADDRESS, "192.168.001.090");
    SetItemText(IDC_GATEWAY, "192.168.001.002");
    SetItemText(IDC_MASK, "255.255.255.000");

    // The limits go in before the time, so that the time set below is held to them.
    platform::SetDateTimeRange(*this, IDC_ACQ_TIME, kAcqLowest, kAcqHighest);
    platform::SetDateTimeFormat(*this, IDC_ACQ_TIME, "m:ss");
    // A time outside the picker's range is brought to its nearer end.
    platform::SetDateTime(*this, IDC_ACQ_TIME, m_timeAcq);

    // Comes after every control has its value, because the entries are composed from the controls
    // and not from the stored record.
    BuildCommandList();
    SetCurSel(IDC_COMMAND, 1);

    platform::CListCtrl list = ListCtrl(IDC_EVENT_LIST);
    list.SetExtendedStyle(platform::LVS_EX_GRIDLINES | platform::LVS_EX_FULLROWSELECT);
    // A language without headings gets no columns. Column 1 is twice as wide as the others.
    if (auto headings = EventColumnHeadings(theApp.m_nLanguage))
        for (int col = 0; col < 8; ++col)
            list.InsertColumn(col, (*headings)[col], platform::ListColumnFormat::Left,
                              col == 1 ? 200 : 100);
    return true;
}

void CTerminal::BuildCommandList() {
    CommandInputs in;
    in.wavelengthRadio = GetCheckedRadioButton(IDC_WAVELENGTH_1310, IDC_WAVELENGTH_1550);
    in.rangeRadio = GetCheckedRadioButton(IDC_RANGE_2KM, IDC_RANGE_300M);
    in.pulseRadio = GetCheckedRadioButton(IDC_PULSE_5NS, IDC_PULSE_20US);
    // The picker has no handler of its own, so a changed time enters the commands at the next
    // rebuild. The member then holds what the picker shows, not what was stored.
    m_timeAcq = platform::GetDateTime(*this, IDC_ACQ_TIME);
    in.minutes = m_timeAcq.minute;
    in.seconds = m_timeAcq.second;
    in.indexText = ItemText(IDC_REFRACTIVE_INDEX);
    in.address = ItemText(IDC_IP_ADDRESS);
    in.gateway = ItemText(IDC_GATEWAY);
    in.mask = ItemText(IDC_MASK);
    // Value and text are recorded together with the entries, so they match the list even while the
    // user is typing a new index, which counts only once the field loses the focus.
    m_nIndexValue = IndexFieldOf(in.indexText).value;
    m_strIndexText = in.indexText;

    // Read before the list is emptied, which drops the selection. It is restored by position,
    // since the texts may have changed.
    const int selected = GetCurSel(IDC_COMMAND);
    ResetContent(IDC_COMMAND);
    const auto commands = ComposeCommands(in);
    // Inserting at a fixed position keeps the composed order although the box has the sorted
    // style; the handlers select entries by position.
    for (int i = 0; i < kCommandCount; ++i) InsertString(IDC_COMMAND, i, commands[i]);
    SetCurSel(IDC_COMMAND, selected);
}

void CTerminal::DisableAllPulseWidths() {
    for (int id = IDC_PULSE_5NS; id <= IDC_PULSE_20US; ++id) {
        EnableItem(id, false);
        // The range rule sets its radio with SetCheck, which clears no other, so an old check left
        // here would give two checked pulse widths.
        SetCheck(id, platform::BST_UNCHECKED);
    }
}

void CTerminal::ApplyRangeRule(int rangeRadio) {
    const RangeRule* rule = RangeRuleOf(rangeRadio);
    // A radio without a rule changes nothing, and the list is not rebuilt either.
    if (!rule) return;
    DisableAllPulseWidths();
    for (int id = rule->firstPulse; id <= rule->lastPulse; ++id) EnableItem(id, true);
    SetCheck(rule->checkedPulse, platform::BST_CHECKED);
    // Last, because the entries take the pulse width from the radio just checked.
    BuildCommandList();
}

// Each range handler only names its radio. The selected command keeps its position, unlike after a
// pulse width or wavelength click.
void CTerminal::OnRange2km() {
    ApplyRangeRule(1058);
}
void CTerminal::OnRange5km() {
    ApplyRangeRule(1059);
}
void CTerminal::OnRange10km() {
    ApplyRangeRule(1060);
}
void CTerminal::OnRange20km() {
    ApplyRangeRule(1061);
}
void CTerminal::OnRange40km() {
    ApplyRangeRule(1062);
}
void CTerminal::OnRange80km() {
    ApplyRangeRule(1063);
}
void CTerminal::OnRange160km() {
    ApplyRangeRule(1064);
}
void CTerminal::OnRange200km() {
    ApplyRangeRule(1065);
}
void CTerminal::OnRangeDeadZone() {
    ApplyRangeRule(IDC_RANGE_DEAD_ZONE);
}
void CTerminal::OnRange300m() {
    ApplyRangeRule(IDC_RANGE_300M);
}

void CTerminal::OnPulseWidth() {
    BuildCommandList();
    // Follows the rebuild, which would otherwise put the old selection back.
    SetCurSel(IDC_COMMAND, kManualStartEntry);
}

void CTerminal::OnWavelength1310() {
    // Replaces whatever index the user typed, and does so before the rebuild, which reads it from
    // the field.
    SetItemText(IDC_REFRACTIVE_INDEX, kDefaultRefractiveIndex);
    BuildCommandList();
    SetCurSel(IDC_COMMAND, 0);
}

void CTerminal::OnWavelength1550() {
    SetItemText(IDC_REFRACTIVE_INDEX, kRefractiveIndex1550);
    BuildCommandList();
    SetCurSel(IDC_COMMAND, kStartEntry);
}

// Rebuilding when the field is left, not at each keystroke, keeps half-typed numbers out of the
// commands.
void CTerminal::OnKillFocusRefractiveIndex() {
    BuildCommandList();
    SetCurSel(IDC_COMMAND, kStartEntry);
}

// Serves both the address and the gateway field.
void CTerminal::OnIpFieldChanged() {
    BuildCommandList();
    SetCurSel(IDC_COMMAND, kManualStartEntry);
}

// A new mask rebuilds nothing by itself; the next rebuild from another control picks it up.
void CTerminal::OnMaskFieldChanged() {}

void CTerminal::OnSelChangeCommand() {}

void CTerminal::OnAttention() {
    // Opened with the terminal as its parent; the result is not used and the command list stays as
    // it is.
    COneAttention dlg(this);
    dlg.DoModal();
}

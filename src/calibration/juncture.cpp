// The splice parameter editor: its control table, start-up, level display,
// spin and focus-loss rules, the refractive-index check, OK and Cancel.
#include "calibration/juncture.h"

#include <optional>

#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "calibration/juncturerules.h"
#include "core/cellcheck.h"
#include "core/numbertext.h"
#include "link/samplingparam.h"
#include "platform/core/text.h"

using namespace juncture;
using platform::Ctl;
namespace Style = platform::Style;

namespace {

// A label, then a combo with an edit field and a sorted list.
constexpr unsigned kCombo = Style::Sorted | Style::VScrollBar;

// Builds the left-hand group. The gain combos take their ids by arithmetic, IDC_G1 + j and IDC_F1
// + j for j = 0 .. 3. As IDC_F1 is IDC_G1 + 4, ShowGains, TakeGains and ShownValues reach all
// eight as IDC_G1 + 0 .. 7, so these ids must stay consecutive.
std::vector<platform::ControlTemplate> LevelGroup() {
    std::vector<platform::ControlTemplate> c{
        {platform::IDC_STATIC, Ctl::GroupBox, "", {7, 7, 290, 150}},
        {platform::IDC_STATIC, Ctl::Static, "拼接的级别:", {15, 22, 55, 10}},
        {IDC_LEVEL, Ctl::ComboEdit, "", {72, 20, 70, 90}, kCombo},
        {platform::IDC_STATIC, Ctl::Static, "DA值", {160, 22, 25, 10}},
        {platform::IDC_STATIC, Ctl::Static, "0x", {188, 22, 10, 10}},
        {IDC_DA, Ctl::Edit, "", {200, 20, 45, 12}},
        {IDC_DA_SPIN, Ctl::Spin, "", {245, 20, 10, 12}},
    };
    for (int j = 0; j < 4; ++j) {
        // Rows are 26 units apart: y = 48, 74, 100 and 126, the last still inside the group box,
        // which ends at 157. Labels sit 2 units lower to line up with the text in the combos.
        const int y = 48 + 26 * j;
        const std::string n = std::to_string(j + 1);
        c.push_back({platform::IDC_STATIC, Ctl::Static, "G" + n, {15, y + 2, 20, 10}});
        c.push_back({IDC_G1 + j, Ctl::ComboEdit, "", {40, y, 90, 90}, kCombo});
        c.push_back({platform::IDC_STATIC, Ctl::Static, "F" + n, {160, y + 2, 20, 10}});
        c.push_back({IDC_F1 + j, Ctl::ComboEdit, "", {185, y, 90, 60}, kCombo});
    }
    return c;
}

// The three rows of edit-and-spin fields of the right-hand group.
struct FieldPlace {
    const char* label;
    int edit;
    int spin;
    // Only adds a "0x" label before the edit. How the text is stepped and clamped comes from the
    // EditRule of the same edit in kSpins and kClamps, so a field changed here must be changed
    // there too.
    bool hex;
};
// The splice point edits have consecutive ids, but their spins do not: IDC_JUNC5_SPIN is 1424 and
// IDC_JUNC4_SPIN is 1425. Each spin is therefore named and not computed from the first one.
constexpr FieldPlace kFieldPlaces[9] = {
    {"Junc1", IDC_JUNC1, IDC_JUNC1_SPIN, false},
    {"Junc2", IDC_JUNC1 + 1, IDC_JUNC2_SPIN, false},
    {"Junc3", IDC_JUNC1 + 2, IDC_JUNC3_SPIN, false},
    {"Junc4", IDC_JUNC1 + 3, IDC_JUNC4_SPIN, false},
    {"Junc5", IDC_JUNC1 + 4, IDC_JUNC5_SPIN, false},
    {"Zero_DA_Min", IDC_ZERO_DA_MIN, IDC_ZERO_DA_MIN_SPIN, true},
    {"Zero_DA_Max", IDC_ZERO_DA_MAX, IDC_ZERO_DA_MAX_SPIN, true},
    {"总场数", IDC_TOTAL_FIELDS, IDC_TOTAL_FIELDS_SPIN, false},
    {"平均次数", IDC_AVERAGE_TIMES, IDC_AVERAGE_TIMES_SPIN, false},
};

// Places the nine entries of kFieldPlaces row by row, three to a row, then adds the remaining
// fields at fixed positions. Entry 5 (Zero_DA_Min), for example, gets column 2 and row 1, so x =
// 313 + 248 = 561 and y = 22 + 22 = 44.
std::vector<platform::ControlTemplate> FieldGroup() {
    std::vector<platform::ControlTemplate> c{
        {platform::IDC_STATIC, Ctl::GroupBox, "", {305, 7, 378, 150}}};
    for (int i = 0; i < 9; ++i) {
        const FieldPlace& f = kFieldPlaces[i];
        const int x = 313 + 124 * (i % 3), y = 22 + 22 * (i / 3);
        c.push_back({platform::IDC_STATIC, Ctl::Static, f.label, {x, y + 2, 48, 10}});
        if (f.hex) c.push_back({platform::IDC_STATIC, Ctl::Static, "0x", {x + 50, y + 2, 10, 10}});
        c.push_back({f.edit, Ctl::Edit, "", {x + 61, y, 45, 12}});
        c.push_back({f.spin, Ctl::Spin, "", {x + 106, y, 10, 12}});
    }
    const std::vector<platform::ControlTemplate> rest{
        {platform::IDC_STATIC, Ctl::Static, "数据传输类型", {313, 94, 60, 10}},
        {IDC_DATA_TYPE, Ctl::ComboEdit, "", {374, 92, 70, 60}, kCombo},
        {platform::IDC_STATIC, Ctl::Static, "噪声偏移量", {461, 94, 48, 10}},
        {IDC_NOISE_OFFSET, Ctl::Edit, "", {522, 92, 45, 12}},
        {IDC_NOISE_OFFSET_SPIN, Ctl::Spin, "", {567, 92, 10, 12}},
        {platform::IDC_STATIC, Ctl::Static, "零飘模式", {313, 118, 60, 10}},
        {IDC_ZERO_MODE, Ctl::ComboEdit, "", {374, 116, 70, 60}, kCombo},
        {platform::IDC_STATIC, Ctl::Static, "拼接级数", {461, 118, 48, 10}},
        {IDC_JUNC_LEVEL, Ctl::ComboEdit, "", {522, 116, 55, 90}, kCombo},
    };
    c.insert(c.end(), rest.begin(), rest.end());
    return c;
}

// The two profile combos start without entries; FillProfileLists fills them once the dialog is up.
// They act as commands: choosing an entry runs OnSaveProfile or OnReadProfile at once, with no
// button to confirm.
std::vector<platform::ControlTemplate> ExchangeRow() {
    return {
        {platform::IDC_STATIC, Ctl::Static, "保存", {313, 168, 20, 10}},
        {IDC_PROFILE_SAVE, Ctl::ComboEdit, "", {335, 166, 70, 120}, kCombo},
        {platform::IDC_STATIC, Ctl::Static, "读出", {415, 168, 20, 10}},
        {IDC_PROFILE_READ, Ctl::ComboEdit, "", {437, 166, 70, 120}, kCombo},
        {IDC_READ_INSTRUMENT, Ctl::Button, "OTDR-->PC", {522, 165, 75, 14}},
        {IDC_WRITE_INSTRUMENT, Ctl::Button, "PC-->OTDR", {605, 165, 75, 14}, Style::Default},
    };
}

// Builds the radio groups. Style::Group on the first radio of each set starts a new group, so that
// choosing a wavelength does not clear the range or the pulse width. The range captions given here
// are the metric ones; FillRadioCaptions replaces them with those of the unit in use.
std::vector<platform::ControlTemplate> SelectionGroups() {
    std::vector<platform::ControlTemplate> c{
        {IDC_REFRACTIVE_GROUP, Ctl::GroupBox, "Refractive Index", {7, 195, 120, 36}},
        {IDC_REFRACTIVE, Ctl::Edit, "", {17, 210, 90, 12}, Style::ReadOnly},
        {IDC_WAVE_GROUP, Ctl::GroupBox, "WaveLength", {7, 240, 120, 60}},
        {IDC_WAVE_1310, Ctl::Radio, "1310nm", {17, 254, 80, 10}, Style::Group},
        {IDC_WAVE_1490, Ctl::Radio, "1490nm", {17, 268, 80, 10}, Style::Hidden | Style::Disabled},
        {IDC_WAVE_1550, Ctl::Radio, "1550nm", {17, 282, 80, 10}},
        {platform::IDC_STATIC, Ctl::GroupBox, "Distance Range", {137, 195, 110, 170}},
    };
    for (int i = 0; i < RANGE_RADIOS; ++i)
        c.push_back({IDC_RANGE_FIRST + i,
                     Ctl::Radio,
                     RangeNames[0][RangeIndexOfRadio[i]],
                     {147, 209 + 15 * i, 90, 10},
                     i == 0 ? Style::Group : Style::None});
    c.push_back({platform::IDC_STATIC, Ctl::GroupBox, "Pulse Width", {257, 195, 160, 110}});
    // Two columns of six: radio 7 lands in column 1, row 1, at x = 342 and y = 224. The radio's
    // position i gives its id, while PulseIndexOfRadio turns it into the index of its name.
    for (int i = 0; i < PULSE_RADIOS; ++i)
        c.push_back({IDC_PULSE_FIRST + i,
                     Ctl::Radio,
                     PulseNames[PulseIndexOfRadio[i]],
                     {267 + 75 * (i / 6), 209 + 15 * (i % 6), 65, 10},
                     i == 0 ? Style::Group : Style::None});
    return c;
}

const platform::DialogTemplate& JunctureTemplate() {
    // Built on the first call and kept for the rest of the run, so the reference handed to the
    // CDialog base stays valid for every editor opened later.
    static const platform::DialogTemplate kTemplate = [] {
        std::vector<platform::ControlTemplate> controls;
        for (auto part : {LevelGroup(), FieldGroup(), ExchangeRow(), SelectionGroups()})
            controls.insert(controls.end(), part.begin(), part.end());
        return platform::DialogTemplate{
            IDD, "拼接", {690, 391}, {"MS Shell Dlg", 8}, std::move(controls)};
    }();
    return kTemplate;
}

// The eleven spins, their edits and rules (the zero-drift DA limits step
// within each other and have handlers of their own).
struct SpinPlace {
    int spin;
    int edit;
    EditRule rule;
};
// The order counts: the constructor gives the first nine entries the common StepEdit handler and
// leaves out the last two, the zero-drift DA limits. A new ordinary spin belongs before those two,
// and the constructor's count of 9 has to grow with it.
constexpr SpinPlace kSpins[] = {
    {IDC_DA_SPIN, IDC_DA, kDaRule},
    {IDC_NOISE_OFFSET_SPIN, IDC_NOISE_OFFSET, kNoiseOffsetRule},
    {IDC_AVERAGE_TIMES_SPIN, IDC_AVERAGE_TIMES, kAverageTimesRule},
    {IDC_TOTAL_FIELDS_SPIN, IDC_TOTAL_FIELDS, kTotalFieldsRule},
    {IDC_JUNC1_SPIN, IDC_JUNC1, kJunctureRule},
    {IDC_JUNC2_SPIN, IDC_JUNC1 + 1, kJunctureRule},
    {IDC_JUNC3_SPIN, IDC_JUNC1 + 2, kJunctureRule},
    {IDC_JUNC4_SPIN, IDC_JUNC1 + 3, kJunctureRule},
    {IDC_JUNC5_SPIN, IDC_JUNC1 + 4, kJunctureRule},
    {IDC_ZERO_DA_MIN_SPIN, IDC_ZERO_DA_MIN, kDaRule},
    {IDC_ZERO_DA_MAX_SPIN, IDC_ZERO_DA_MAX, kDaRule},
};

// The ten focus-loss clamps.
struct ClampPlace {
    int edit;
    EditRule rule;
};
constexpr ClampPlace kClamps[] = {
    {IDC_JUNC1, kJunctureRule},
    {IDC_JUNC1 + 1, kJunctureRule},
    {IDC_JUNC1 + 2, kJunctureRule},
    {IDC_JUNC1 + 3, kJunctureRule},
    {IDC_JUNC1 + 4, kJunctureRule},
    {IDC_ZERO_DA_MIN, kDaRule},
    {IDC_ZERO_DA_MAX, kDaRule},
    {IDC_TOTAL_FIELDS, kTotalFieldsRule},
    {IDC_AVERAGE_TIMES, kAverageTimesRule},
    {IDC_NOISE_OFFSET, kNoiseOffsetRule},
};

// The edits whose values the write sends: the splice points and the
// zero-drift DA limits (the DA edit has no clamp).
bool TravelsToInstrument(int editId) {
    // The upper end is exclusive because the id right after the last splice point, 1406, is
    // IDC_ZERO_DA_MIN, which is tested by name.
    return (editId >= IDC_JUNC1 && editId < IDC_JUNC1 + SpliceRespondRecord::JUNCTURE_COUNT) ||
           editId == IDC_ZERO_DA_MIN || editId == IDC_ZERO_DA_MAX;
}

}  // namespace

// Only registers handlers; the controls get their contents in OnInitDialog. The lambdas capture
// the table index by value, so the edit and its rule are looked up in kSpins or kClamps when the
// event arrives.
CJuncture::CJuncture(platform::CWnd* pParent) : CDialog(JunctureTemplate(), pParent) {
    OnSelChange(IDC_ZERO_MODE, [this] { OnSelchangeZeroMode(); });
    for (int i = 0; i < 9; ++i)
        On(kSpins[i].spin, platform::Notify::SpinDelta, [this, i] { StepEdit(kSpins[i].edit, i); });
    On(IDC_ZERO_DA_MIN_SPIN, platform::Notify::SpinDelta, [this] { OnDeltaposZeroDAMin(); });
    On(IDC_ZERO_DA_MAX_SPIN, platform::Notify::SpinDelta, [this] { OnDeltaposZeroDAMax(); });
    for (int i = 0; i < static_cast<int>(std::size(kClamps)); ++i)
        OnKillFocus(kClamps[i].edit, [this, i] { ClampEdit(kClamps[i].edit, i); });
    OnKillFocus(IDC_REFRACTIVE, [this] { OnKillFocusRefractiveIndex(); });
    OnClicked(platform::IDOK, [this] { OnBnClickedOk(); });
    OnClicked(platform::IDCANCEL, [this] { OnBnClickedCancel(); });
    OnClicked(IDC_READ_INSTRUMENT, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_WRITE_INSTRUMENT, [this] { OnWriteToInstrument(); });
    OnSelChange(IDC_PROFILE_READ, [this] { OnReadProfile(); });
    OnSelChange(IDC_PROFILE_SAVE, [this] { OnSaveProfile(); });
}

// FillCombos has to run before any gain is shown or taken, as it sets the upper indices that
// ShowGains and TakeGains compare with. The DA, zero-drift and splice point edits are not filled
// here and stay empty until a read or a profile supplies values.
bool CJuncture::OnInitDialog() {
    // The editor keeps its own texts in every language: the base's language
    // texts are not applied.
    FillRadioCaptions();
    FillCombos();
    for (size_t i = 0; i < std::size(kSpins); ++i) {
        // Up steps up: the spin's range runs upwards.
        SetScrollRange(kSpins[i].spin, 0, 100);
        // The hook goes into the slot with the spin's own index. m_spinKeys has eleven slots, as
        // many as kSpins has entries, so a longer table needs a larger array.
        m_spinKeys[i] = platform::HookSpinArrowKeys(*this, kSpins[i].spin, kSpins[i].edit);
    }
    SelectFromTestSettings();
    FillProfileLists();
    return true;
}

void CJuncture::FillRadioCaptions() {
    int unit = theApp.m_pTraceWindow ? theApp.m_pTraceWindow->DistanceUnit() : 0;
    // The unit picks a row of RangeNames, so a value outside 0 .. 2 falls back to row 0. Only the
    // captions follow the unit: TakeSelection and KeyTextToCodes work with the names of row 0
    // whatever is shown.
    if (unit < 0 || unit > 2) unit = 0;
    for (int i = 0; i < RANGE_RADIOS; ++i)
        SetItemText(IDC_RANGE_FIRST + i, RangeNames[unit][RangeIndexOfRadio[i]]);
    for (int i = 0; i < PULSE_RADIOS; ++i)
        SetItemText(IDC_PULSE_FIRST + i, PulseNames[PulseIndexOfRadio[i]]);
}

void CJuncture::FillCombos() {
    // Entries are inserted at explicit positions because the combos carry the sorted style and an
    // entry's index is its meaning: index 3 of a gain combo is code 3, index 0 of the level combo
    // is level 1. Sorting the texts could break that link.
    auto fill = [this](int id, const std::vector<std::string>& items) {
        ResetContent(id);
        for (size_t i = 0; i < items.size(); ++i) InsertString(id, static_cast<int>(i), items[i]);
        SetCurSel(id, 0);
    };
    fill(IDC_LEVEL, {LevelWords.begin(), LevelWords.end()});
    for (int j = 0; j < 4; ++j) {
        std::vector<std::string> g, f;
        // A text is the two-character prefix and the code, "G10" .. "G17" for the first combo.
        // TakeGains relies on that prefix length when it cuts the code out of an extra entry.
        for (int v = 0; v < 8; ++v) g.push_back(platform::Format("G%d%d", j + 1, v));
        for (int v = 0; v < 2; ++v) f.push_back(platform::Format("F%d%d", j + 1, v));
        fill(IDC_G1 + j, g);
        fill(IDC_F1 + j, f);
        // The last regular index, 7 for G and 1 for F. Any entry beyond it is an extra one added
        // by ShowGains.
        m_nGUpper[j] = static_cast<int>(g.size()) - 1;
        m_nFUpper[j] = static_cast<int>(f.size()) - 1;
    }
    fill(IDC_DATA_TYPE, {"Auto", "Manual"});
    fill(IDC_ZERO_MODE, {"DB_Value", "AD_Value"});
    fill(IDC_JUNC_LEVEL, {"0", "1", "2", "3", "4", "5", "6"});
}

void CJuncture::SelectFromTestSettings() {
    m_RecordData.ReadTest(&m_TestParam);
    // Ordered by radio position (1310, 1550, 1490), the first index of m_SpliceTable, not by
    // control id, where 1490 lies between the other two. Adding the position to IDC_WAVE_1310
    // would swap 1550 and 1490.
    static constexpr int kWaveIds[WAVE_RADIOS] = {IDC_WAVE_1310, IDC_WAVE_1550, IDC_WAVE_1490};
    CheckRadioButton(IDC_WAVE_1310, IDC_WAVE_1550,
                     kWaveIds[WaveRadioOfTest(m_TestParam.strWavelength)]);
    CheckRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST,
                     IDC_RANGE_FIRST + RangeRadioOfName(m_TestParam.strDistanceRange));
    CheckRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST,
                     IDC_PULSE_FIRST + PulseRadioOfName(m_TestParam.strPulseWidth));
    SetItemText(IDC_REFRACTIVE, RefractiveIndexOfTest(m_TestParam));
}

// Rebuilds both profile lists from the stored counters and selects the last entry of each. Entries
// are numbered from 1, so the text at index i belongs to profile i + 1.
void CJuncture::FillProfileLists() {
    AutoDefineRecord counters;
    m_RecordData.ReadAutoDefine(&counters);
    const ProfileListCounts n = ProfileCountsOf(counters);
    ResetContent(IDC_PROFILE_SAVE);
    for (int i = 0; i < n.save; ++i) InsertString(IDC_PROFILE_SAVE, i, ProfileItemText(i + 1));
    SetCurSel(IDC_PROFILE_SAVE, n.save - 1);
    ResetContent(IDC_PROFILE_READ);
    for (int i = 0; i < n.read; ++i) InsertString(IDC_PROFILE_READ, i, ProfileItemText(i + 1));
    SetCurSel(IDC_PROFILE_READ, n.read > 0 ? n.read - 1 : 0);
}

// The three names are matched independently, so one may fail while the others are taken over.
// Callers must set *pW, *pR and *pP beforehand, as an unmatched name leaves them as they were.
// "1550" and "1550nm" both give position 1.
void CJuncture::KeyTextToCodes(const std::string& wave, const std::string& range,
                               const std::string& pulse, int* pW, int* pR, int* pP,
                               SpliceRespondRecord* rec) {
    static const char* const kWaveTexts[WAVE_RADIOS][2] = {
        {"1310", "1310nm"}, {"1550", "1550nm"}, {"1490", "1490nm"}};
    for (int w = 0; w < WAVE_RADIOS; ++w)
        if (wave == kWaveTexts[w][0] || wave == kWaveTexts[w][1]) {
            rec->WaveLength = WaveCodes[w];
            *pW = w;
            break;
        }
    for (int k = 0; k < RANGE_RADIOS; ++k)
        if (range == RangeNames[0][RangeIndexOfRadio[k]]) {
            // Two numberings meet here: the code is found through the table index, while the
            // caller gets the radio position k, which indexes m_SpliceTable. Mixing them up would
            // address another range's cell.
            rec->Range = RangeCodes[RangeIndexOfRadio[k]];
            *pR = k;
            break;
        }
    for (int k = 0; k < PULSE_RADIOS; ++k)
        if (pulse == PulseNames[PulseIndexOfRadio[k]]) {
            rec->PulseWidth = PulseCodes[PulseIndexOfRadio[k]];
            *pP = k;
            break;
        }
}

// A group without a checked radio keeps index 0 and an empty name. The index still addresses a
// cell, so a caller that must tell "none" from the first radio has to look at the name.
CJuncture::Selection CJuncture::TakeSelection() const {
    Selection s;
    switch (GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550)) {
        case IDC_WAVE_1310:
            s.w = 0, s.wave = WaveNames[0];
            break;
        case IDC_WAVE_1550:
            s.w = 1, s.wave = WaveNames[1];
            break;
        case IDC_WAVE_1490:
            s.w = 2, s.wave = WaveNames[2];
            break;
        default:
            break;
    }
    if (int id = GetCheckedRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST)) {
        s.r = id - IDC_RANGE_FIRST;
        s.range = RangeNames[0][RangeIndexOfRadio[s.r]];
    }
    if (int id = GetCheckedRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST)) {
        s.p = id - IDC_PULSE_FIRST;
        s.pulse = PulseNames[PulseIndexOfRadio[s.p]];
    }
    return s;
}

int CJuncture::ShownLevel() const {
    const int sel = GetCurSel(IDC_LEVEL);
    // Combo index 0 .. 5 becomes level 1 .. 6. Callers test for 0 before they use level - 1 as an
    // index into DAValue.
    return sel >= 0 && sel < LEVEL_COUNT ? sel + 1 : 0;
}

void CJuncture::ShowGains(const SpliceRespondRecord& rec, int level) {
    for (int j = 0; j < 8; ++j) {
        const int id = IDC_G1 + j;
        // Up to j = 3 the combo is a G with its limit in m_nGUpper; from j = 4 it is an F, and j -
        // 4 indexes m_nFUpper. The loop below first deletes what an earlier cell added: a G combo
        // is cut back to 8 entries, an F combo to 2.
        const int upper = j < 4 ? m_nGUpper[j] : m_nFUpper[j - 4];
        while (GetCount(id) > upper + 1) DeleteString(id, GetCount(id) - 1);
        const std::string& code = rec.Field(GainField(level, j));
        // A listed code is one digit within the combo's range, so its value is also its index. "3"
        // is listed for G1, but for F1 (upper 1) it becomes the extra entry "F13" at index 2. "07"
        // is extra too, which keeps its leading zero.
        const bool listed = code.size() == 1 && code[0] >= '0' && code[0] <= '0' + upper;
        const bool negative = code.size() > 1 && code[0] == '-';
        if (listed || code.empty() || negative) {
            // An empty text selects the first entry, a negative one (a save
            // of a combo without selection) none.
            SetCurSel(id, numtext::Integer(code));
            continue;
        }
        // Any other code keeps its own entry, so that it is written back as
        // the instrument gave it.
        const std::string prefix = (j < 4 ? "G" : "F") + std::to_string(j % 4 + 1);
        SetCurSel(id, InsertString(id, GetCount(id), prefix + code));
    }
}

// The reverse of ShowGains. A regular entry is stored as its index; an extra entry "G112" gives
// back "12". A combo without a selection stores "-1", which ShowGains later shows as no selection
// again.
void CJuncture::TakeGains(SpliceRespondRecord& rec, int level) const {
    for (int j = 0; j < 8; ++j) {
        const int id = IDC_G1 + j;
        const int sel = GetCurSel(id);
        const int upper = j < 4 ? m_nGUpper[j] : m_nFUpper[j - 4];
        // An extra entry's text is its prefix ("G1", "F4") and the code.
        rec.Field(GainField(level, j)) =
            sel > upper ? GetLBText(id, sel).substr(2) : std::to_string(sel);
    }
}

void CJuncture::OnSelchangeZeroMode() {
    const int level = ShownLevel();
    if (level == 0) return;
    const Selection s = TakeSelection();
    // The gains shown again are the cell's, not values the user chose: after
    // a failed read they stay refused as the values shown then were.
    const bool refused = m_failedRead.Holds(ShownValues());
    // ShownValues includes the gain combos, so the guard is asked before this call changes them
    // and is given the new texts afterwards. Gains chosen but not yet written are replaced by
    // those of the cell.
    ShowGains(CurrentCell(s), level);
    if (refused) m_failedRead.ReadFailed(ShownValues());
}

void CJuncture::StepEdit(int editId, int spinIndex) {
    // When StepText gives no result the edit keeps its text.
    if (auto text = StepText(ItemText(editId), kSpins[spinIndex].rule, LastSpin().delta))
        SetItemText(editId, *text);
}

// Both limits are passed, since the step of one depends on the other, but only the minimum is
// changed. OnDeltaposZeroDAMax does the same for the maximum.
void CJuncture::OnDeltaposZeroDAMin() {
    if (auto text =
            StepZeroDaMin(ItemText(IDC_ZERO_DA_MIN), ItemText(IDC_ZERO_DA_MAX), LastSpin().delta))
        SetItemText(IDC_ZERO_DA_MIN, *text);
}

void CJuncture::OnDeltaposZeroDAMax() {
    if (auto text =
            StepZeroDaMax(ItemText(IDC_ZERO_DA_MIN), ItemText(IDC_ZERO_DA_MAX), LastSpin().delta))
        SetItemText(IDC_ZERO_DA_MAX, *text);
}

// The rule's hex flag decides which kind of number the text has to be. Total fields, average times
// and noise offset are not sent by the write, so they are clamped whatever their text is.
void CJuncture::ClampEdit(int editId, int clampIndex) {
    const EditRule& rule = kClamps[clampIndex].rule;
    const std::string text = ItemText(editId);
    // An edit whose value goes to the instrument keeps a text that is no
    // number ("", "12,5km"): made 0 or its leading digits here, it would be
    // sent as such; left as it is, the write refuses it by name.
    if (TravelsToInstrument(editId) &&
        !cellcheck::IsNumberOf(rule.hex ? cellcheck::NumberKind::Hex : cellcheck::NumberKind::Real,
                               text))
        return;
    SetItemText(editId, ClampText(text, rule));
}

void CJuncture::OnKillFocusRefractiveIndex() {
    const std::string text = ItemText(IDC_REFRACTIVE);
    const double n = numtext::Decimal(text);
    bool accepted = false;
    m_RecordData.ValidateNumber(text, kRefractiveMin, kRefractiveMax, &accepted);
    if (!accepted) {
        SetItemText(IDC_REFRACTIVE, kRefractiveMinText);
        FocusItem(IDC_REFRACTIVE);
    }
    // n was taken from the text before the rejection above replaced it. A number beyond the upper
    // limit therefore ends as kRefractiveMaxText, even if the minimum was put in a moment earlier.
    if (n > kRefractiveMax)
        SetItemText(IDC_REFRACTIVE, kRefractiveMaxText);
    else if (n < kRefractiveMin)
        SetItemText(IDC_REFRACTIVE, kRefractiveMinText);
}

void CJuncture::OnBnClickedOk() {
    // Reads the measurement parameters; nothing here uses them, and the
    // dialog stays open whatever the outcome.
    SamplingParamRecord rec;
    theApp.m_Command.ReadSamplingParameterEx(&rec);
}

void CJuncture::OnBnClickedCancel() {
    EndDialog(platform::IDCANCEL);
}

// The record holds sample counts and the edits show metres; OnWriteToInstrument converts back with
// SamplesText. The rate must be the one for the record's range and pulse width, as both directions
// depend on it. Without a valid index the edits are emptied, so no metres from an earlier record
// remain, and CheckValueEdits refuses empty ones.
void CJuncture::ShowSplicePoints(const SpliceRespondRecord& rec, double rate) {
    const std::optional<double> n = RefractiveIndexOf(ItemText(IDC_REFRACTIVE));
    for (int k = 0; k < SpliceRespondRecord::JUNCTURE_COUNT; ++k)
        SetItemText(IDC_JUNC1 + k, n ? MetresText(rec.Juncture[k], *n, rate) : std::string());
}

// The plain test page: its controls, opening with the capability probe, the
// range and wavelength buttons, the refractive-index rule, the steps of the
// acquisition time and storing [TEST] on OK and on leaving the page.
#include "settings/pagetest.h"

#include <algorithm>

#include "appstate/modelunknown.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "core/numbertext.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "settings/pagesystem.h"
#include "settings/pagetestnames.h"
#include "settings/pagetesttables.h"
#include "settings/sheet.h"

using platform::Ctl;
namespace Style = platform::Style;
using P = Cpagetest;
using namespace pagetesttables;

namespace {

// The stored text keeps its spelling when it names the chosen entry.
void KeepOrSet(std::string& stored, const char* name) {
    if (!pagetestnames::SameChoice(stored, name)) stored = name;
}

constexpr unsigned kHidden = Style::Hidden | Style::Disabled;

const platform::DialogTemplate& TestTemplate() {
    static const platform::DialogTemplate kTemplate = [] {
        platform::DialogTemplate t{P::IDD, "Test Setup", {330, 170}, {"MS Shell Dlg", 8}, {}};
        auto add = [&t](int id, Ctl kind, const char* text, platform::DluRect rc,
                        unsigned style = Style::None) {
            t.controls.push_back({id, kind, text, rc, style});
        };
        add(P::IDC_WAVELENGTH_GROUP, Ctl::GroupBox, "Wavelength", {7, 7, 100, 26});
        add(P::IDC_WAVE_1310, Ctl::Radio, "1310nm", {14, 18, 42, 10}, Style::Group);
        add(P::IDC_WAVE_1550, Ctl::Radio, "1550nm", {58, 18, 45, 10});
        add(P::IDC_MODE_GROUP, Ctl::GroupBox, "Mode", {7, 37, 100, 26});
        add(P::IDC_MODE_REALTIME, Ctl::Radio, "Real time", {14, 48, 44, 10}, Style::Group);
        add(P::IDC_MODE_AVERAGE, Ctl::Radio, "Average", {58, 48, 45, 10});
        add(P::IDC_LEVEL_1DB, Ctl::Radio, "1 dB", {14, 48, 28, 10}, kHidden | Style::Group);
        add(P::IDC_LEVEL_2DB, Ctl::Radio, "2 dB", {44, 48, 28, 10}, kHidden);
        add(P::IDC_LEVEL_5DB, Ctl::Radio, "5 dB", {74, 48, 28, 10}, kHidden);
        add(P::IDC_ACQ_GROUP, Ctl::GroupBox, "Acquisition Time", {7, 67, 100, 28});
        add(P::IDC_ACQ_EDIT, Ctl::Edit, "", {14, 78, 40, 12}, Style::ReadOnly | Style::Group);
        add(P::IDC_ACQ_SPIN, Ctl::Spin, "", {54, 78, 10, 12});
        add(P::IDC_INDEX_GROUP, Ctl::GroupBox, "Refractive Index", {7, 99, 100, 64});
        add(P::IDC_REFRACTIVE, Ctl::Edit, "", {14, 110, 50, 12}, Style::Group);
        add(P::IDC_INDEX_HINT, Ctl::Static, "", {14, 126, 90, 10});
        add(P::IDC_INDEX_DEFAULT, Ctl::Button, "Refractive Index Default", {14, 142, 88, 14});

        add(P::IDC_RANGE_GROUP, Ctl::GroupBox, "Distance Range", {112, 7, 100, 134});
        for (int k = 0; k < kRangeRows; ++k)
            add(kRanges[k].button, Ctl::Radio, "", {119, 19 + 12 * k, 88, 10},
                k == 0 ? Style::Group : Style::None);

        add(P::IDC_PULSE_GROUP, Ctl::GroupBox, "Pulse Width", {217, 7, 106, 88});
        for (int k = 0; k < kPulseRows; ++k)
            add(kPulses[k].button, Ctl::Radio, kPulses[k].caption,
                {k < 6 ? 224 : 272, 19 + 12 * (k % 6), 46, 10},
                k == 0 ? Style::Group : Style::None);
        add(P::IDC_READ, Ctl::Button, "OTDR-->PC", {217, 149, 50, 14});
        add(P::IDC_WRITE, Ctl::Button, "PC-->OTDR", {273, 149, 50, 14},
            Style::Default | Style::Hidden);

        // Controls the page keeps hidden, with the values they carry.
        add(P::IDC_SMOOTH_GROUP, Ctl::GroupBox, "Smoothing", {217, 99, 106, 26}, kHidden);
        add(1085, Ctl::Radio, "OFF", {224, 110, 22, 10}, kHidden | Style::Group);
        add(1086, Ctl::Radio, "LOW", {248, 110, 22, 10}, kHidden);
        add(1087, Ctl::Radio, "MID", {272, 110, 22, 10}, kHidden);
        add(1088, Ctl::Radio, "HIGH", {296, 110, 24, 10}, kHidden);
        add(P::IDC_SMOOTH_EDIT, Ctl::Edit, "", {224, 110, 40, 12}, kHidden | Style::ReadOnly);
        add(P::IDC_SMOOTH_SPIN, Ctl::Spin, "", {264, 110, 10, 12}, kHidden);
        add(P::IDC_FIELDS_GROUP, Ctl::GroupBox, "Sampling Fields", {217, 99, 106, 26}, kHidden);
        add(P::IDC_FIELDS_EDIT, Ctl::Edit, "1000", {224, 110, 40, 12},
            kHidden | Style::ReadOnly | Style::Group);
        add(P::IDC_FIELDS_SPIN, Ctl::Spin, "", {264, 110, 10, 12}, kHidden);
        add(P::IDC_NOISE_GROUP, Ctl::GroupBox, "Noise Offset", {217, 99, 106, 26}, kHidden);
        add(P::IDC_NOISE_EDIT, Ctl::Edit, "", {224, 110, 40, 12},
            kHidden | Style::ReadOnly | Style::Group);
        add(P::IDC_NOISE_SPIN, Ctl::Spin, "", {264, 110, 10, 12}, kHidden);
        add(P::IDC_ZERO_GROUP, Ctl::GroupBox, "Zero Change Mode", {217, 99, 106, 26}, kHidden);
        add(P::IDC_ZERO_MANUAL, Ctl::Radio, "Manual", {224, 110, 45, 10}, kHidden | Style::Group);
        add(P::IDC_ZERO_AUTO, Ctl::Radio, "Auto", {272, 110, 45, 10}, kHidden);
        add(P::IDC_DATATYPE_GROUP, Ctl::GroupBox, "Data Type", {217, 99, 106, 26}, kHidden);
        add(P::IDC_DATATYPE_DB, Ctl::Radio, "DB Value", {224, 110, 45, 10}, kHidden | Style::Group);
        add(P::IDC_DATATYPE_AD, Ctl::Radio, "AD Value", {272, 110, 45, 10}, kHidden);
        add(P::IDC_CLIENT_GROUP, Ctl::GroupBox, "Client", {217, 99, 106, 26}, kHidden);
        add(P::IDC_CLIENT, Ctl::Radio, "Client", {224, 110, 45, 10}, kHidden | Style::Group);
        add(P::IDC_PRODUCE, Ctl::Radio, "Produce", {272, 110, 45, 10}, kHidden);
        return t;
    }();
    return kTemplate;
}

}  // namespace

Cpagetest::Cpagetest() : CPropertyPage(TestTemplate()) {
    OnClicked(IDC_WAVE_1310, [this] { OnWavelength(IDC_WAVE_1310); });
    OnClicked(IDC_WAVE_1550, [this] { OnWavelength(IDC_WAVE_1550); });
    for (int k = 0; k < kRangeRows; ++k) OnClicked(kRanges[k].button, [this, k] { OnRange(k); });
    OnClicked(IDC_READ, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_WRITE, [this] {
        BeginRound();
        OnWriteToInstrument();
    });
    OnClicked(IDC_INDEX_DEFAULT, [this] { OnRefractiveIndexDefault(); });
    OnClicked(IDC_CLIENT, [] { theApp.m_strProduceClient = std::string("0"); });
    OnClicked(IDC_PRODUCE, [] { theApp.m_strProduceClient = std::string("1"); });
    OnKillFocus(IDC_REFRACTIVE, [this] { FocusCheck([this] { OnKillFocusRefractiveIndex(); }); });
    On(IDC_ACQ_SPIN, platform::Notify::SpinDelta, [this] { OnDeltaposAcqTime(); });
    On(IDC_SMOOTH_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_SMOOTH_EDIT, 0, 15); });
    On(IDC_FIELDS_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_FIELDS_EDIT, 0, 65535); });
    On(IDC_NOISE_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_NOISE_EDIT, -500, 500); });
}

template <class F>
void Cpagetest::FocusCheck(F check) {
    if (m_bChecking || !IsCreated()) return;
    m_bChecking = true;
    check();
    m_bChecking = false;
}

void Cpagetest::SetIndexBounds() {
    m_dIndexMin = m_bAllow200km ? 1.3 : 1.0;
    m_dIndexMax = m_bAllow200km ? 1.7 : 2.0;
    m_strIndexMin = m_bAllow200km ? "1.30000" : "1.00000";
    m_strIndexMax = m_bAllow200km ? "1.70000" : "2.00000";
}

bool Cpagetest::OnInitDialog() {
    CPropertyPage::OnInitDialog();

    std::string packSum;
    const bool counted = theApp.m_Command.ReadZeroRespondPacksum(&packSum) != 0;
    if (!counted) ShowText(kConnectFailedText);
    // A failed or spoilt count leaves the page to the connected model: an
    // older instrument must not be offered a range code it does not have.
    m_family = SetupFamilyOf(counted, packSum);
    m_bAllow200km = m_family == SetupFamily::Older ? 0 : 1;
    controls::ShowAndEnable(*this, {IDC_RANGE_200KM}, m_bAllow200km != 0);
    controls::ShowAndEnable(*this, {IDC_SMOOTH_GROUP, 1085, 1086, 1087, 1088}, false);

    SetIndexBounds();
    LimitText(IDC_REFRACTIVE, 7);
    switch (theApp.m_nLanguage) {
        case 0:
        case 2:
            SetItemText(IDC_INDEX_HINT, "Index:" + m_strIndexMin + "--" + m_strIndexMax);
            break;
        case 1:
            SetItemText(IDC_INDEX_HINT, "折射率在" + m_strIndexMin + "--" + m_strIndexMax + "之间");
            break;
        default:
            SetItemText(IDC_INDEX_HINT, "");
    }
    ShowRangeCaptions();

    SetScrollRange(IDC_SMOOTH_SPIN, 0, 15);
    SetScrollRange(IDC_FIELDS_SPIN, 0, 65535);
    SetScrollRange(IDC_NOISE_SPIN, -500, 500);
    SetScrollRange(IDC_ACQ_SPIN, kAcqMinSeconds, kAcqMaxSeconds);
    m_spinKeys = platform::HookSpinArrowKeys(*this, IDC_ACQ_SPIN, IDC_ACQ_EDIT);

    m_RecordData.ReadTest(&m_TestParam);
    const TestParamRecord& t = m_TestParam;

    ShowAcqTime();

    // A stored wavelength the page does not offer (1490 nm, nothing,
    // garbage) checks none: OK names the group until the user chooses.
    CheckRadioButton(IDC_WAVE_1310, IDC_WAVE_1550,
                     t.strWavelength == "1550"   ? IDC_WAVE_1550
                     : t.strWavelength == "1310" ? IDC_WAVE_1310
                                                 : 0);
    controls::ShowAndEnable(*this, {IDC_LEVEL_1DB, IDC_LEVEL_2DB, IDC_LEVEL_5DB}, false);
    CheckRadioButton(IDC_MODE_REALTIME, IDC_MODE_AVERAGE,
                     t.strMode == "MANUAL" ? IDC_MODE_AVERAGE : IDC_MODE_REALTIME);
    EnableItem(IDC_MODE_REALTIME, false);
    CheckRadioButton(IDC_MODE_REALTIME, IDC_MODE_AVERAGE, IDC_MODE_AVERAGE);

    ShowRangeAndPulse();
    // The hidden smoothing sends only a stored or read level: none checked
    // refuses OK and asks for a read.
    const int smoothing = SmoothingByName(t.strSmoothing);
    CheckRadioButton(IDC_SMOOTH_OFF, IDC_SMOOTH_HIGH,
                     smoothing < 0 ? 0 : IDC_SMOOTH_OFF + smoothing);

    OnWavelength(GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550));
    HideFixedControls();
    m_Shown = ChosenOnPage();
    return true;
}

// A stored value that names none of the page's shown choices (in either
// page's spelling; 200 km where the page hides it), or nothing stored,
// checks nothing, so the user chooses before OK sends anything.
void Cpagetest::ShowRangeAndPulse() {
    const TestParamRecord& t = m_TestParam;
    const int stored = RangeRowByName(t.strDistanceRange);
    const int row = stored < 0 ? -1 : EffectiveRangeRow(stored);
    CheckRangeRow(row);
    if (row >= 0) {
        OnRange(row);
    } else {
        // No range limits the pulse widths until one is chosen.
        for (const PulseRow& p : kPulses) EnableItem(p.button, true);
    }
    const int pulse = PulseRowByName(t.strPulseWidth);
    for (const PulseRow& p : kPulses)
        SetCheck(p.button,
                 pulse >= 0 && p.button == kPulses[pulse].button ? platform::BST_CHECKED : 0);
}

// A time the page cannot step to, or none stored, leaves the edit empty: OK
// names ACQTIME until the user steps to one.
void Cpagetest::ShowAcqTime() {
    const int seconds = pagetestnames::StoredSeconds(m_TestParam.strAcqTime);
    if (seconds < kAcqMinSeconds || seconds > kAcqMaxSeconds) {
        SetItemText(IDC_ACQ_EDIT, "");
        return;
    }
    SetItemText(IDC_ACQ_EDIT, pagetestnames::MinutesSeconds(seconds));
    theApp.m_nAcqSeconds = seconds;
}

const char* Cpagetest::UnchosenGroup() const {
    if (!GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550)) return "WAVELENGTH";
    if (!GetCheckedRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST)) return "PULSEWIDTH";
    if (CheckedRangeRow() < 0) return "DISTANCERANGE";
    if (ItemText(IDC_ACQ_EDIT).empty()) return "ACQTIME";
    return nullptr;
}

bool Cpagetest::RefuseHiddenUnread() {
    const char* key = !GetCheckedRadioButton(IDC_SMOOTH_OFF, IDC_SMOOTH_HIGH)   ? "SMOOTHING"
                      : !pagetestnames::IsWholeNumber(ItemText(IDC_NOISE_EDIT)) ? "NOISEOFFSET"
                                                                                : nullptr;
    if (!key) return false;
    if (!AnyFailureShown()) pagetestnames::ShowReadFirst(key);
    MarkFailureShown();
    return true;
}

bool Cpagetest::RefuseUnchosenGroup() {
    const char* group = UnchosenGroup();
    if (!group) return false;
    if (!AnyFailureShown()) wire::ShowRefusedField(group);
    MarkFailureShown();
    return true;
}

void Cpagetest::ShowRangeCaptions() {
    const int unit = theApp.m_pTraceWindow ? theApp.m_pTraceWindow->DistanceUnit() : 0;
    if (unit >= 0 && unit < kUnitBlocks)
        for (const RangeRow& r : kRanges)
            if (r.button != IDC_RANGE_DEADZONE)
                SetItemText(r.button, std::string(TestRangeNames[unit][r.nameIndex]));
    SetItemText(IDC_RANGE_DEADZONE, LangText(kDeadZoneText));
}

void Cpagetest::HideFixedControls() {
    const TestParamRecord& t = m_TestParam;
    controls::ShowAndEnable(*this, {IDC_SMOOTH_EDIT, IDC_SMOOTH_SPIN}, false);
    SetItemText(IDC_SMOOTH_EDIT,
                t.strSmoothingTimes.empty() ? std::string("7") : t.strSmoothingTimes);
    controls::ShowAndEnable(*this, {IDC_FIELDS_GROUP, IDC_FIELDS_EDIT, IDC_FIELDS_SPIN}, false);
    SetItemText(IDC_FIELDS_EDIT, "1000");
    theApp.m_nSamplingFields = numtext::Integer(ItemText(IDC_FIELDS_EDIT));
    controls::ShowAndEnable(*this, {IDC_NOISE_GROUP, IDC_NOISE_EDIT, IDC_NOISE_SPIN}, false);
    SetItemText(IDC_NOISE_EDIT, pagetestnames::StoredNoiseOffset(t.strNoiseOffset));
    controls::ShowAndEnable(
        *this,
        {IDC_DATATYPE_GROUP, IDC_DATATYPE_DB, IDC_DATATYPE_AD, IDC_CLIENT_GROUP, IDC_CLIENT,
         IDC_PRODUCE, IDC_ZERO_GROUP, IDC_ZERO_MANUAL, IDC_ZERO_AUTO},
        false);
    CheckRadioButton(IDC_DATATYPE_DB, IDC_DATATYPE_AD, IDC_DATATYPE_DB);
    CheckRadioButton(IDC_CLIENT, IDC_PRODUCE, IDC_CLIENT);
    CheckRadioButton(IDC_ZERO_MANUAL, IDC_ZERO_AUTO, IDC_ZERO_AUTO);
}

// --- buttons and edits ---------------------------------------------------

int Cpagetest::EffectiveRangeRow(int row) const {
    if (row == kRow200km && !m_bAllow200km) return -1;
    return row;
}

int Cpagetest::CheckedRangeRow() const {
    for (int k = 0; k < kRangeRows; ++k)
        if (GetCheck(kRanges[k].button) == platform::BST_CHECKED) return EffectiveRangeRow(k);
    return -1;
}

void Cpagetest::CheckRangeRow(int row) {
    for (int k = 0; k < kRangeRows; ++k)
        SetCheck(kRanges[k].button, k == row ? platform::BST_CHECKED : 0);
}

void Cpagetest::DisableAllPulseWidths() {
    for (const PulseRow& p : kPulses) EnableItem(p.button, false);
    for (const PulseRow& p : kPulses) SetCheck(p.button, 0);
}

void Cpagetest::OnRange(int row) {
    const RangeRow& r = kRanges[row];
    DisableAllPulseWidths();
    for (int id = r.firstPulse; id <= r.lastPulse; ++id) EnableItem(id, true);
    SetCheck(r.checkedPulse, platform::BST_CHECKED);
}

void Cpagetest::OnWavelength(int button) {
    const std::string& field = button == IDC_WAVE_1550 ? m_TestParam.strRefractiveIndex1550
                                                       : m_TestParam.strRefractiveIndex1310;
    ShowIndex(field.empty() ? std::string(kDefaultIndex) : field);
}

void Cpagetest::ShowIndex(const std::string& text) {
    SetItemText(IDC_REFRACTIVE, text);
    m_strIndexShown = ItemText(IDC_REFRACTIVE);
}

bool Cpagetest::IndexTyped() const {
    return ItemText(IDC_REFRACTIVE) != m_strIndexShown;
}

void Cpagetest::ApplyRefractiveRule() {
    const std::string text = ItemText(IDC_REFRACTIVE);
    SetIndexBounds();
    std::string stored = text;
    // Only a typed text is checked here. A refused one takes the upper bound
    // when its value lies above the range and the lower one otherwise; a
    // text that is no plain number ("1.5e0") is refused even when its value
    // lies inside ("1.4.6" too, which the store's check takes as 1.4), so
    // the box, the INI and the wire never disagree on what it means. A value
    // the page showed from [TEST] or the instrument is never replaced by a
    // bound: OK refuses it by name instead.
    if (IndexTyped()) {
        if (!pagetestnames::AcceptTyped(m_RecordData, text, m_dIndexMin, m_dIndexMax)) {
            stored = numtext::Decimal(text) > m_dIndexMax ? m_strIndexMax : m_strIndexMin;
            ShowIndex(stored);
        }
    } else if (!pagetestnames::NumberInRange(text, m_dIndexMin, m_dIndexMax)) {
        return;
    }
    if (GetCheck(IDC_WAVE_1310) == platform::BST_CHECKED)
        m_TestParam.strRefractiveIndex1310 = stored;
    else if (GetCheck(IDC_WAVE_1550) == platform::BST_CHECKED)
        m_TestParam.strRefractiveIndex1550 = stored;
}

bool Cpagetest::RefuseShownIndex() {
    SetIndexBounds();
    if (IndexTyped() ||
        pagetestnames::NumberInRange(ItemText(IDC_REFRACTIVE), m_dIndexMin, m_dIndexMax))
        return false;
    if (!AnyFailureShown())
        wire::ShowRefusedField(GetCheck(IDC_WAVE_1550) == platform::BST_CHECKED
                                   ? "REFRACTIVEINDEX1550"
                                   : "REFRACTIVEINDEX1310");
    MarkFailureShown();
    return true;
}

void Cpagetest::OnKillFocusRefractiveIndex() {
    ApplyRefractiveRule();
    WriteIndexSection();
}

void Cpagetest::OnRefractiveIndexDefault() {
    if (GetCheck(IDC_WAVE_1310) == platform::BST_CHECKED)
        ShowIndex("1.46600");
    else if (GetCheck(IDC_WAVE_1550) == platform::BST_CHECKED)
        ShowIndex("1.46700");
    m_TestParam.strRefractiveIndex1550 = "1.46700";
    m_TestParam.strRefractiveIndex1310 = "1.46600";
    WriteIndexSection();
}

void Cpagetest::OnDeltaposAcqTime() {
    const std::string text = ItemText(IDC_ACQ_EDIT);
    const int delta = LastSpin().delta;
    if (delta == 0) return;
    // An empty edit (a stored time the page does not offer) starts from the
    // shortest time.
    long long seconds = text.empty()
                            ? kAcqMinSeconds
                            : static_cast<long long>(AcqSecondsOf(text)) + (delta > 0 ? 1 : -1);
    seconds = std::clamp<long long>(seconds, kAcqMinSeconds, kAcqMaxSeconds);
    SetItemText(IDC_ACQ_EDIT, platform::Format("%02lld:%02lld", seconds / 60, seconds % 60));
}

void Cpagetest::OnDeltaposWhole(int editId, int lo, int hi) {
    const std::string text = ItemText(editId);
    const int delta = LastSpin().delta;
    if (text.empty() || delta == 0) return;
    long long value = numtext::Integer(text) + (delta > 0 ? 1LL : -1LL);
    value = std::clamp<long long>(value, lo, hi);
    SetItemText(editId, platform::Format("%lld", value));
}

// --- storing -------------------------------------------------------------

void Cpagetest::WriteTestSection() {
    const TestParamRecord now = ChosenOnPage();
    TestParamRecord stored;
    m_RecordData.ReadTest(&stored);
    pagetestnames::TakeChanges(stored, m_Shown, now);
    // After a failed write the changes stay pending for the next store.
    if (!m_RecordData.WriteTestChanges(stored))
        ReportPageStoreFailure(*this, m_RecordData.GetIniPath());
    else
        m_Shown = now;
}

void Cpagetest::WriteIndexSection() {
    const TestParamRecord now = ChosenOnPage();
    if (!pagetestnames::StoreIndexChanges(m_RecordData, m_Shown, now))
        ReportPageStoreFailure(*this, m_RecordData.GetIniPath());
}

// The page's one measurement mode and its hidden values are not the user's
// choices: they are sent as the page holds them but never stored, so MODE
// and the hidden keys keep what the other family's page or the shipped file
// put there.
TestParamRecord Cpagetest::ChosenOnPage() const {
    TestParamRecord t = m_TestParam;
    // An index outside the range (shown from [TEST] or a read, OK refuses
    // it) is no choice of the user's: its key keeps what is stored.
    if (const int id = GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550)) {
        t.strWavelength = id == IDC_WAVE_1550 ? "1550" : "1310";
        if (const std::string index = ItemText(IDC_REFRACTIVE);
            pagetestnames::NumberInRange(index, m_dIndexMin, m_dIndexMax))
            (id == IDC_WAVE_1550 ? t.strRefractiveIndex1550 : t.strRefractiveIndex1310) = index;
    }
    // A group without a choice keeps what is stored, and a choice the
    // stored text already names keeps its spelling (the other family's page
    // may have written it).
    if (const int id = GetCheckedRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST))
        KeepOrSet(t.strPulseWidth, kPulses[id - IDC_PULSE_FIRST].name);
    if (const int row = CheckedRangeRow(); row >= 0)
        KeepOrSet(t.strDistanceRange, kRanges[row].name);
    if (const std::string acq = ItemText(IDC_ACQ_EDIT); !acq.empty())
        if (pagetestnames::StoredSeconds(t.strAcqTime) != AcqSecondsOf(acq))
            t.strAcqTime = "00:" + acq;
    return t;
}

void Cpagetest::StoreControls() {
    if (const std::string acq = ItemText(IDC_ACQ_EDIT); !acq.empty())
        theApp.m_nAcqSeconds = AcqSecondsOf(acq);
    ApplyRefractiveRule();
    theApp.m_nSamplingFields = numtext::Integer(ItemText(IDC_FIELDS_EDIT));
    WriteTestSection();
}

void Cpagetest::SaveToIni() {
    StoreControls();
    if (Cpagesystem* system = SystemPage()) system->OnWriteToInstrument();
    OnWriteToInstrument();
}

void Cpagetest::OnOK() {
    BeginRound();
    m_bOkRefused = false;
    // Whatever tab is shown: an OK from another tab writes this record too.
    if (RefuseWithoutModel()) {
        m_bOkRefused = true;
    } else if (const platform::CPropertySheet* sheet = GetParentSheet();
               sheet && sheet->GetActiveIndex() == 0) {
        // Every check runs before anything is stored or sent: a refused OK
        // names what it refuses and the sheet stays open for the choice.
        SamplingParamRecord p;
        if (RefuseWrite(&p))
            m_bOkRefused = true;
        else
            SaveToIni();
    }
    CPropertyPage::OnOK();
}

bool Cpagetest::OnApply() {
    OnOK();
    return !m_bOkRefused;
}

bool Cpagetest::CanApply() {
    BeginRound();
    if (RefuseWithoutModel()) return false;
    SamplingParamRecord p;
    return !RefuseWrite(&p);
}

// A tab switch stores the page; OK stores it only after its checks pass.
bool Cpagetest::OnKillActive() {
    const platform::CPropertySheet* sheet = GetParentSheet();
    if (!sheet || sheet->IsChangingPage()) StoreControls();
    return CPropertyPage::OnKillActive();
}

// The SK7710 test page: its controls, opening, the field checks and steps,
// and storing [TEST] on OK and on leaving the page.
#include "settings/pagetestsk7710.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "appstate/modelunknown.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "core/models.h"
#include "core/numbertext.h"
#include "events/limitfields.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "settings/pagetestnames.h"
#include "settings/pagetestsk7710tables.h"
#include "settings/sheet.h"

using namespace pagetestsk7710;
using platform::Ctl;
namespace Style = platform::Style;

namespace {

constexpr unsigned kHidden = Style::Hidden | Style::Disabled;

// Resolution buttons in the order of their [TEST] names and wire codes.
constexpr std::array<int, 9> kResolutionButtons{IDC_RES_AUTO, IDC_RES_HIGH_DYN, IDC_RES_HIGH_RES,
                                                IDC_RES_32CM, IDC_RES_64CM,     IDC_RES_1_3M,
                                                IDC_RES_2_5M, IDC_RES_5M,       IDC_RES_10M};
constexpr std::array<const char*, 9> kResolutionNames{"Auto", "HighDyn", "HighRes", "32cm", "64cm",
                                                      "1.3m", "2.5m",    "5m",      "10m"};

const platform::DialogTemplate& PageTemplate() {
    static const platform::DialogTemplate kTemplate = [] {
        platform::DialogTemplate t{IDD, "Test", {330, 238}, {"MS Shell Dlg", 8}, {}};
        auto add = [&t](int id, Ctl kind, const char* text, platform::DluRect rc,
                        unsigned style = Style::None) {
            t.controls.push_back({id, kind, text, rc, style});
        };
        add(IDC_WAVELENGTH_GROUP, Ctl::GroupBox, "Wavelength", {7, 7, 100, 34});
        add(IDC_WAVE_1310, Ctl::Radio, "1310nm", {14, 21, 42, 10}, Style::Group);
        add(IDC_WAVE_1550, Ctl::Radio, "1550nm", {58, 21, 45, 10});
        add(IDC_WAVE_1490, Ctl::Radio, "1490nm", {14, 31, 42, 10}, kHidden);
        add(IDC_MODE_GROUP, Ctl::GroupBox, "Test Mode", {7, 45, 100, 36});
        add(IDC_MODE_AUTO, Ctl::Radio, "Auto Test", {14, 57, 88, 10}, Style::Group);
        add(IDC_MODE_MANUAL, Ctl::Radio, "Manual Test", {14, 68, 88, 10});
        add(IDC_TIME_GROUP, Ctl::GroupBox, "Measure Time", {7, 85, 100, 44});
        add(IDC_REAL_TIME, Ctl::Radio, "Real-Time Mode", {14, 97, 88, 10}, Style::Group);
        add(IDC_ACQ_TIME, Ctl::Radio, "", {14, 111, 12, 10});
        add(IDC_ACQ_EDIT, Ctl::Edit, "", {28, 110, 40, 12}, Style::ReadOnly);
        add(IDC_ACQ_SPIN, Ctl::Spin, "", {68, 110, 10, 12});
        add(IDC_INDEX_GROUP, Ctl::GroupBox, "Index", {7, 133, 100, 60});
        add(IDC_REFRACTIVE, Ctl::Edit, "", {14, 145, 50, 12});
        add(IDC_INDEX_DEFAULT, Ctl::Button, "Index Default", {14, 161, 60, 14});
        add(IDC_INDEX_HINT, Ctl::Static, "", {14, 179, 90, 10});
        add(IDC_SCATTER_GROUP, Ctl::GroupBox, "Scatter Coeff.", {7, 197, 100, 34});
        add(IDC_SCATTER_EDIT, Ctl::Edit, "", {14, 211, 40, 12}, Style::ReadOnly);
        add(IDC_SCATTER_SPIN, Ctl::Spin, "", {54, 211, 10, 12});

        add(IDC_RANGE_GROUP, Ctl::GroupBox, "Distance Range", {112, 7, 100, 136});
        for (int k = 0; k < sk7710tables::kRangeButtonCount; ++k)
            add(sk7710tables::kRangeButtons[k], Ctl::Radio, "", {119, 19 + 12 * k, 88, 10},
                k == 0 ? Style::Group : Style::None);
        add(IDC_RESOLUTION_GROUP, Ctl::GroupBox, "Resolution", {112, 147, 100, 84});
        const char* resolutionTexts[] = {"Auto", "High Dyn.", "High Res.", "32cm", "64cm",
                                         "1.3m", "2.5m",      "5m",        "10m"};
        for (int k = 0; k < 9; ++k)
            add(kResolutionButtons[k], Ctl::Radio, resolutionTexts[k],
                {k < 5 ? 119 : 165, 159 + 12 * (k % 5), 44, 10},
                k == 0 ? Style::Group : Style::None);

        add(IDC_PULSE_GROUP, Ctl::GroupBox, "Pulse Width", {217, 7, 106, 88});
        for (int k = 0; k < sk7710tables::kPulseButtonCount; ++k)
            add(sk7710tables::kPulseButtons[k], Ctl::Radio, "",
                {k < 6 ? 224 : 272, 19 + 12 * (k % 6), 46, 10},
                k == 0 ? Style::Group : Style::None);
        add(IDC_READ, Ctl::Button, "OTDR-->PC", {217, 217, 50, 14});
        add(IDC_WRITE, Ctl::Button, "PC-->OTDR", {273, 217, 50, 14}, Style::Default);

        // Controls the page keeps hidden, with the values they carry.
        add(IDC_SMOOTH_GROUP, Ctl::GroupBox, "Smoothing", {217, 99, 106, 26});
        add(IDC_SMOOTH_EDIT, Ctl::Edit, "", {224, 109, 40, 12}, Style::ReadOnly);
        add(IDC_SMOOTH_SPIN, Ctl::Spin, "", {264, 109, 10, 12});
        add(IDC_FIELDS_GROUP, Ctl::GroupBox, "Sampling Fields", {217, 99, 106, 26});
        add(IDC_FIELDS_EDIT, Ctl::Edit, "", {224, 109, 40, 12}, Style::ReadOnly);
        add(IDC_FIELDS_SPIN, Ctl::Spin, "", {264, 109, 10, 12});
        add(IDC_NOISE_GROUP, Ctl::GroupBox, "Noise Offset", {217, 99, 106, 26});
        add(IDC_NOISE_EDIT, Ctl::Edit, "", {224, 109, 40, 12}, Style::ReadOnly);
        add(IDC_NOISE_SPIN, Ctl::Spin, "", {264, 109, 10, 12});
        add(IDC_DATATYPE_GROUP, Ctl::GroupBox, "Data TypeSelect", {217, 129, 106, 26});
        add(IDC_DATATYPE_DB, Ctl::Radio, "DB Value", {224, 140, 45, 10}, Style::Group);
        add(IDC_DATATYPE_AD, Ctl::Radio, "AD Value", {272, 140, 45, 10});
        add(IDC_CLIENT_GROUP, Ctl::GroupBox, "ProduceClient", {217, 129, 106, 26});
        add(IDC_CLIENT, Ctl::Radio, "Client", {224, 140, 45, 10}, Style::Group);
        add(IDC_PRODUCE, Ctl::Radio, "Produce", {272, 140, 45, 10});
        add(IDC_ZERO_GROUP, Ctl::GroupBox, "ZeroChangeMode", {217, 129, 106, 26});
        add(IDC_ZERO_MANUAL, Ctl::Radio, "Manual", {224, 140, 45, 10}, Style::Group);
        add(IDC_ZERO_AUTO, Ctl::Radio, "Auto", {272, 140, 45, 10});
        add(IDC_CHECK_GROUP, Ctl::GroupBox, "Product testing", {217, 159, 106, 54});
        add(IDC_CHECK_LIGHT, Ctl::CheckBox, "Detection Light", {224, 170, 90, 10});
        add(IDC_CHECK_REFLECTION, Ctl::CheckBox, "Detect Reflection", {224, 181, 90, 10});
        add(IDC_CHECK_AUTO_ZERO, Ctl::CheckBox, "Auto Zero", {224, 192, 50, 10});
        add(IDC_CHECK_SEND, Ctl::Button, "Send Command", {275, 192, 45, 14});
        add(IDC_UNIT_GROUP, Ctl::GroupBox, "Unit", {217, 159, 106, 26}, kHidden);
        add(IDC_UNIT_KM, Ctl::Radio, "km", {224, 170, 30, 10}, kHidden | Style::Group);
        add(IDC_UNIT_KFEET, Ctl::Radio, "kfeet", {256, 170, 30, 10}, kHidden);
        add(IDC_UNIT_MILE, Ctl::Radio, "mile", {288, 170, 30, 10}, kHidden);
        add(IDC_UNUSED_EDIT, Ctl::Edit, "", {224, 170, 40, 12}, kHidden);
        add(IDC_UNUSED_SPIN, Ctl::Spin, "", {264, 170, 10, 12}, kHidden);
        return t;
    }();
    return kTemplate;
}

// A range or pulse width refused while Auto Test greys its group; the
// page's captions read "Manual Test" in every language.
constexpr LangTexts kChooseUnderManualTest{
    "The value of %s cannot be sent to the device. Please choose it under Manual Test.",
    "%s 的值不能发送到设备，请在“Manual Test”下选择。",
    "Значение %s нельзя отправить на устройство. Выберите его в режиме «Manual Test»."};

bool IsChecked(const platform::CWnd& w, int id) {
    return w.GetCheck(id) == platform::BST_CHECKED;
}

// Checks id and clears the other buttons of the list.
template <size_t N>
void CheckOne(platform::CWnd& w, const std::array<int, N>& ids, int id) {
    for (int other : ids) w.SetCheck(other, other == id ? platform::BST_CHECKED : 0);
}

// Position of the checked button of the list, or -1.
template <size_t N>
int CheckedPosition(const platform::CWnd& w, const std::array<int, N>& ids) {
    for (size_t k = 0; k < N; ++k)
        if (IsChecked(w, ids[k])) return static_cast<int>(k);
    return -1;
}

constexpr std::array<int, 3> kWaveButtons{IDC_WAVE_1310, IDC_WAVE_1550, IDC_WAVE_1490};
constexpr std::array<int, 2> kModeButtons{IDC_MODE_AUTO, IDC_MODE_MANUAL};
constexpr std::array<int, 2> kTimeButtons{IDC_REAL_TIME, IDC_ACQ_TIME};
constexpr std::array<int, 3> kUnitButtons{IDC_UNIT_KM, IDC_UNIT_KFEET, IDC_UNIT_MILE};

// The stored text keeps its spelling when it names the chosen entry.
void KeepOrSet(std::string& stored, std::string_view name) {
    if (!pagetestnames::SameChoice(stored, name)) stored = std::string(name);
}

// True when the text's value has a fractional part ("-79.5"; "-79.0" has
// none).
bool HasFraction(const std::string& text) {
    const double value = numtext::Decimal(text);
    return std::isfinite(value) && value != std::trunc(value);
}

// The coefficient as the box shows it and [TEST] keeps it: a whole number
// written "%d" ("-79.0" shows -79); a value with a fraction, one past an int
// (which "%d" would show as the int's bound) or one that is no plain decimal
// number ("-79,5" and "-79abc", whose leading digits would show and go out
// as -79), as it is, for OK to refuse by its key.
std::string ScatterAsShown(const std::string& text) {
    if (!pagetestnames::IsPlainDecimal(text) || HasFraction(text)) return text;
    const double value = numtext::Decimal(text);
    if (value < INT_MIN || value > INT_MAX) return text;
    return platform::Format("%d", numtext::Whole(text));
}

// The scatter coefficient as OK takes it: a whole number within -99 to -50.
bool ScatterInRange(const std::string& text) {
    const int value = numtext::Whole(text);
    return pagetestnames::IsPlainDecimal(text) && !HasFraction(text) && value >= -99 &&
           value <= -50;
}

}  // namespace

int pagetestsk7710::AcqSecondsOf(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return numtext::Integer(text) * 60;
    return numtext::Integer(text.substr(0, colon)) * 60 + numtext::Integer(text.substr(colon + 1));
}

int pagetestsk7710::CurrentDistanceUnit() {
    return theApp.m_pTraceWindow ? theApp.m_pTraceWindow->DistanceUnit() : 0;
}

CPagetestSK7710::CPagetestSK7710()
    : CPropertyPage(PageTemplate()),
      m_dRefractiveMin(sk7710tables::kRefractiveMin),
      m_dRefractiveMax(sk7710tables::kRefractiveMax),
      m_strRefractiveMin(sk7710tables::kRefractiveMinText),
      m_strRefractiveMax(sk7710tables::kRefractiveMaxText) {
    OnClicked(IDC_WAVE_1310, [this] { OnWavelength1310(); });
    OnClicked(IDC_WAVE_1490, [this] { OnWavelength1490(); });
    OnClicked(IDC_WAVE_1550, [this] { OnWavelength1550(); });
    OnClicked(IDC_MODE_AUTO, [this] { OnAutoMode(); });
    OnClicked(IDC_MODE_MANUAL, [this] { OnManualMode(); });
    OnClicked(IDC_REAL_TIME, [this] { OnRealTimeMode(); });
    OnClicked(IDC_ACQ_TIME, [this] { OnAcqTimeMode(); });
    OnClicked(IDC_INDEX_DEFAULT, [this] { OnRefractiveIndexDefault(); });
    OnKillFocus(IDC_REFRACTIVE, [this] { FocusCheck([this] { OnKillFocusRefractiveIndex(); }); });
    OnKillFocus(IDC_SCATTER_EDIT, [this] { FocusCheck([this] { OnKillFocusScatterCoeff(); }); });
    On(IDC_ACQ_SPIN, platform::Notify::SpinDelta, [this] { OnDeltaposAcqTime(); });
    On(IDC_SCATTER_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_SCATTER_EDIT, -99, -50); });
    On(IDC_SMOOTH_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_SMOOTH_EDIT, 0, 15); });
    On(IDC_FIELDS_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_FIELDS_EDIT, 0, 65535); });
    On(IDC_NOISE_SPIN, platform::Notify::SpinDelta,
       [this] { OnDeltaposWhole(IDC_NOISE_EDIT, -500, 500); });
    OnClicked(IDC_PRODUCE, [] { theApp.m_strProduceClient = std::string("1"); });
    OnClicked(IDC_CLIENT, [] { theApp.m_strProduceClient = std::string("0"); });
    OnClicked(IDC_READ, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_WRITE, [this] {
        BeginReporting();
        OnWriteToInstrument();
    });
    OnClicked(IDC_CHECK_SEND, [this] { OnSendCheckCommand(); });
}

template <class F>
void CPagetestSK7710::FocusCheck(F check) {
    if (m_bChecking || !IsCreated()) return;
    m_bChecking = true;
    check();
    m_bChecking = false;
}

bool CPagetestSK7710::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    LimitText(IDC_REFRACTIVE, 7);
    switch (theApp.m_nLanguage) {
        case 0:
        case 2:
            SetItemText(IDC_INDEX_HINT, "Index:" + m_strRefractiveMin + "--" + m_strRefractiveMax);
            break;
        case 1:
            SetItemText(IDC_INDEX_HINT,
                        "折射率在" + m_strRefractiveMin + "--" + m_strRefractiveMax + "之间");
            break;
        default:
            SetItemText(IDC_INDEX_HINT, "");
    }
    ShowRangeCaptions();
    for (int k = 0; k < sk7710tables::kPulseButtonCount; ++k)
        SetItemText(sk7710tables::kPulseButtons[k], std::string(sk7710tables::PulseButtonName(k)));

    SetScrollRange(IDC_SMOOTH_SPIN, 0, 15);
    SetScrollRange(IDC_FIELDS_SPIN, 0, 65535);
    SetScrollRange(IDC_NOISE_SPIN, -500, 500);
    SetScrollRange(IDC_ACQ_SPIN, sk7710tables::kAcqMinSeconds, sk7710tables::kAcqMaxSeconds);
    SetScrollRange(IDC_SCATTER_SPIN, -99, -50);
    m_spinKeys[0] = platform::HookSpinArrowKeys(*this, IDC_ACQ_SPIN, IDC_ACQ_EDIT);
    m_spinKeys[1] = platform::HookSpinArrowKeys(*this, IDC_SCATTER_SPIN, IDC_SCATTER_EDIT);

    m_RecordData.ReadTest(&m_TestParam);
    TestParamRecord& t = m_TestParam;

    // A stored coefficient with a fraction, or one that is no number, is
    // shown as stored, not cut to its whole part or its leading digits: OK
    // refuses it by name until the user steps to a whole number or reads
    // the instrument.
    if (t.strScatterCoeff.empty())
        t.strScatterCoeff = std::string(sk7710tables::kDefaultScatter);
    else
        t.strScatterCoeff = ScatterAsShown(t.strScatterCoeff);
    ShowScatter(t.strScatterCoeff);
    m_nScatterCoeff = numtext::Whole(t.strScatterCoeff);

    ShowMeasureTime();

    // The page shows 1310 and 1550 nm: a stored 1490 nm (whose button stays
    // hidden) or a value that is no wavelength checks none, and OK names the
    // group until the user chooses or reads the instrument.
    if (t.strWavelength == "1550")
        CheckOne(*this, kWaveButtons, IDC_WAVE_1550);
    else if (t.strWavelength == "1310")
        CheckOne(*this, kWaveButtons, IDC_WAVE_1310);
    else
        CheckOne(*this, kWaveButtons, 0);

    // A mode that is neither (nothing stored, garbage) checks none and leaves
    // the range and pulse-width groups open: OK names MODE until the user
    // chooses.
    if (pagetestnames::SameChoice(t.strMode, "MANUAL")) {
        CheckOne(*this, kModeButtons, IDC_MODE_MANUAL);
        OnManualMode();
    } else if (pagetestnames::SameChoice(t.strMode, "AUTO")) {
        CheckOne(*this, kModeButtons, IDC_MODE_AUTO);
        OnAutoMode();
    } else {
        CheckOne(*this, kModeButtons, 0);
        OnManualMode();
    }

    // A stored value that names none of the page's choices (in either page's
    // spelling), or nothing stored, checks none, so the user chooses before
    // OK sends anything.
    const int range = sk7710tables::RangeButtonByName(t.strDistanceRange);
    CheckOne(*this, sk7710tables::kRangeButtons,
             range < 0 ? 0 : sk7710tables::kRangeButtons[range]);
    const int pulse = sk7710tables::PulseButtonByName(t.strPulseWidth);
    CheckOne(*this, sk7710tables::kPulseButtons,
             pulse < 0 ? 0 : sk7710tables::kPulseButtons[pulse]);

    if (t.strUnit == "Kfeet")
        CheckOne(*this, kUnitButtons, IDC_UNIT_KFEET);
    else if (t.strUnit == "Mile")
        CheckOne(*this, kUnitButtons, IDC_UNIT_MILE);
    else
        CheckOne(*this, kUnitButtons, IDC_UNIT_KM);

    ShowRefractiveOfWavelength();
    HideFixedControls();
    ShowResolution();
    m_Shown = ChosenOnPage(true);
    return true;
}

void CPagetestSK7710::ShowRangeCaptions() {
    const int unit = CurrentDistanceUnit();
    for (int k = 0; k < sk7710tables::kRangeButtonCount; ++k)
        SetItemText(sk7710tables::kRangeButtons[k],
                    std::string(sk7710tables::RangeButtonName(k, unit)));
}

// The stored acquisition time decides the mode: a zero time is real time,
// a time the page steps to is timed measuring. Without a stored time only a
// stored REALTIME of real time decides (the edit then shows 00:05). A time
// the page does not offer, or neither, checks neither mode and leaves the
// edit empty.
void CPagetestSK7710::ShowMeasureTime() {
    const TestParamRecord& t = m_TestParam;
    bool realTime = true;
    std::string shown = "00:05";
    const int seconds = pagetestnames::StoredSeconds(t.strAcqTime);
    if (!t.strAcqTime.empty() || !pagetestnames::SameChoice(t.strRealTime, "REALTIME")) {
        if (seconds != 0 &&
            (seconds < sk7710tables::kAcqMinSeconds || seconds > sk7710tables::kAcqMaxSeconds)) {
            CheckOne(*this, kTimeButtons, 0);
            OnRealTimeMode();
            SetItemText(IDC_ACQ_EDIT, "");
            return;
        }
        realTime = seconds == 0;
        shown = realTime ? "00:30" : pagetestnames::MinutesSeconds(seconds);
    }
    if (realTime) {
        CheckOne(*this, kTimeButtons, IDC_REAL_TIME);
        OnRealTimeMode();
    } else {
        CheckOne(*this, kTimeButtons, IDC_ACQ_TIME);
        OnAcqTimeMode();
    }
    SetItemText(IDC_ACQ_EDIT, shown);
    theApp.m_nAcqSeconds = AcqSecondsOf(ItemText(IDC_ACQ_EDIT));
}

const char* CPagetestSK7710::UnchosenGroup() const {
    if (CheckedPosition(*this, kWaveButtons) < 0) return "WAVELENGTH";
    if (CheckedPosition(*this, kModeButtons) < 0) return "MODE";
    if (CheckedPosition(*this, sk7710tables::kPulseButtons) < 0) return "PULSEWIDTH";
    if (CheckedPosition(*this, sk7710tables::kRangeButtons) < 0) return "DISTANCERANGE";
    if (!IsChecked(*this, IDC_REAL_TIME) &&
        (!IsChecked(*this, IDC_ACQ_TIME) || ItemText(IDC_ACQ_EDIT).empty()))
        return "ACQTIME";
    if (IsItemVisible(IDC_RESOLUTION_GROUP) && CheckedPosition(*this, kResolutionButtons) < 0)
        return "RESOLUTION";
    return nullptr;
}

bool CPagetestSK7710::RefuseUnchosenGroup() {
    const char* group = UnchosenGroup();
    if (!group) return false;
    // Auto Test greys the range and pulse-width groups: the user can only
    // choose there after switching to Manual Test, so the refusal says so.
    const bool greyed =
        IsChecked(*this, IDC_MODE_AUTO) &&
        (std::string_view(group) == "PULSEWIDTH" || std::string_view(group) == "DISTANCERANGE");
    if (!m_bFailureShown) {
        if (!greyed)
            wire::ShowRefusedField(group);
        else if (HasLangText(theApp.m_nLanguage))
            platform::MessageBox(platform::Format(LangText(kChooseUnderManualTest).c_str(), group),
                                 {}, platform::MB_OK);
    }
    m_bFailureShown = 1;
    return true;
}

// The refractive field of the checked wavelength, or null.
static std::string* RefractiveField(const platform::CWnd& w, TestParamRecord& t) {
    if (IsChecked(w, IDC_WAVE_1310)) return &t.strRefractiveIndex1310;
    if (IsChecked(w, IDC_WAVE_1550)) return &t.strRefractiveIndex1550;
    if (IsChecked(w, IDC_WAVE_1490)) return &t.strRefractiveIndex1490;
    return nullptr;
}

void CPagetestSK7710::ShowRefractiveOfWavelength() {
    const std::string* field = RefractiveField(*this, m_TestParam);
    ShowIndex(field && !field->empty() ? *field : std::string(sk7710tables::kDefaultRefractive));
}

void CPagetestSK7710::HideFixedControls() {
    auto hide = [this](std::initializer_list<int> ids) {
        controls::ShowAndEnable(*this, ids, false);
    };
    hide({IDC_SMOOTH_EDIT, IDC_SMOOTH_SPIN, IDC_SMOOTH_GROUP, IDC_CHECK_GROUP, IDC_CHECK_LIGHT,
          IDC_CHECK_REFLECTION, IDC_CHECK_AUTO_ZERO, IDC_CHECK_SEND});
    SetItemText(IDC_SMOOTH_EDIT, m_TestParam.strSmoothingTimes.empty()
                                     ? std::string(sk7710tables::kDefaultSmoothingTimes)
                                     : m_TestParam.strSmoothingTimes);
    hide({IDC_FIELDS_GROUP, IDC_FIELDS_EDIT, IDC_FIELDS_SPIN});
    SetItemText(IDC_FIELDS_EDIT, "1000");
    theApp.m_nSamplingFields = numtext::Integer(ItemText(IDC_FIELDS_EDIT));
    hide({IDC_NOISE_GROUP, IDC_NOISE_EDIT, IDC_NOISE_SPIN});
    SetItemText(IDC_NOISE_EDIT, pagetestnames::StoredNoiseOffset(m_TestParam.strNoiseOffset));
    hide({IDC_DATATYPE_GROUP, IDC_DATATYPE_DB, IDC_DATATYPE_AD});
    SetCheck(IDC_DATATYPE_DB, platform::BST_CHECKED);
    hide({IDC_CLIENT_GROUP, IDC_PRODUCE, IDC_CLIENT});
    SetCheck(IDC_CLIENT, platform::BST_CHECKED);
    hide({IDC_ZERO_GROUP, IDC_ZERO_MANUAL, IDC_ZERO_AUTO});
    SetCheck(IDC_ZERO_AUTO, platform::BST_CHECKED);
}

void CPagetestSK7710::ShowResolution() {
    const bool sk = IsSkModel(theApp.ExchangeModel());
    controls::ShowAndEnable(*this, {IDC_RESOLUTION_GROUP}, sk);
    controls::ShowAndEnable(*this, kResolutionButtons, sk);
    if (!sk) return;
    // A resolution none of the buttons names (nothing stored, garbage)
    // checks none: OK names RESOLUTION until the user chooses.
    int checked = 0;
    for (size_t k = 0; k < kResolutionNames.size(); ++k)
        if (pagetestnames::SameChoice(m_TestParam.strResolution, kResolutionNames[k]))
            checked = kResolutionButtons[k];
    CheckOne(*this, kResolutionButtons, checked);
}

void CPagetestSK7710::OnWavelength1310() {
    ShowIndex(m_TestParam.strRefractiveIndex1310.empty()
                  ? std::string(sk7710tables::kDefaultRefractive)
                  : m_TestParam.strRefractiveIndex1310);
}

void CPagetestSK7710::OnWavelength1490() {
    ShowIndex(m_TestParam.strRefractiveIndex1490.empty()
                  ? std::string(sk7710tables::kDefaultRefractive)
                  : m_TestParam.strRefractiveIndex1490);
}

void CPagetestSK7710::OnWavelength1550() {
    ShowIndex(m_TestParam.strRefractiveIndex1550.empty()
                  ? std::string(sk7710tables::kDefaultRefractive)
                  : m_TestParam.strRefractiveIndex1550);
}

void CPagetestSK7710::OnAutoMode() {
    for (int id : {IDC_RANGE_GROUP, IDC_PULSE_GROUP}) EnableItem(id, false);
    for (int id : sk7710tables::kRangeButtons) EnableItem(id, false);
    for (int id : sk7710tables::kPulseButtons) EnableItem(id, false);
}

void CPagetestSK7710::OnManualMode() {
    for (int id : {IDC_RANGE_GROUP, IDC_PULSE_GROUP}) EnableItem(id, true);
    for (int id : sk7710tables::kRangeButtons) EnableItem(id, true);
    for (int id : sk7710tables::kPulseButtons) EnableItem(id, true);
}

void CPagetestSK7710::OnRealTimeMode() {
    EnableItem(IDC_ACQ_EDIT, false);
    EnableItem(IDC_ACQ_SPIN, false);
}

void CPagetestSK7710::OnAcqTimeMode() {
    controls::ShowAndEnable(*this, {IDC_ACQ_EDIT, IDC_ACQ_SPIN}, true);
    // An empty edit (a stored time the page does not offer) starts there too.
    if (const std::string acq = ItemText(IDC_ACQ_EDIT); acq == "00:00" || acq.empty())
        SetItemText(IDC_ACQ_EDIT, "00:30");
}

void CPagetestSK7710::OnKillFocusRefractiveIndex() {
    ApplyRefractiveRule();
    WriteIndexSection();
}

void CPagetestSK7710::ShowIndex(const std::string& text) {
    SetItemText(IDC_REFRACTIVE, text);
    m_strIndexShown = ItemText(IDC_REFRACTIVE);
}

void CPagetestSK7710::ShowScatter(const std::string& text) {
    SetItemText(IDC_SCATTER_EDIT, text);
    m_strScatterShown = ItemText(IDC_SCATTER_EDIT);
}

bool CPagetestSK7710::IndexTyped() const {
    return ItemText(IDC_REFRACTIVE) != m_strIndexShown;
}

bool CPagetestSK7710::ScatterTyped() const {
    return ItemText(IDC_SCATTER_EDIT) != m_strScatterShown;
}

void CPagetestSK7710::ApplyRefractiveRule() {
    const std::string text = ItemText(IDC_REFRACTIVE);
    std::string stored = text;
    // Only a typed text is checked here. A refused one takes the upper bound
    // when its value lies above the range and the lower one otherwise; a
    // text that is no plain number ("1.5e0") is refused even when its value
    // lies inside ("1.4.6" too, which the store's check takes as 1.4), so
    // the box, the INI and the wire never disagree on what it means. A value
    // the page showed from [TEST] or the instrument is never replaced by a
    // bound: OK refuses it by name instead.
    if (IndexTyped()) {
        if (!pagetestnames::AcceptTyped(m_RecordData, text, m_dRefractiveMin, m_dRefractiveMax)) {
            stored =
                numtext::Decimal(text) > m_dRefractiveMax ? m_strRefractiveMax : m_strRefractiveMin;
            ShowIndex(stored);
        }
    } else if (!pagetestnames::NumberInRange(text, m_dRefractiveMin, m_dRefractiveMax)) {
        return;
    }
    if (std::string* field = RefractiveField(*this, m_TestParam)) *field = stored;
}

bool CPagetestSK7710::RefuseShownOutOfRange() {
    const char* key = nullptr;
    if (!IndexTyped() &&
        !pagetestnames::NumberInRange(ItemText(IDC_REFRACTIVE), m_dRefractiveMin, m_dRefractiveMax))
        key = IsChecked(*this, IDC_WAVE_1550)   ? "REFRACTIVEINDEX1550"
              : IsChecked(*this, IDC_WAVE_1490) ? "REFRACTIVEINDEX1490"
                                                : "REFRACTIVEINDEX1310";
    else if (!ScatterTyped() && !ScatterInRange(ItemText(IDC_SCATTER_EDIT)))
        key = "SCATTERCOEFF";
    if (!key) return false;
    if (!m_bFailureShown) wire::ShowRefusedField(key);
    m_bFailureShown = 1;
    return true;
}

void CPagetestSK7710::OnRefractiveIndexDefault() {
    ShowIndex(IsChecked(*this, IDC_WAVE_1310) ? "1.46600" : "1.46700");
    m_TestParam.strRefractiveIndex1550 = "1.46700";
    m_TestParam.strRefractiveIndex1490 = "1.46700";
    m_TestParam.strRefractiveIndex1310 = "1.46600";
    WriteIndexSection();
}

void CPagetestSK7710::OnKillFocusScatterCoeff() {
    // A value shown from [TEST] or the instrument that lies outside the
    // range stays as it is (OK refuses it by name); the box cannot be typed
    // into, and its steps stay within the range.
    if (!ScatterTyped() && !ScatterInRange(ItemText(IDC_SCATTER_EDIT))) return;
    // The threshold settings take the value in memory; [LIMIT] is not
    // written here.
    limitfields::LeaveScatter(*this, IDC_SCATTER_EDIT, theApp.m_LimitParam, m_RecordData);
}

void CPagetestSK7710::OnDeltaposWhole(int editId, int lo, int hi) {
    const std::string text = ItemText(editId);
    const int delta = LastSpin().delta;
    if (text.empty() || delta == 0) return;
    // A stored value with a fraction steps to the whole number beside it.
    const double shown =
        HasFraction(text) ? numtext::Decimal(text) : static_cast<double>(numtext::Integer(text));
    const double next = delta > 0 ? std::floor(shown) + 1.0 : std::ceil(shown) - 1.0;
    const long long value = std::llround(std::clamp<double>(next, lo, hi));
    SetItemText(editId, platform::Format("%lld", value));
}

void CPagetestSK7710::OnDeltaposAcqTime() {
    const std::string text = ItemText(IDC_ACQ_EDIT);
    const int delta = LastSpin().delta;
    if (text.empty() || delta == 0) return;
    long long seconds = static_cast<long long>(AcqSecondsOf(text)) + (delta > 0 ? 1 : -1);
    seconds =
        std::clamp<long long>(seconds, sk7710tables::kAcqMinSeconds, sk7710tables::kAcqMaxSeconds);
    SetItemText(IDC_ACQ_EDIT, platform::Format("%02lld:%02lld", seconds / 60, seconds % 60));
}

void CPagetestSK7710::WriteTestSection(bool withScatter) {
    const TestParamRecord now = ChosenOnPage(withScatter);
    TestParamRecord stored;
    m_RecordData.ReadTest(&stored);
    pagetestnames::TakeChanges(stored, m_Shown, now);
    // After a failed write the changes stay pending for the next store.
    if (!m_RecordData.WriteTestChanges(stored)) {
        ReportPageStoreFailure(*this, m_RecordData.GetIniPath());
        return;
    }
    // The scatter coefficient counts as shown until OK takes it.
    const std::string scatter = m_Shown.strScatterCoeff;
    m_Shown = now;
    if (!withScatter) m_Shown.strScatterCoeff = scatter;
}

void CPagetestSK7710::WriteIndexSection() {
    const TestParamRecord now = ChosenOnPage(false);
    if (!pagetestnames::StoreIndexChanges(m_RecordData, m_Shown, now))
        ReportPageStoreFailure(*this, m_RecordData.GetIniPath());
}

// The hidden controls (smoothing, sampling fields, noise offset, data type,
// client, zero change, the production checks) are sent as the page holds
// them but never stored: their keys keep what is stored.
TestParamRecord CPagetestSK7710::ChosenOnPage(bool withScatter) const {
    TestParamRecord t = m_TestParam;
    if (IsChecked(*this, IDC_WAVE_1310))
        t.strWavelength = "1310";
    else if (IsChecked(*this, IDC_WAVE_1550))
        t.strWavelength = "1550";
    else if (IsChecked(*this, IDC_WAVE_1490))
        t.strWavelength = "1490";
    // An index outside the range (shown from [TEST] or a read, OK refuses
    // it) is no choice of the user's: its key keeps what is stored.
    if (std::string* field = RefractiveField(*this, t))
        if (const std::string index = ItemText(IDC_REFRACTIVE);
            pagetestnames::NumberInRange(index, m_dRefractiveMin, m_dRefractiveMax))
            *field = index;
    if (IsChecked(*this, IDC_MODE_AUTO))
        t.strMode = "AUTO";
    else if (IsChecked(*this, IDC_MODE_MANUAL))
        t.strMode = "MANUAL";
    // A group without a choice keeps what is stored, and a choice the stored
    // text already names keeps its spelling (the other family's page may
    // have written it).
    if (const int k = CheckedPosition(*this, sk7710tables::kPulseButtons); k >= 0)
        KeepOrSet(t.strPulseWidth, sk7710tables::PulseButtonName(k));
    if (const int k = CheckedPosition(*this, sk7710tables::kRangeButtons); k >= 0)
        KeepOrSet(t.strDistanceRange, sk7710tables::RangeButtonName(k, 0));
    if (IsChecked(*this, IDC_REAL_TIME)) {
        t.strRealTime = "REALTIME";
        if (pagetestnames::StoredSeconds(t.strAcqTime) != 0) t.strAcqTime = "00:00:00";
    } else if (IsChecked(*this, IDC_ACQ_TIME) && !ItemText(IDC_ACQ_EDIT).empty()) {
        t.strRealTime = "ACQTIME";
        std::string acq = ItemText(IDC_ACQ_EDIT);
        if (acq == "00:00") acq = "00:30";
        if (pagetestnames::StoredSeconds(t.strAcqTime) != AcqSecondsOf(acq))
            t.strAcqTime = "00:" + acq;
    }
    if (const int k = CheckedPosition(*this, kResolutionButtons); k >= 0)
        t.strResolution = kResolutionNames[k];
    // A value with a fraction or no number (stored, refused by OK) is no
    // whole number of the user's: a step to the whole number it would cut
    // to still counts as a change.
    if (withScatter) t.strScatterCoeff = ScatterAsShown(ItemText(IDC_SCATTER_EDIT));
    return t;
}

void CPagetestSK7710::StoreCommonFields(bool acqInEdit) {
    if (IsChecked(*this, IDC_REAL_TIME)) {
        theApp.m_bRealTimeMode = 1;
    } else if (IsChecked(*this, IDC_ACQ_TIME) && !ItemText(IDC_ACQ_EDIT).empty()) {
        std::string acq = ItemText(IDC_ACQ_EDIT);
        if (acq == "00:00") {
            acq = "00:30";
            if (acqInEdit) SetItemText(IDC_ACQ_EDIT, acq);
        }
        theApp.m_nAcqSeconds = AcqSecondsOf(acq);
        theApp.m_bRealTimeMode = 0;
    }
    ApplyRefractiveRule();
    theApp.m_nSamplingFields = numtext::Integer(ItemText(IDC_FIELDS_EDIT));
}

void CPagetestSK7710::StoreScatterOnOk() {
    m_nScatterCoeff = numtext::Whole(ItemText(IDC_SCATTER_EDIT));
    bool accepted = false;
    m_RecordData.ValidateNumber(platform::Format("%d", m_nScatterCoeff), -99.0, -50.0, &accepted);
    if (accepted) return;
    // The value that goes to the instrument is the one stored and the one the
    // threshold settings hold.
    const std::string fallback(sk7710tables::kDefaultScatter);
    SetItemText(IDC_SCATTER_EDIT, fallback);
    m_nScatterCoeff = numtext::Whole(fallback);
    theApp.m_LimitParam.dScatterCoeff = m_nScatterCoeff;
    theApp.m_LimitParam.strScatterCoeff =
        platform::Format("%3.1f", theApp.m_LimitParam.dScatterCoeff);
}

void CPagetestSK7710::ApplyDistanceUnit() {
    static constexpr const char* kUnitNames[] = {"Km", "Kfeet", "Mile"};
    const int k = CheckedPosition(*this, kUnitButtons);
    if (k < 0) return;
    m_TestParam.strUnit = kUnitNames[k];
    if (theApp.m_pTraceWindow) theApp.m_pTraceWindow->SetDistanceUnit(k);
}

void CPagetestSK7710::SaveToIni() {
    StoreCommonFields(false);
    ApplyDistanceUnit();
    StoreScatterOnOk();
    WriteTestSection(true);
    if (SystemPageLink* system = SystemPage()) system->OnWriteToInstrument();
    OnWriteToInstrument();
}

void CPagetestSK7710::StoreOnOtherTabOk() {
    StoreScatterOnOk();
    WriteTestSection(true);
}

void CPagetestSK7710::OnOK() {
    BeginReporting();
    m_bOkRefused = false;
    // Whatever tab is shown: an OK from another tab writes this record too.
    if (RefuseUnknownModel()) {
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

bool CPagetestSK7710::OnApply() {
    OnOK();
    return !m_bOkRefused;
}

bool CPagetestSK7710::CanApply() {
    BeginReporting();
    if (RefuseUnknownModel()) return false;
    SamplingParamRecord p;
    return !RefuseWrite(&p);
}

// A tab switch stores the page; OK stores it only after its checks pass.
bool CPagetestSK7710::OnKillActive() {
    const platform::CPropertySheet* sheet = GetParentSheet();
    if (!sheet || sheet->IsChangingPage()) {
        StoreCommonFields(true);
        WriteTestSection(false);
    }
    return CPropertyPage::OnKillActive();
}

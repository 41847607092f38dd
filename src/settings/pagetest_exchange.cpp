// The plain test page's exchanges with the instrument: reading the test
// parameters, writing them after a handshake, and which result messages a
// write shows; and the look-ups of its tables.
#include <cmath>

#include "appstate/modelunknown.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "core/numbertext.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "settings/pagesystem.h"
#include "settings/pagetest.h"
#include "settings/pagetestnames.h"
#include "settings/pagetesttables.h"

using namespace pagetesttables;

namespace pagetesttables {

int RangeRowByName(const std::string& name) {
    for (int k = 0; k < kRangeRows; ++k)
        if (pagetestnames::SameChoice(name, kRanges[k].name)) return k;
    return -1;
}

int RangeRowByCode(const std::string& code) {
    for (int k = 0; k < kRangeRows; ++k)
        if (code == kRanges[k].code) return k;
    return -1;
}

int PulseRowByName(const std::string& name) {
    for (int k = 0; k < kPulseRows; ++k)
        if (pagetestnames::SameChoice(name, kPulses[k].name)) return k;
    return -1;
}

int PulseRowByCode(const std::string& code) {
    if (code == "a") return 10;
    if (code == "b") return 11;
    for (int k = 0; k < kPulseRows; ++k)
        if (code == kPulses[k].code) return k;
    return -1;
}

int SmoothingByName(const std::string& name) {
    for (size_t k = 0; k < kSmoothingNames.size(); ++k)
        if (name == kSmoothingNames[k]) return static_cast<int>(k);
    return -1;
}

int AcqSecondsOf(const std::string& text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return numtext::Integer(text) * 60;
    return numtext::Integer(text.substr(0, colon)) * 60 + numtext::Integer(text.substr(colon + 1));
}

void ShowText(const LangTexts& texts) {
    if (!LangText(texts).empty()) LangMessageBox(texts);
}

}  // namespace pagetesttables

namespace {

// The acquisition time as the instrument takes it: "0m:ss", one minute
// digit and seconds below 60.
bool IsAcqTime(const std::string& text) {
    auto digit = [&](size_t k) { return text[k] >= '0' && text[k] <= '9'; };
    return text.size() == 5 && text[0] == '0' && digit(1) && text[2] == ':' && digit(3) &&
           text[3] <= '5' && digit(4);
}

}  // namespace

void Cpagetest::OnReadFromInstrument() {
    if (RefuseUnknownModel()) return;
    // A read that fails at its handshake has read nothing either: the page
    // still shows what is stored, not the instrument's settings.
    if (!theApp.m_Command.Handshake()) {
        m_bReadFailed = true;
        m_FailedReadShown = ChosenOnPage();
        ShowText(kConnectFailedText);
        return;
    }
    SamplingParamRecord p;
    if (!theApp.m_Command.ReadSamplingParameter(&p)) {
        m_bReadFailed = true;
        m_FailedReadShown = ChosenOnPage();
        ShowText(kReadFailed);
    } else {
        m_bReadFailed = false;
        ShowText(kReadOk);
        // A wavelength code the page has no button for checks none, as a
        // range does below.
        CheckRadioButton(IDC_WAVE_1310, IDC_WAVE_1550,
                         p.strWavelength == "1"   ? IDC_WAVE_1550
                         : p.strWavelength == "0" ? IDC_WAVE_1310
                                                  : 0);
        CheckRadioButton(IDC_MODE_REALTIME, IDC_MODE_AVERAGE,
                         p.strMode == "1" ? IDC_MODE_AVERAGE : IDC_MODE_REALTIME);
        EnableItem(IDC_MODE_REALTIME, false);
        CheckRadioButton(IDC_MODE_REALTIME, IDC_MODE_AVERAGE, IDC_MODE_AVERAGE);

        // A range the page has no button for (a code past "9", or 200 km
        // where the page hides it) checks none: OK then names the group
        // until the user chooses, rather than writing another range over the
        // instrument's.
        const int code = RangeRowByCode(p.strDistanceRange);
        const int row = code < 0 ? -1 : EffectiveRangeRow(code);
        CheckRangeRow(row);
        if (row >= 0) {
            OnRange(row);
        } else {
            for (const PulseRow& r : kPulses) EnableItem(r.button, true);
        }
        const int pulse = PulseRowByCode(p.strPulseWidth);
        for (const PulseRow& r : kPulses)
            SetCheck(r.button,
                     pulse >= 0 && r.button == kPulses[pulse].button ? platform::BST_CHECKED : 0);
        const int smoothing =
            p.strSmoothing.size() == 1 && p.strSmoothing[0] >= '0' && p.strSmoothing[0] <= '3'
                ? p.strSmoothing[0] - '0'
                : -1;
        CheckRadioButton(IDC_SMOOTH_OFF, IDC_SMOOTH_HIGH,
                         smoothing < 0 ? 0 : IDC_SMOOTH_OFF + smoothing);

        SetItemText(IDC_ACQ_EDIT, p.strAcqTime.empty() ? std::string("00:05") : "0" + p.strAcqTime);
        theApp.m_nAcqSeconds = AcqSecondsOf(p.strAcqTime);
        ShowIndex(p.strRefractiveIndex.empty()
                      ? std::string(kDefaultIndex)
                      : platform::Format(
                            "%1.5f", theApp.m_Util.HexTextToInt(p.strRefractiveIndex) / 100000.0));
        SetItemText(IDC_SMOOTH_EDIT, "7");
        SetItemText(IDC_FIELDS_EDIT, "1000");
        theApp.m_nSamplingFields = 1000;
        SetItemText(IDC_NOISE_EDIT, pagetestnames::ReadNoiseOffset(p.strNoiseOffset));
        CheckRadioButton(IDC_DATATYPE_DB, IDC_DATATYPE_AD, IDC_DATATYPE_DB);
        CheckRadioButton(IDC_ZERO_MANUAL, IDC_ZERO_AUTO, IDC_ZERO_AUTO);
    }
    if (!theApp.m_Command.Exit()) ShowText(kExitFailed);
}

bool Cpagetest::BuildWriteRecord(SamplingParamRecord* p) {
    if (const int id = GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550))
        p->strWavelength = id == IDC_WAVE_1550 ? "1" : "0";
    if (const int id = GetCheckedRadioButton(IDC_MODE_REALTIME, IDC_MODE_AVERAGE))
        p->strMode = id == IDC_MODE_AVERAGE ? "1" : "0";
    if (const int id = GetCheckedRadioButton(IDC_PULSE_FIRST, IDC_PULSE_LAST))
        p->strPulseWidth = kPulses[id - IDC_PULSE_FIRST].code;
    if (const int row = CheckedRangeRow(); row >= 0) p->strDistanceRange = kRanges[row].code;
    if (const int id = GetCheckedRadioButton(IDC_SMOOTH_OFF, IDC_SMOOTH_HIGH))
        p->strSmoothing = std::to_string(id - IDC_SMOOTH_OFF);

    const std::string acq = ItemText(IDC_ACQ_EDIT);
    theApp.m_nAcqSeconds = AcqSecondsOf(acq);
    if (!IsAcqTime(acq)) {
        wire::ShowRefusedField("ACQTIME");
        return false;
    }
    p->strAcqTime = acq.substr(1);

    // The nearest whole number of n x 100,000, as five hexadecimal digits.
    const double scaled = numtext::Decimal(ItemText(IDC_REFRACTIVE)) * 100000.0;
    const long long index = scaled >= 0.0 && scaled <= 0xFFFFF ? std::llround(scaled) : -1;
    if (!wire::HexFits("REFRACTIVEINDEX", index, 5)) return false;
    p->strRefractiveIndex = wire::HexText(index, 5);
    p->strSmoothingTimes = "7";

    const int fields = numtext::Integer(ItemText(IDC_FIELDS_EDIT));
    theApp.m_nSamplingFields = fields;
    if (!wire::HexFits("SAMPLINGFIELDS", fields, 4)) return false;
    p->strSamplingFields = wire::HexText(fields, 4);
    const long long noise =
        static_cast<long long>(numtext::Integer(ItemText(IDC_NOISE_EDIT))) + 500;
    if (!wire::HexFits("NOISEOFFSET", noise, 4)) return false;
    p->strNoiseOffset = wire::HexText(noise, 4);
    p->strDataTypeSelect = "0";
    p->strReserved12 = "0";
    p->strZeroExchMode = "1";
    return true;
}

void Cpagetest::TakeRangeIntoSlot(int row) {
    const RangeRow& r = kRanges[row];
    TraceSlot& slot = theApp.m_TraceSlot[0];
    if (r.slotRange >= 0) slot.Params.byRange = static_cast<uint8_t>(r.slotRange);
    if (row == kRowDeadZone) {
        // Languages without texts of their own leave the range text as it was.
        if (HasLangText(theApp.m_nLanguage)) slot.strRange = LangText(kDeadZoneText);
        return;
    }
    const int unit = theApp.m_pTraceWindow ? theApp.m_pTraceWindow->DistanceUnit() : 0;
    if (unit >= 0 && unit < kUnitBlocks)
        slot.strRange = std::string(TestRangeNames[unit][r.nameIndex]);
}

bool Cpagetest::RefuseWrite(SamplingParamRecord* p) {
    if (m_bReadFailed && ChosenOnPage() == m_FailedReadShown) {
        ShowFailure(pagetestnames::kReadAgain);
        return true;
    }
    if (RefuseUnchosenGroup() || RefuseShownIndex() || RefuseHiddenUnread()) return true;
    ApplyRefractiveRule();
    if (BuildWriteRecord(p)) return false;
    MarkFailureShown();
    return true;
}

void Cpagetest::OnWriteToInstrument() {
    // The system page's write may have gone before this one in the same OK:
    // an answer that came unasked in its wait withdraws a model the package
    // count named, and this record's layout goes by model.
    if (RefuseWithoutModel()) {
        m_bReported = 1;
        return;
    }
    SamplingParamRecord p;
    if (RefuseWrite(&p)) return;
    if (!theApp.m_Command.Handshake()) {
        ShowFailure(kConnectFailedText);
        m_bReported = 1;
        return;
    }
    if (!theApp.m_Command.WriteSamplingParameter(p)) {
        ShowFailure(kWriteFailed);
        return;
    }
    ShowText(kWriteOk);
    if (const int row = CheckedRangeRow(); row >= 0) TakeRangeIntoSlot(row);
    m_bReported = 1;
}

bool Cpagetest::RefuseWithoutModel() {
    if (!RefuseSetupWithoutModel(m_family, AnyFailureShown())) return false;
    MarkFailureShown();
    return true;
}

// --- result messages -----------------------------------------------------

Cpagesystem* Cpagetest::SystemPage() const {
    const platform::CPropertySheet* sheet = GetParentSheet();
    if (!sheet || !sheet->HasPageWindow(1)) return nullptr;
    return dynamic_cast<Cpagesystem*>(sheet->GetPage(1));
}

void Cpagetest::BeginReporting() {
    m_bReported = 0;
    m_bFailureShown = 0;
}

void Cpagetest::BeginRound() {
    BeginReporting();
    if (Cpagesystem* system = SystemPage()) system->BeginReporting();
}

bool Cpagetest::AnyFailureShown() const {
    const Cpagesystem* system = SystemPage();
    return m_bFailureShown || (system && system->m_bFailureShown);
}

void Cpagetest::MarkFailureShown() {
    m_bFailureShown = 1;
    if (Cpagesystem* system = SystemPage()) system->m_bFailureShown = 1;
}

void Cpagetest::ShowFailure(const LangTexts& text) {
    if (AnyFailureShown()) return;
    ShowText(text);
    MarkFailureShown();
}

// The SK7710 test page's exchanges with the instrument: reading the test
// parameters, writing them, and the production-check command.
#include <algorithm>
#include <cmath>
#include <limits>

#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "controls/showenable.h"
#include "core/numbertext.h"
#include "core/tracerecords.h"
#include "link/commandsupport.h"
#include "link/samplingparam.h"
#include "platform/core/text.h"
#include "settings/pagetestnames.h"
#include "settings/pagetestsk7710.h"
#include "settings/pagetestsk7710tables.h"

using namespace pagetestsk7710;

namespace {

constexpr LangTexts kReadFailed{"Failed to read system parameters!", "读系统参数失败",
                                "Читать провал параметров системы"};
constexpr LangTexts kReadOk{"OK!", "读系统参数成功", "Читайте успех параметров системы"};
constexpr LangTexts kWriteFailed{"Failed to write system parameters!", "写系统参数失败",
                                 "Запись провал параметров системы"};
constexpr LangTexts kWriteOk{"OK!", "写系统参数成功", "Создать успех параметров системы"};
constexpr LangTexts kCheckSent{"OK", "发检测命令成功", ""};

// Shows the text in the program's language; nothing where it has none.
void Show(const LangTexts& texts) {
    if (!LangText(texts).empty()) LangMessageBox(texts);
}

constexpr std::array<int, 3> kWaveButtons{IDC_WAVE_1310, IDC_WAVE_1550, IDC_WAVE_1490};
constexpr std::array<const char*, 3> kWaveCodes{"0", "1", "2"};
constexpr std::array<int, 9> kResolutionButtons{IDC_RES_AUTO, IDC_RES_HIGH_DYN, IDC_RES_HIGH_RES,
                                                IDC_RES_32CM, IDC_RES_64CM,     IDC_RES_1_3M,
                                                IDC_RES_2_5M, IDC_RES_5M,       IDC_RES_10M};
constexpr std::array<int, 3> kUnitButtons{IDC_UNIT_KM, IDC_UNIT_KFEET, IDC_UNIT_MILE};

template <size_t N>
void CheckOne(platform::CWnd& w, const std::array<int, N>& ids, int id) {
    for (int other : ids) w.SetCheck(other, other == id ? platform::BST_CHECKED : 0);
}

template <size_t N>
int CheckedPosition(const platform::CWnd& w, const std::array<int, N>& ids) {
    for (size_t k = 0; k < N; ++k)
        if (w.GetCheck(ids[k]) == platform::BST_CHECKED) return static_cast<int>(k);
    return -1;
}

// The refractive index on the wire: the nearest whole number of n x 100,000
// as five lower-case hexadecimal digits. A value that cannot be five digits
// gives a text the field check refuses by name, so nothing is sent.
std::string RefractiveField(double n) {
    const double scaled = n * 100000.0;
    if (!(scaled >= 0.0 && scaled <= 0xFFFFF)) return "-";
    return platform::Format("%05lx", std::lround(scaled));
}

// The scatter coefficient as the page's box shows it, or empty when the
// value is no whole number within an int (a fraction, NaN, infinite).
std::string WholeScatterText(float value) {
    const double v = value;
    if (!std::isfinite(v) || v != std::trunc(v) || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max())
        return {};
    return platform::Format("%d", static_cast<int>(v));
}

// A number that must fit a hexadecimal field of width digits; one that does
// not gives a text longer than the field, which the field check refuses.
std::string HexField(long long value, int width) {
    if (value < 0) return std::string(width + 1, '-');
    return platform::Format("%0*llx", width, value);
}

}  // namespace

SystemPageLink* CPagetestSK7710::SystemPage() const {
    const platform::CPropertySheet* sheet = GetParentSheet();
    if (!sheet || !sheet->HasPageWindow(1)) return nullptr;
    return dynamic_cast<SystemPageLink*>(sheet->GetPage(1));
}

void CPagetestSK7710::BeginReporting() {
    m_bReported = 0;
    m_bFailureShown = 0;
}

void CPagetestSK7710::ShowFailure(const LangTexts& text) {
    if (m_bFailureShown) return;
    Show(text);
    m_bFailureShown = 1;
}

void CPagetestSK7710::ShowSuccess(const LangTexts& text) {
    const SystemPageLink* system = SystemPage();
    if (m_bReported == 0 && (!system || system->ResultFlag() == 0)) Show(text);
}

void CPagetestSK7710::OnReadFromInstrument() {
    if (RefuseUnknownModel()) return;
    SamplingParamRecord p;
    // A coefficient the whole-number box cannot hold fails the read like a
    // spoilt field: shown cut, it would go back cut on the next OK.
    const bool read = theApp.m_Command.ReadSamplingParameterEx(&p);
    const std::string scatter = read ? WholeScatterText(p.fScatterCoeff) : std::string();
    if (scatter.empty()) {
        m_bReadFailed = true;
        m_FailedReadShown = ChosenOnPage(true);
        Show(kReadFailed);
    } else {
        m_bReadFailed = false;
        Show(kReadOk);
        // A code no button stands for checks none of its group, as below.
        int wave = 0;
        for (size_t k = 0; k < kWaveCodes.size(); ++k)
            if (p.strWavelength == kWaveCodes[k]) wave = kWaveButtons[k];
        CheckOne(*this, kWaveButtons, wave);

        const std::array<int, 2> modes{IDC_MODE_AUTO, IDC_MODE_MANUAL};
        if (p.strMode == "1") {
            CheckOne(*this, modes, IDC_MODE_MANUAL);
            OnManualMode();
        } else {
            CheckOne(*this, modes, IDC_MODE_AUTO);
            OnAutoMode();
        }

        // A range or pulse width the instrument has but the page offers no
        // button for (20 km, 200 km, 3 ns ...) checks none of its group: OK
        // then names the group until the user chooses, rather than writing a
        // first button's value over the instrument's.
        const int range = sk7710tables::RangeButtonByCode(p.strDistanceRange);
        CheckOne(*this, sk7710tables::kRangeButtons,
                 range < 0 ? 0 : sk7710tables::kRangeButtons[range]);
        const int pulse = sk7710tables::PulseButtonByCode(p.strPulseWidth);
        CheckOne(*this, sk7710tables::kPulseButtons,
                 pulse < 0 ? 0 : sk7710tables::kPulseButtons[pulse]);

        int resolution = 0;
        if (p.strResolution.size() == 1 && p.strResolution[0] >= '0' && p.strResolution[0] <= '8')
            resolution = kResolutionButtons[p.strResolution[0] - '0'];
        CheckOne(*this, kResolutionButtons, resolution);

        const std::array<int, 2> times{IDC_REAL_TIME, IDC_ACQ_TIME};
        if (p.strAcqTime == "0:00") {
            CheckOne(*this, times, IDC_REAL_TIME);
            OnRealTimeMode();
            SetItemText(IDC_ACQ_EDIT, "00:30");
            theApp.m_nAcqSeconds = 0;
        } else {
            CheckOne(*this, times, IDC_ACQ_TIME);
            controls::ShowAndEnable(*this, {IDC_ACQ_EDIT, IDC_ACQ_SPIN}, true);
            SetItemText(IDC_ACQ_EDIT, "0" + p.strAcqTime);
            theApp.m_nAcqSeconds = AcqSecondsOf(p.strAcqTime);
        }

        if (p.strRefractiveIndex.empty())
            ShowIndex(std::string(sk7710tables::kDefaultRefractive));
        else
            ShowIndex(platform::Format(
                "%1.5f", theApp.m_Util.HexTextToInt(p.strRefractiveIndex) / 100000.0));

        ShowScatter(scatter);

        SetItemText(IDC_SMOOTH_EDIT, "7");
        SetItemText(IDC_FIELDS_EDIT, "1000");
        theApp.m_nSamplingFields = 1000;
        SetItemText(IDC_NOISE_EDIT, pagetestnames::ReadNoiseOffset(p.strNoiseOffset));
        CheckOne(*this, std::array<int, 2>{IDC_DATATYPE_DB, IDC_DATATYPE_AD}, IDC_DATATYPE_DB);
        CheckOne(*this, std::array<int, 2>{IDC_ZERO_MANUAL, IDC_ZERO_AUTO}, IDC_ZERO_AUTO);
    }

    SystemParamRecord system;
    theApp.m_Command.ReadSystemParameter(&system);
    int unit = IDC_UNIT_KM;
    if (system.strUnit == "1")
        unit = IDC_UNIT_KFEET;
    else if (system.strUnit == "2")
        unit = IDC_UNIT_MILE;
    CheckOne(*this, kUnitButtons, unit);
}

void CPagetestSK7710::BuildWriteRecord(SamplingParamRecord* out, int* range) {
    SamplingParamRecord& p = *out;
    const int wave = CheckedPosition(*this, kWaveButtons);
    p.strWavelength = wave < 0 ? "" : kWaveCodes[wave];
    p.strMode = GetCheck(IDC_MODE_MANUAL) == platform::BST_CHECKED ? "1" : "0";
    const int pulse = CheckedPosition(*this, sk7710tables::kPulseButtons);
    p.strPulseWidth = std::string(sk7710tables::PulseButtonCode(pulse));
    const int resolution = CheckedPosition(*this, kResolutionButtons);
    p.strResolution = resolution < 0 ? "" : std::to_string(resolution);
    *range = CheckedPosition(*this, sk7710tables::kRangeButtons);
    p.strDistanceRange = std::string(sk7710tables::RangeButtonCode(*range));
    p.strSmoothing = "3";
    if (GetCheck(IDC_REAL_TIME) == platform::BST_CHECKED) {
        p.strAcqTime = "0:00";
        theApp.m_nAcqSeconds = 0;
        theApp.m_bRealTimeMode = 1;
    } else {
        std::string acq = ItemText(IDC_ACQ_EDIT);
        if (acq == "00:00") {
            acq = "00:30";
            SetItemText(IDC_ACQ_EDIT, acq);
        }
        theApp.m_nAcqSeconds = AcqSecondsOf(acq);
        p.strAcqTime = acq.empty() ? acq : acq.substr(1);
        theApp.m_bRealTimeMode = 0;
    }
    p.strRefractiveIndex = RefractiveField(numtext::Decimal(ItemText(IDC_REFRACTIVE)));
    p.strSmoothingTimes = "7";
    const int samplingFields = numtext::Integer(ItemText(IDC_FIELDS_EDIT));
    theApp.m_nSamplingFields = samplingFields;
    p.strSamplingFields = HexField(samplingFields, 4);
    p.strNoiseOffset =
        HexField(static_cast<long long>(numtext::Integer(ItemText(IDC_NOISE_EDIT))) + 500, 4);
    p.strDataTypeSelect = "0";
    p.strReserved12 = "0";
    p.strZeroExchMode = "1";
    p.fScatterCoeff = static_cast<float>(numtext::Decimal(ItemText(IDC_SCATTER_EDIT)));
}

bool CPagetestSK7710::RefuseWrite(SamplingParamRecord* p, int* range) {
    if (m_bReadFailed && ChosenOnPage(true) == m_FailedReadShown) {
        ShowFailure(pagetestnames::kReadAgain);
        return true;
    }
    if (RefuseUnchosenGroup() || RefuseShownOutOfRange()) return true;
    // The hidden noise offset sends only a read or a valid stored value.
    if (!pagetestnames::IsWholeNumber(ItemText(IDC_NOISE_EDIT))) {
        if (!m_bFailureShown) pagetestnames::ShowReadFirst("NOISEOFFSET");
        m_bFailureShown = 1;
        return true;
    }
    ApplyRefractiveRule();
    int checkedRange = -1;
    BuildWriteRecord(p, &checkedRange);
    if (range) *range = checkedRange;
    if (COTDRCommand::SamplingParameterExFits(*p)) return false;
    // The refusal was the failure's one message.
    m_bFailureShown = 1;
    return true;
}

void CPagetestSK7710::OnWriteToInstrument() {
    SamplingParamRecord p;
    int range = -1;
    if (RefuseWrite(&p, &range)) return;
    if (!theApp.m_Command.Handshake()) {
        ShowFailure(kConnectFailedText);
        m_bReported = 1;
        return;
    }
    if (!theApp.m_Command.WriteSamplingParameterEx(p)) {
        ShowFailure(kWriteFailed);
        return;
    }
    ShowSuccess(kWriteOk);
    if (range >= 0) {
        TraceSlot& slot = theApp.m_TraceSlot[0];
        slot.strRange = std::string(sk7710tables::RangeButtonName(range, CurrentDistanceUnit()));
        // Buttons Dead Zone .. 50 km give 1 to 8 and 160 km gives 0; 80 km
        // leaves the index as it was.
        if (range <= 7)
            slot.Params.byRange = static_cast<uint8_t>(range + 1);
        else if (range == 9)
            slot.Params.byRange = 0;
    }
    m_bReported = 1;
}

void CPagetestSK7710::OnSendCheckCommand() {
    if (!theApp.m_Command.Handshake()) {
        ShowFailure(kConnectFailedText);
        m_bReported = 1;
        return;
    }
    auto flag = [this](int id) { return GetCheck(id) == platform::BST_CHECKED ? "0" : "1"; };
    if (theApp.m_Command.ProductSampling(flag(IDC_CHECK_LIGHT), flag(IDC_CHECK_REFLECTION),
                                         flag(IDC_CHECK_AUTO_ZERO)))
        Show(kCheckSent);
    else
        Show(kConnectFailedText);
}

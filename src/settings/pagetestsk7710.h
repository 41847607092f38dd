#pragma once
// The test page of the Setup sheet for traces of the SK7710 and RM5400
// models (dialog 205): wavelength, automatic or manual test, distance range,
// pulse width, resolution, real-time or timed measurement, refractive index
// and scatter coefficient. The page keeps them in [TEST], hands the scatter
// coefficient to the threshold settings and the distance unit to the trace
// window, and exchanges them with the instrument: "OTDR-->PC" reads without a
// handshake, "PC-->OTDR" and OK write after one, and no exchange sends the
// exit command.
//
// The smoothing, sampling-field, noise-offset, data-type, client, zero-change,
// production-check, 1490 nm and unit controls stay hidden; their values still
// travel in [TEST] and on the wire.
#include <array>
#include <string>

#include "appstate/langtext.h"
#include "core/recorddata.h"
#include "core/settingsrecords.h"
#include "link/samplingparam.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/propsheet.h"

namespace pagetestsk7710 {
enum : int {
    IDD = 205,
    IDC_WAVELENGTH_GROUP = 1182,
    IDC_WAVE_1310 = 1454,
    IDC_WAVE_1490 = 1455,
    IDC_WAVE_1550 = 1456,
    IDC_MODE_GROUP = 1183,
    IDC_MODE_AUTO = 1457,
    IDC_MODE_MANUAL = 1458,
    IDC_RANGE_GROUP = 1203,
    IDC_RANGE_FIRST = 1358,  // to 1367
    IDC_RANGE_LAST = 1367,
    IDC_PULSE_GROUP = 1184,
    IDC_PULSE_FIRST = 1345,  // to 1356
    IDC_PULSE_LAST = 1356,
    IDC_RESOLUTION_GROUP = 1212,
    IDC_RES_AUTO = 1370,
    IDC_RES_HIGH_DYN = 1391,
    IDC_RES_HIGH_RES = 1428,
    IDC_RES_32CM = 1429,
    IDC_RES_64CM = 1432,
    IDC_RES_1_3M = 1433,
    IDC_RES_2_5M = 1434,
    IDC_RES_5M = 1435,
    IDC_RES_10M = 1436,
    IDC_TIME_GROUP = 1204,
    IDC_REAL_TIME = 1452,
    IDC_ACQ_TIME = 1453,
    IDC_ACQ_EDIT = 1082,
    IDC_ACQ_SPIN = 1083,
    IDC_INDEX_GROUP = 1206,
    IDC_REFRACTIVE = 1073,
    IDC_INDEX_DEFAULT = 1259,
    IDC_INDEX_HINT = 1260,
    IDC_SCATTER_GROUP = 2016,
    IDC_SCATTER_EDIT = 1444,
    IDC_SCATTER_SPIN = 1446,
    IDC_READ = 1067,
    IDC_WRITE = 1068,
    IDC_SMOOTH_GROUP = 1205,
    IDC_SMOOTH_EDIT = 1074,
    IDC_SMOOTH_SPIN = 1057,
    IDC_FIELDS_GROUP = 1207,
    IDC_FIELDS_EDIT = 1075,
    IDC_FIELDS_SPIN = 1066,
    IDC_NOISE_GROUP = 1208,
    IDC_NOISE_EDIT = 1076,
    IDC_NOISE_SPIN = 1077,
    IDC_DATATYPE_GROUP = 1209,
    IDC_DATATYPE_DB = 1273,
    IDC_DATATYPE_AD = 1274,
    IDC_CLIENT_GROUP = 1211,
    IDC_CLIENT = 1078,
    IDC_PRODUCE = 1079,
    IDC_ZERO_GROUP = 1210,
    IDC_ZERO_MANUAL = 1071,
    IDC_ZERO_AUTO = 1072,
    IDC_CHECK_GROUP = 1449,
    IDC_CHECK_LIGHT = 1451,
    IDC_CHECK_REFLECTION = 1447,
    IDC_CHECK_AUTO_ZERO = 1448,
    IDC_CHECK_SEND = 1450,
    IDC_UNIT_GROUP = 1214,
    IDC_UNIT_KM = 1005,
    IDC_UNIT_KFEET = 1006,
    IDC_UNIT_MILE = 1007,
    IDC_UNUSED_EDIT = 1080,
    IDC_UNUSED_SPIN = 1081,
};

// Minutes x 60 + seconds of an "mm:ss" text, split at its first ':'.
int AcqSecondsOf(const std::string& text);
// The trace window's distance unit (0 km, 1 kft, 2 mi); 0 without one.
int CurrentDistanceUnit();
}  // namespace pagetestsk7710

// What the test page asks of the sheet's system page (page 1) while that page
// has a window: its result-message flag, and its write of the system
// settings on OK.
class SystemPageLink {
public:
    virtual ~SystemPageLink() = default;
    virtual int ResultFlag() const = 0;
    virtual void OnWriteToInstrument() = 0;
};

class CPagetestSK7710 : public platform::CPropertyPage {
public:
    CPagetestSK7710();

    bool OnInitDialog() override;
    // Sheet OK (through OnApply): when this page is the active one, checks
    // the write, then stores and writes; a refused check stores and sends
    // nothing.
    void OnOK() override;
    // False when OK was refused, so the sheet stays open.
    bool OnApply() override;
    // OK from either tab: the unknown-model refusal and the write's checks
    // run before any page stores or sends anything.
    bool CanApply() override;
    // Leaving the page for another tab stores what the user changed in
    // [TEST] without sending anything; under OK it stores nothing (OK
    // stores once its checks pass).
    bool OnKillActive() override;

    // Storing on OK, then the system page's write (when it has a window) and
    // this page's write.
    void SaveToIni();
    // OK from the system tab, before this page's write: stores what only OK
    // stores (the scatter coefficient; leaving the page stored the rest), so
    // that [TEST] holds what is sent.
    void StoreOnOtherTabOk();

    // The exchanges with the instrument: "OTDR-->PC", "PC-->OTDR" and the
    // production check (whose button stays hidden).
    void OnReadFromInstrument();
    void OnWriteToInstrument();
    void OnSendCheckCommand();

    // Result messages count within one press of "PC-->OTDR" or one OK: each
    // starts with both flags 0. m_bReported: a write's result (success or
    // handshake failure) was settled in this round, so later successes stay
    // silent; m_bFailureShown: a failure message was shown in this round.
    void BeginReporting();
    int m_bReported = 0;
    int m_bFailureShown = 0;

    // The page's copy of [TEST] and the scatter coefficient as a whole
    // number.
    TestParamRecord m_TestParam;
    int m_nScatterCoeff = 0;

private:
    void OnWavelength1310();
    void OnWavelength1490();
    void OnWavelength1550();
    void OnAutoMode();
    void OnManualMode();
    void OnRealTimeMode();
    void OnAcqTimeMode();
    void OnKillFocusRefractiveIndex();
    void OnRefractiveIndexDefault();
    void OnKillFocusScatterCoeff();
    void OnDeltaposAcqTime();
    void OnDeltaposWhole(int editId, int lo, int hi);

    // Opening helpers.
    void ShowRangeCaptions();
    void ShowMeasureTime();
    void ShowRefractiveOfWavelength();
    void HideFixedControls();
    void ShowResolution();
    // The [TEST] key of the first group that shows no choice (its stored
    // value is none of the page's), or null.
    const char* UnchosenGroup() const;
    // Names such a group in the round's one failure message; true when
    // there is one, and then nothing may be stored or sent.
    bool RefuseUnchosenGroup();

    // What storing does besides [TEST], on OK and on leaving the page: the
    // measuring mode, time and sampling fields the program keeps, and the
    // refractive rule; acqInEdit puts "00:30" for "00:00" into the edit.
    void StoreCommonFields(bool acqInEdit);
    // The scatter coefficient's fallback and the threshold settings' copy.
    void StoreScatterOnOk();
    void ApplyDistanceUnit();
    // The refractive rule without writing the section: a value the user
    // typed outside the range gets the range's message and its nearer bound;
    // a value the page showed (stored or read) stays as it is.
    void ApplyRefractiveRule();
    // The index and scatter boxes show text as the page's own (stored,
    // read, a default); "typed" is anything else they hold.
    void ShowIndex(const std::string& text);
    void ShowScatter(const std::string& text);
    bool IndexTyped() const;
    bool ScatterTyped() const;
    // A shown index or scatter coefficient outside its range is refused by
    // its key on OK, before anything is stored or sent; true when refused.
    bool RefuseShownOutOfRange();
    // Stores the refractive indexes the user changed, and nothing else.
    void WriteIndexSection();
    // Stores what the user changed since the page showed its values; the
    // scatter coefficient only with withScatter (OK).
    void WriteTestSection(bool withScatter = false);
    // [TEST] as read, with the values of the page's offered groups that
    // hold a choice laid over it; no side effects.
    TestParamRecord ChosenOnPage(bool withScatter) const;
    // The write's checks before anything is stored or sent: a group without
    // a choice, a value that does not fit its field. True (refusal shown)
    // when the write may not go out; otherwise p holds it and range the
    // checked range button's position.
    bool RefuseWrite(SamplingParamRecord* p, int* range = nullptr);
    void BuildWriteRecord(SamplingParamRecord* p, int* range);

    // The sheet's system page while it has a window, else null.
    SystemPageLink* SystemPage() const;
    void ShowFailure(const LangTexts& text);
    void ShowSuccess(const LangTexts& text);

    // A focus check runs once even when its message box takes the focus.
    template <class F>
    void FocusCheck(F check);

    CRecordData m_RecordData;
    // The page's values as last shown or stored (ChosenOnPage).
    TestParamRecord m_Shown;
    // The last read failed, and the page then held m_FailedReadShown: a write
    // with nothing changed since refuses.
    bool m_bReadFailed = false;
    TestParamRecord m_FailedReadShown;
    double m_dRefractiveMin;
    double m_dRefractiveMax;
    std::string m_strRefractiveMin;
    std::string m_strRefractiveMax;
    // What the page last put into the index and scatter boxes.
    std::string m_strIndexShown;
    std::string m_strScatterShown;
    std::array<platform::ControlHook, 2> m_spinKeys;
    bool m_bChecking = false;
    bool m_bOkRefused = false;
};

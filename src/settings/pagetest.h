#pragma once
// The test page of the Setup sheet for every model but the SK7710 family
// (dialog 132, page 0): wavelength, pulse width, distance range,
// acquisition time and refractive index, with the measurement mode, the
// smoothing and the production values held fixed behind hidden controls.
// The page keeps them in [TEST], reads them from the instrument with
// "OTDR-->PC" (handshake, read, exit) and writes them from the sheet's OK
// (handshake, write, no exit).
//
// When its window is made it asks the instrument for its zero-drift package
// count: 1 means no 200 km range and a refractive index from 1.0 to 2.0, 4
// offers 200 km and 1.3 to 1.7. A query that fails or answers another count
// leaves the page to the connected model (SetupFamilyOf); with none known,
// OK refuses.
#include <array>
#include <string>

#include "appstate/langtext.h"
#include "core/recorddata.h"
#include "core/settingsrecords.h"
#include "link/samplingparam.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/propsheet.h"
#include "settings/setupfamily.h"

class Cpagesystem;

class Cpagetest : public platform::CPropertyPage {
public:
    enum : int {
        IDD = 132,
        IDC_WAVELENGTH_GROUP = 1182,
        IDC_WAVE_1310 = 1454,
        IDC_WAVE_1550 = 1456,
        IDC_MODE_GROUP = 1183,
        IDC_MODE_REALTIME = 1039,
        IDC_MODE_AVERAGE = 1040,
        IDC_LEVEL_1DB = 1041,
        IDC_LEVEL_2DB = 1042,
        IDC_LEVEL_5DB = 1043,
        IDC_PULSE_GROUP = 1184,
        IDC_PULSE_FIRST = 1044,  // 5 ns, to 1055 (20 us)
        IDC_PULSE_10US = 1054,
        IDC_PULSE_LAST = 1055,
        IDC_RANGE_GROUP = 1203,
        IDC_RANGE_2KM = 1058,  // to 1065 (200 km)
        IDC_RANGE_160KM = 1064,
        IDC_RANGE_200KM = 1065,
        IDC_RANGE_DEADZONE = 1069,
        IDC_RANGE_300M = 1070,
        IDC_ACQ_GROUP = 1204,
        IDC_ACQ_EDIT = 1082,
        IDC_ACQ_SPIN = 1083,
        IDC_INDEX_GROUP = 1206,
        IDC_REFRACTIVE = 1073,
        IDC_INDEX_HINT = 1260,
        IDC_INDEX_DEFAULT = 1259,
        IDC_READ = 1067,
        IDC_WRITE = 1068,
        IDC_SMOOTH_GROUP = 1205,
        IDC_SMOOTH_OFF = 1085,  // to 1088 (HIGH)
        IDC_SMOOTH_HIGH = 1088,
        IDC_SMOOTH_EDIT = 1074,
        IDC_SMOOTH_SPIN = 1057,
        IDC_FIELDS_GROUP = 1207,
        IDC_FIELDS_EDIT = 1075,
        IDC_FIELDS_SPIN = 1066,
        IDC_NOISE_GROUP = 1208,
        IDC_NOISE_EDIT = 1076,
        IDC_NOISE_SPIN = 1077,
        IDC_ZERO_GROUP = 1210,
        IDC_ZERO_MANUAL = 1071,
        IDC_ZERO_AUTO = 1072,
        IDC_DATATYPE_GROUP = 1209,
        IDC_DATATYPE_DB = 1273,
        IDC_DATATYPE_AD = 1274,
        IDC_CLIENT_GROUP = 1211,
        IDC_CLIENT = 1078,
        IDC_PRODUCE = 1079,
    };

    Cpagetest();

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

    // "OTDR-->PC": handshake, the parameters into the controls, exit.
    void OnReadFromInstrument();
    // The parameters to the instrument after a handshake; from OK.
    void OnWriteToInstrument();
    // Storing on OK, then the system page's write (when it has a window) and
    // this page's write.
    void SaveToIni();

    // Result messages count within one OK or one press of "PC-->OTDR":
    // m_bReported, this page's write settled its result in this round;
    // m_bFailureShown, a failure message was shown in this round (by either
    // page). This page's success message is always shown.
    void BeginReporting();
    int m_bReported = 0;
    int m_bFailureShown = 0;

    // 1: the 200 km range is offered and the index lies in 1.3 to 1.7;
    // 0: no 200 km range, index in 1.0 to 2.0.
    int m_bAllow200km = 1;
    // The instruments the page was set up for as it opened.
    SetupFamily m_family = SetupFamily::Newer;
    TestParamRecord m_TestParam;

private:
    // Range buttons in the order of their codes "0" to "9".
    void OnRange(int row);
    void DisableAllPulseWidths();
    void OnWavelength(int button);
    void OnKillFocusRefractiveIndex();
    void OnRefractiveIndexDefault();
    void OnDeltaposAcqTime();
    void OnDeltaposWhole(int editId, int lo, int hi);

    // Nothing goes out while the connected model is unknown (also once a
    // model the package count named is withdrawn) or the page could not tell
    // the family: the round's one failure message says to connect again.
    // True when refused.
    bool RefuseWithoutModel();

    void SetIndexBounds();
    void ShowRangeCaptions();
    void ShowRangeAndPulse();
    void ShowAcqTime();
    // The [TEST] key of the first group that shows no choice (its stored
    // value is none of the page's), or null.
    const char* UnchosenGroup() const;
    // Names such a group in the round's one failure message; true when
    // there is one, and then nothing may be stored or sent.
    bool RefuseUnchosenGroup();
    // A hidden smoothing or noise offset with neither a read nor a valid
    // stored value is refused by its key, asking for a read; true when
    // refused.
    bool RefuseHiddenUnread();
    void HideFixedControls();
    // The range row a button stands for: the 200 km row becomes the 160 km
    // row while 200 km is not offered; -1 for none.
    int EffectiveRangeRow(int row) const;
    int CheckedRangeRow() const;
    void CheckRangeRow(int row);
    // The refractive-index rule without writing the section: a value the
    // user typed outside the range gets the range's message and its nearer
    // bound; a value the page showed (stored or read) stays as it is.
    void ApplyRefractiveRule();
    // The index box shows text as the page's own (stored, read, a default).
    void ShowIndex(const std::string& text);
    // True when the index box holds something other than what the page put
    // there: the user typed it.
    bool IndexTyped() const;
    // A shown index outside the range is refused by its key on OK, before
    // anything is stored or sent; true when refused.
    bool RefuseShownIndex();
    // Stores the refractive indexes the user changed, and nothing else.
    void WriteIndexSection();
    // The side effects of leaving (the acquisition time and sampling fields
    // the program measures with, the refractive rule), then the store.
    void StoreControls();
    // Stores what the user changed since the page showed its values.
    void WriteTestSection();
    // [TEST] as read, with the values of the page's offered groups that
    // hold a choice laid over it; no side effects.
    TestParamRecord ChosenOnPage() const;
    // The write's checks before anything is stored or sent: a group without
    // a choice, a value that does not fit its field. True (refusal shown)
    // when the write may not go out; otherwise p holds it.
    bool RefuseWrite(SamplingParamRecord* p);
    // Fills the write's record; false (refusal shown) when a value does not
    // fit its field.
    bool BuildWriteRecord(SamplingParamRecord* p);
    void TakeRangeIntoSlot(int row);

    // The sheet's system page while it has a window, else null.
    Cpagesystem* SystemPage() const;
    // A round starts: this page's flags and the system page's are cleared.
    void BeginRound();
    // Failure messages: at most one per round, whichever page shows it.
    void ShowFailure(const LangTexts& text);
    bool AnyFailureShown() const;
    void MarkFailureShown();

    template <class F>
    void FocusCheck(F check);

    CRecordData m_RecordData;
    // The page's values as last shown or stored (ChosenOnPage).
    TestParamRecord m_Shown;
    // The last read failed, and the page then held m_FailedReadShown: a write
    // with nothing changed since refuses.
    bool m_bReadFailed = false;
    TestParamRecord m_FailedReadShown;
    double m_dIndexMin = 1.3;
    double m_dIndexMax = 1.7;
    std::string m_strIndexMin = "1.30000";
    std::string m_strIndexMax = "1.70000";
    // What the page last put into the index box.
    std::string m_strIndexShown;
    platform::ControlHook m_spinKeys;
    bool m_bChecking = false;
    bool m_bOkRefused = false;
};

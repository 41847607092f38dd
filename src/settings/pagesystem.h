#pragma once
// The system page of the Setup sheet (dialog 131, page 1): the instrument's
// language, distance unit, automatic power-off, brightness, clock, standby,
// interface style and date format. The page keeps them in [SYSTEM], reads
// them with "OTDR-->PC" and writes them with "PC-->OTDR" and from the
// sheet's OK, without handshake or exit command.
//
// What it offers depends on the model it talks to (SK7710, RM5400 or any
// other) and, for standby, on the instrument's zero-drift package count,
// asked when the page's window is made; a count that fails or is none the
// instruments send leaves standby to the connected model (SetupFamilyOf).
#include "appstate/langtext.h"
#include "core/recorddata.h"
#include "core/settingsrecords.h"
#include "platform/window/ctl_hooks.h"
#include "platform/window/propsheet.h"
#include "settings/pagetestsk7710.h"
#include "settings/setupfamily.h"

class Cpagesystem : public platform::CPropertyPage, public SystemPageLink {
public:
    enum : int {
        IDD = 131,
        IDC_LANGUAGE_GROUP = 1211,
        IDC_ENGLISH = 1252,
        IDC_CHINESE = 1253,
        IDC_UNIT_GROUP = 1214,
        IDC_UNIT_KM = 1005,
        IDC_UNIT_KFEET = 1006,
        IDC_UNIT_MILE = 1007,
        IDC_AUTOOFF_GROUP = 1216,
        IDC_AUTOOFF_NO = 1008,  // to 1013: 30 s, 1, 3, 5, 10 min
        IDC_AUTOOFF_10M = 1013,
        IDC_DATE_GROUP = 1213,
        IDC_DATE = 1003,
        IDC_TIME_GROUP = 1212,
        IDC_TIME = 1002,
        IDC_BRIGHTNESS_GROUP = 1215,
        IDC_CONTRAST = 1014,
        IDC_CONTRAST_SPIN = 1015,
        IDC_STANDBY_GROUP = 1217,
        IDC_STANDBY_SLEEP = 1248,
        IDC_STANDBY_OPEN = 1249,
        IDC_STYLE_GROUP = 1218,
        IDC_STYLE_OUTDOOR = 1254,  // to 1257: indoor modes 1 to 3
        IDC_STYLE_INDOOR1 = 1255,
        IDC_STYLE_INDOOR2 = 1256,
        IDC_STYLE_INDOOR3 = 1257,
        IDC_DATEFORMAT_GROUP = 1219,
        IDC_DATE_YMD = 1016,
        IDC_DATE_MDY = 1017,
        IDC_DATE_DMY = 1018,
        IDC_READ = 1067,
        IDC_WRITE = 1068,
    };

    Cpagesystem();

    bool OnInitDialog() override;
    // Sheet OK (through OnApply): stores and sends when this page is the
    // active one.
    void OnOK() override;
    // Leaving the page for another tab stores in [SYSTEM] what the user
    // changed, without sending anything; under OK it stores nothing (OK
    // stores once every page's checks pass).
    bool OnKillActive() override;
    // OK from either tab: the write's checks (a choice in every group, a
    // brightness from 0 to 100 %, no failed read left untouched) run before
    // any page stores or sends anything.
    bool CanApply() override;

    // "OTDR-->PC" and "PC-->OTDR"; the test pages call the write from their
    // OK while this page has a window.
    void OnReadFromInstrument();
    void OnWriteToInstrument() override;
    // Storing on OK, then the test page's write (when it has a window) and
    // this page's write.
    void SaveToIni();

    // Result messages count within one OK or one press of "PC-->OTDR":
    // m_bReported, a write of this page settled its result in this round (so
    // later successes stay silent); m_bFailureShown, a failure message was
    // shown in this round (by either page).
    void BeginReporting();
    int ResultFlag() const override { return m_bReported; }
    int m_bReported = 0;
    int m_bFailureShown = 0;
    // 0 for the older family: no standby, and a record of 25 characters.
    int m_bStandbySupported = 1;
    // The instruments the page was set up for as it opened.
    SetupFamily m_family = SetupFamily::Newer;

    SystemParamRecord m_SystemParam;

private:
    enum class Variant { SK7710, RM5400, Other };
    static Variant CurrentVariant();

    void OnDeltaposContrast();
    void OnDateFormatYMD();
    void OnDateFormatMDY();
    void OnDateFormatDMY();

    void ApplyLanguageDateFormat();
    void ShowModelControls();
    // Checks the radio at position of first..last, or none for -1.
    void CheckStored(int first, int last, int position);
    void ShowDateFormat(int position);
    // The state of every control the write takes, to tell whether the user
    // changed anything since a failed read.
    std::string ControlsNow() const;
    // The key of the first group the write has no value for (no radio
    // checked, a brightness that is no percentage), or null; hidden says
    // the page does not show that group.
    const char* UnchosenGroup(bool* hidden) const;
    // The record's layout goes by model: nothing goes out while the
    // connected model is unknown (also once a model the package count named
    // is withdrawn, by bytes sent unasked in the test page's write of the
    // same OK) or the page could not tell the family. True when refused,
    // with the round's one failure message saying to connect again.
    bool RefuseWithoutModel();
    // The write's checks, each refusal named in the round's one failure
    // message: a failed read with nothing changed since, then a group
    // without a value (a hidden one asks for a read). True when refused, and
    // then nothing may be stored or sent.
    bool RefuseWrite();
    // Stores in [SYSTEM] what the user changed on the page since it showed
    // its values (the view takes the unit).
    void StoreControls();
    // [SYSTEM] as read, with the values of the groups the page shows laid
    // over it: a group the page hides (or a value only a hidden radio holds)
    // keeps what is stored.
    SystemParamRecord ChosenOnPage() const;
    // Writes the keys in which now differs from m_Shown; false when the
    // file could not be written.
    bool WriteChanges(const SystemParamRecord& now);
    void ApplyDistanceUnit(int unit);
    // A round starts: this page's flags and the test page's are cleared.
    void BeginRound();
    // Failure messages: at most one per round, whichever page shows it.
    void ShowFailure(const LangTexts& text);
    bool AnyFailureShown() const;
    void MarkFailureShown();
    int TestPageReported() const;

    CRecordData m_RecordData;
    // The page's values as last shown or stored (ChosenOnPage).
    SystemParamRecord m_Shown;
    // The last read failed, and the controls then held m_FailedReadShown.
    bool m_bReadFailed = false;
    std::string m_FailedReadShown;
    platform::ControlHook m_spinKeys;
};

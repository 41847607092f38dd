#pragma once
// CWaveInformation: the trace information dialog (146). It shows the
// descriptive information of the current trace (corporation, operator, cable
// and fibre, fibre type, direction, locations, current data flag, comment,
// test date and time) and stores what the user changed on OK; Cancel, Escape
// and the close box leave the trace as it was.
#include <ctime>
#include <string>

#include "platform/widgets/ctl_datetime.h"
#include "platform/window/dialog.h"

class CWaveInformation : public platform::CDialog {
public:
    enum : int {
        IDD = 146,
        IDC_CORPORATION = 1030,
        IDC_OPERATOR = 1031,
        IDC_CABLE_ID = 1032,
        IDC_FIBER_NUMBER = 1033,
        IDC_FIBER_TYPE = 1082,
        IDC_DIR_OE = 1294,
        IDC_DIR_EO = 1295,
        IDC_ORIGIN = 1036,
        IDC_TERMINAL = 1037,
        IDC_BUILD_CONDITION = 1034,
        IDC_COMMENT = 1039,
        IDC_DATE = 1013,
        IDC_TIME = 1002,
        IDC_INFO_OK = 1169,
        IDC_INFO_CANCEL = 1170,
    };

    explicit CWaveInformation(platform::CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    // A list's entry and text. A list, date or time box that on OK still
    // shows what it showed on opening was not changed by the user, and the
    // trace keeps its own value, even one the control cannot show (a code
    // the list lacks, a date beyond the box's range).
    struct ShownChoice {
        int index = -1;
        std::string text;
        bool operator==(const ShownChoice&) const = default;
    };

    static const platform::DialogTemplate& Template();
    ShownChoice Choice(int id) const;
    void TakeTestTime();

    // The moment the dialog was made: the date shown for a trace without one.
    std::tm m_tmCreated{};
    ShownChoice m_shownFiberType, m_shownBuildCondition;
    platform::SystemTime m_shownDate{}, m_shownTime{};
    // The trace had a test time of its own when the dialog opened.
    bool m_bTraceDated = false;
};

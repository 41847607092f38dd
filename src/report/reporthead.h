#pragma once
// CReportHead: the report header dialog (138). Before a report is printed or
// previewed it shows the current trace's header texts (cable, fibre,
// locations, people, fibre type, date and time, direction, comment) and the
// print range. OK writes the texts back into the current trace and keeps the
// print range for the page routine; Cancel changes nothing. The object lives
// as long as its owner and only the print range carries over from one
// opening to the next: the boxes are filled from the current trace each time.
#include <array>
#include <ctime>
#include <string>

#include "platform/widgets/ctl_datetime.h"
#include "platform/window/dialog.h"

class CReportHead : public platform::CDialog {
public:
    enum : int {
        IDD = 138,
        IDC_CORPORATION = 1030,
        IDC_OPERATOR = 1031,
        IDC_CABLE_ID = 1032,
        IDC_FIBER_NUMBER = 1033,
        IDC_INSTALL_COMPANY = 1034,
        IDC_INSTALL_PERSON = 1035,
        IDC_ORIGIN = 1036,
        IDC_TERMINAL = 1037,
        IDC_FIBER_TYPE = 1082,
        IDC_DATE = 1013,
        IDC_TIME = 1002,
        IDC_DIR_OE = 1294,
        IDC_DIR_EO = 1295,
        IDC_COMMENT = 1016,
        IDC_NOTE = 1277,
        IDC_RANGE_TRACE = 1017,
        IDC_RANGE_EVENT = 1019,
        IDC_RANGE_ALL = 1018,
        IDC_HEAD_OK = 1169,
        IDC_HEAD_CANCEL = 1170,
    };
    // Print ranges.
    enum : int { kRangeTrace = 0, kRangeEvent = 1, kRangeAll = 2 };

    explicit CReportHead(platform::CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnOkButton();
    void OnCancelButton();

    // The print range of the last OK (0 Trace, 1 Event, 2 All); 0 at first.
    int m_nPrintRange = kRangeTrace;
    // What the last OK took from the date, time and comment boxes.
    std::string m_strDateTime;
    std::string m_strComment;
    // The moment the dialog opened last: shown for a trace without a date.
    std::tm m_timeNow{};
    // The measurement conditions of the trace read last from the instrument.
    std::string m_strWavelength;
    std::string m_strPulseWidth;
    std::string m_strRange;
    std::string m_strRefractiveIndex;

private:
    static const platform::DialogTemplate& Template();
    void ShowDateAndTime();
    void TakeFiberType();
    std::string DateText() const;

    // What the fibre-type box and the date box showed on opening. A box that
    // still shows it on OK was not changed by the user, and the trace keeps
    // its own value, even one the box cannot show (a type the list lacks, a
    // date beyond the box's range).
    std::string m_strShownFiberType;
    platform::SystemTime m_shownDate{};
    // The box could not show the trace's own date.
    bool m_bDateOutOfRange = false;
};

namespace reporthead {

// The fibre-type list by language (English and Chinese; empty otherwise)
// and the number each entry stands for.
std::array<std::string, 4> FiberTypeTexts(int lang);
inline constexpr std::array<int, 4> kFiberTypeCodes{651, 652, 653, 655};
// The entry a stored type selects: unknown types select 652's entry.
int FiberTypeIndex(int nFiberType);

// Hour, minute and second read from characters 11-12, 14-15 and 17-18 of a
// date text, each as a decimal integer from its leading digits (none, or a
// field beyond the text, reads 0).
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;
};
TimeOfDay TimeFromDateText(const std::string& text);

}  // namespace reporthead

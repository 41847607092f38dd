#pragma once
// The terminal (dialog 164): fifteen preset command texts composed from the
// wavelength, range, pulse width, acquisition time, refractive index and the
// instrument's network addresses; Send hands the selected entry to the
// transport as it stands, shows the raw answer and decodes seven known
// answers. An announced event table is downloaded into the dialog's list, an
// announced curve into trace slot 0, which the trace window then shows.
// The dialog opens from the [TEST] settings and writes nothing back.
#include <string>

#include "core/recorddata.h"
#include "platform/widgets/ctl_datetime.h"
#include "platform/window/dialog.h"
#include "platform/window/wnd.h"
#include "remote/terminalrules.h"

class CTerminal : public platform::CDialog {
public:
    enum : int {
        IDD = 164,
        IDC_COMMAND_LABEL = 1225,
        IDC_COMMAND = 1082,
        IDC_SEND = 1121,
        IDC_REPLY_LABEL = 1226,
        IDC_REPLY = 1122,
        IDC_ANNOUNCEMENT = 1123,
        IDC_RESULT_GROUP = 1246,
        IDC_RESULT = 1233,
        IDC_REFRACTIVE_INDEX = 1073,
        IDC_ACQ_TIME = 1036,
        IDC_IP_LABEL = 1155,
        IDC_IP_ADDRESS = 2008,
        IDC_GATEWAY_LABEL = 1156,
        IDC_GATEWAY = 2009,
        IDC_MASK_LABEL = 2018,
        IDC_MASK = 2017,
        IDC_EVENT_LIST = 1236,
        IDC_ATTENTION = 1147,
    };

    explicit CTerminal(platform::CWnd* pParent = nullptr);
    ~CTerminal() override;

    bool OnInitDialog() override;

    // Rebuilds the fifteen entries of list 1082 from the controls; the
    // selection stays where it is.
    void BuildCommandList();
    void DisableAllPulseWidths();

    // The range radios: each applies its rule and rebuilds the list.
    void OnRange2km();
    void OnRange5km();
    void OnRange10km();
    void OnRange20km();
    void OnRange40km();
    void OnRange80km();
    void OnRange160km();
    void OnRange200km();
    void OnRangeDeadZone();
    void OnRange300m();
    void OnPulseWidth();
    void OnWavelength1310();
    void OnWavelength1550();
    void OnKillFocusRefractiveIndex();
    void OnIpFieldChanged();
    void OnMaskFieldChanged();
    void OnSelChangeCommand();
    void OnAttention();

    // Send: the selected entry, its answer and what it announces.
    void OnSend();
    // The downloads an announcement starts (terminal_download.cpp).
    void ReadEvents(int nPackets, int nEvents);
    void ReadCurve(int nPackets, int nPoints, double dDistanceKm);

    TestParamRecord m_testParam;
    CRecordData m_recordData;
    // The acquisition time the picker shows (its minutes and seconds count).
    platform::SystemTime m_timeAcq;

private:
    // The range rule of one radio: pulse widths disabled, the rule's run
    // enabled and its radio checked, then the list rebuilt.
    void ApplyRangeRule(int rangeRadio);
    // The index value that entries 2 and 6 carry since the last rebuild.
    long long m_nIndexValue = 0;
    // The refractive-index text those entries were composed from.
    std::string m_strIndexText;
};

#pragma once
// CAutoAmend, the automatic calibration dialog (dialog 204): starts the
// instrument's test-parameter calibration and follows it on a 2-second timer,
// starts the port-reflection calibration that a worker thread follows, and
// reads, writes and restores the port-reflection sensitivity setup, which is
// also kept in section PORTREFLECTSETUP of the program INI file. It runs
// modally; Enter and Escape never close it, and the close box does nothing
// while the port-reflection worker runs.
#include <string>
#include <vector>

#include "appstate/langtext.h"
#include "calibration/portreflect.h"
#include "core/recorddata.h"
#include "core/settingsrecords.h"
#include "link/failedread.h"
#include "platform/core/thread.h"
#include "platform/window/dialog.h"

namespace autoamend {
enum : int {
    IDD = 204,
    IDC_AMEND_GROUP = 1315,
    IDC_AMEND_STATUS = 1316,
    IDC_PROGRESS = 1154,
    IDC_PERCENT = 1330,
    IDC_AMEND_START = 1327,
    IDC_AMEND_STOP = 1331,
    IDC_REFLECT_GROUP = 1317,
    IDC_REFLECT_STATUS = 1318,
    IDC_REFLECT_RESULT_LABEL = 1319,
    IDC_REFLECT_RESULT = 1320,
    IDC_REFLECT_START = 1328,
    IDC_SETUP_GROUP = 1321,
    IDC_SETUP_PARAM_LABEL = 1322,
    IDC_SETUP_PARAM = 1313,
    IDC_SETUP_SLOPE_LABEL = 1324,
    IDC_SETUP_SLOPE = 1314,
    IDC_SETUP_LIMIT_LABEL = 1323,
    IDC_SETUP_LIMIT = 1146,
    IDC_DEFAULT_LABEL = 1325,
    IDC_DEFAULT = 1326,
    IDC_WRITE_SETUP = 1068,
    IDC_READ_SETUP = 1067,
};
// The timer that polls the test-parameter calibration, and its period.
constexpr int TIMER_TEST_PARAM = 2005;
constexpr int TEST_PARAM_POLL_MS = 2000;
// Fixed waits: between readiness queries, after the start and after a stop,
// and before a finished or failed poll shows its outcome.
constexpr int READY_PAUSE_MS = 500;
constexpr int START_WAIT_MS = 2000;
constexpr int END_WAIT_MS = 3000;
// Readiness queries before the extra one, and after the instrument stopped a
// running measurement.
constexpr int READY_QUERIES = 5;
constexpr int QUERIES_AFTER_STOP = 5;

// Ranges of the three setup values.
constexpr int PARAM_MIN = 1000, PARAM_MAX = 2000;
constexpr int LIMIT_MIN = 0, LIMIT_MAX = 4095;
constexpr int SLOPE_MIN = 0, SLOPE_MAX = 500;

// Message A: the readiness query failed; B: a command failed; C: the
// instrument is still not ready.
inline constexpr LangTexts kReadyQueryFailedText{"Failed to start sampling", "未能启动测量通讯",
                                                 "Не удалось запустить выборки ссылку."};
inline constexpr LangTexts kNotReadyText{"Failed to start sampling", "未能启动测量",
                                         "Не удалось запустить выборки"};
inline constexpr LangTexts kSetupDoneText{"OK!", "成功", "OK!"};
// Status texts; Russian shows the English ones.
inline constexpr LangTexts kProcessingText{"Auto Calibration Processing...", "自动检测中,请等待...",
                                           "Auto Calibration Processing..."};
inline constexpr LangTexts kCompleteText{"Callibration complete!Please start testing.",
                                         "检测成功,可以正常测量!",
                                         "Callibration complete!Please start testing."};
inline constexpr LangTexts kFailureText{"Callibration failure.", "检测失败!",
                                        "Callibration failure."};
}  // namespace autoamend

class CAutoAmend : public platform::CDialog {
public:
    explicit CAutoAmend(platform::CWnd* pParent = nullptr);
    ~CAutoAmend() override;

    bool OnInitDialog() override;
    // Enter (the hidden, disabled default button) and Escape do nothing.
    void OnOK() override;
    void OnCancel() override;
    // The close box: stops a running test-parameter calibration and closes;
    // closes when idle; does nothing while the port-reflection worker runs.
    void OnSysClose() override;

    // Test-parameter calibration: start (after the readiness check), one
    // progress poll (timer 2005), stop.
    void OnStartTestParam();
    void PollTestParam();
    void OnStopTestParam();
    // Port-reflection calibration: the readiness check, then the worker.
    void OnStartPortReflect();
    // Sensitivity setup: to and from the instrument, and the defaults.
    void OnWriteReflectSetup();
    void OnReadReflectSetup();
    void OnRestoreDefaults();

    // 1 while the test-parameter calibration is followed.
    int IsAmending() const { return m_bAmending; }

private:
    // 1 when the instrument is ready for a calibration; otherwise the
    // check has said why (or ends silently) and the caller does nothing.
    int CheckReadiness();
    // After the instrument answered "T": stop the measurement, then ask
    // again a bounded number of times.
    int ReadyAfterStop();
    // Clamps the edit's number to its range, shows it and copies it into
    // the record's field.
    void NormaliseValue(int id, int lo, int hi, std::string ReflectSetupRecord::*field);
    void NormaliseAll();
    void TakeEditTexts();
    // Stores the record in the program INI file; a failed write is reported
    // naming the file.
    void StoreSetup();
    void ShowSetupValues(int param, int limit, int slope);
    // The three setup boxes' texts.
    std::vector<std::string> SetupTexts() const;
    void EnableIdleButtons(bool enable);
    void ClearDefaultTick();

    ReflectSetupRecord m_ReflectSetup;
    CRecordData m_RecordData;
    // Set by a failed setup read: PC->OTDR refuses what the boxes still
    // held then.
    FailedReadGuard m_failedRead;
    int m_bAmending = 0;
    bool m_bPolling = false;
    PortReflectControls m_PortReflectControls;
    // Last, so that it ends first: the worker has made its last change by
    // the time the dialog may close, and its end is waited for here.
    platform::WorkerThread m_ReflectThread;
};

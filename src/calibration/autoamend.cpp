/*
 * Runs a dialog with three jobs on the connected instrument: a test-parameter calibration followed
 * by timer polls, a port-reflection calibration on a worker thread, and the reading, sending and
 * resetting of three sensitivity values. Both calibrations start only after CheckReadiness, which
 * may first stop a sampling in progress. m_bAmending marks the first as running and
 * theApp.m_bAutoAmendBusy the second, and OnSysClose goes by both. The sensitivity values pass
 * from the boxes into m_ReflectSetup, from there to the stored file and, on a write, to the
 * instrument.
 */
#include "calibration/autoamend.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "appstate/verdanex.h"
#include "core/numbertext.h"
#include "core/vocabulary.h"
#include "core/writefailure.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"

using namespace autoamend;
using platform::Ctl;
namespace Style = platform::Style;

namespace {

// The captions here are what shows when the language file has no text for a control's id. The
// three group boxes stack without touching: 7 + 62 = 69, 74 + 56 = 130 and 135 + 108 = 243, within
// the height of 250, so making one taller means moving those below it.
const platform::DialogTemplate kAutoAmendDialog{
    IDD,
    "自动修正",
    {401, 250},
    {"MS Shell Dlg", 8},
    {
        {IDC_AMEND_GROUP, Ctl::GroupBox, "测量参数修正", {7, 7, 387, 62}},
        {IDC_AMEND_STATUS, Ctl::Static, "自动检测中,请等待...", {16, 20, 250, 10}},
        {IDC_PROGRESS, Ctl::Progress, "", {16, 34, 250, 12}},
        {IDC_PERCENT, Ctl::Static, "", {274, 36, 40, 10}},
        {IDC_AMEND_START, Ctl::Button, "开始", {328, 18, 56, 14}},
        {IDC_AMEND_STOP, Ctl::Button, "中止", {328, 44, 56, 14}},
        {IDC_REFLECT_GROUP, Ctl::GroupBox, "端口反射修正", {7, 74, 387, 56}},
        {IDC_REFLECT_STATUS, Ctl::Static, "自动检测中,请等待...", {16, 87, 250, 10}},
        {IDC_REFLECT_RESULT_LABEL, Ctl::Static, "修正系数：", {16, 107, 66, 10}},
        {IDC_REFLECT_RESULT, Ctl::Edit, "", {84, 105, 182, 12}, Style::ReadOnly},
        {IDC_REFLECT_START, Ctl::Button, "开始", {328, 103, 56, 14}},
        {IDC_SETUP_GROUP, Ctl::GroupBox, "端口灵敏度设置", {7, 135, 387, 108}},
        {IDC_SETUP_PARAM_LABEL, Ctl::Static, "测量灵敏度系数(1000~2000)", {16, 150, 130, 10}},
        {IDC_SETUP_PARAM, Ctl::Edit, "", {150, 148, 60, 12}, Style::Number},
        {IDC_SETUP_SLOPE_LABEL, Ctl::Static, "端口灵敏度范围(0~500)", {16, 168, 130, 10}},
        {IDC_SETUP_SLOPE, Ctl::Edit, "", {150, 166, 60, 12}, Style::Number},
        {IDC_SETUP_LIMIT_LABEL, Ctl::Static, "端口灵敏度下限(0~4095)", {16, 186, 130, 10}},
        {IDC_SETUP_LIMIT, Ctl::Edit, "", {150, 184, 60, 12}, Style::Number},
        {IDC_DEFAULT_LABEL, Ctl::Static, "恢复默认设置", {16, 206, 130, 10}},
        {IDC_DEFAULT, Ctl::CheckBox, "恢复默认值", {150, 205, 100, 10}},
        {IDC_WRITE_SETUP, Ctl::Button, "PC->OTDR", {266, 222, 56, 14}},
        {IDC_READ_SETUP, Ctl::Button, "OTDR->PC", {328, 222, 56, 14}},
        {platform::IDOK,
         Ctl::Button,
         "Button3",
         {16, 222, 50, 14},
         Style::Default | Style::Hidden | Style::Disabled},
    }};

// The buttons that talk to the instrument, apart from the test-parameter Stop.
constexpr int kIdleButtons[] = {IDC_AMEND_START, IDC_REFLECT_START, IDC_WRITE_SETUP,
                                IDC_READ_SETUP};

// Both ends are allowed values, and lo must not exceed hi, as std::clamp requires.
int Clamp(int value, int lo, int hi) {
    return std::clamp(value, lo, hi);
}

int Number(const std::string& text) {
    return numtext::Integer(text);
}

}  // namespace

// The parent argument is ignored and the base class gets null. The handlers capture this, so they
// are valid only as long as the dialog object.
CAutoAmend::CAutoAmend(platform::CWnd* /*pParent*/) : CDialog(kAutoAmendDialog, nullptr) {
    OnClicked(IDC_AMEND_START, [this] { OnStartTestParam(); });
    OnClicked(IDC_REFLECT_START, [this] { OnStartPortReflect(); });
    OnClicked(IDC_WRITE_SETUP, [this] { OnWriteReflectSetup(); });
    OnClicked(IDC_READ_SETUP, [this] { OnReadReflectSetup(); });
    OnClicked(IDC_DEFAULT, [this] { OnRestoreDefaults(); });
    OnClicked(IDC_AMEND_STOP, [this] { OnStopTestParam(); });
    OnTimerEvent(TIMER_TEST_PARAM, [this] { PollTestParam(); });
    // Leaving a box corrects its text and the matching field of m_ReflectSetup only; the file and
    // the instrument are not touched until a button or the defaults tick asks for it.
    OnKillFocus(IDC_SETUP_PARAM, [this] {
        NormaliseValue(IDC_SETUP_PARAM, PARAM_MIN, PARAM_MAX,
                       &ReflectSetupRecord::strReflectSetupParam);
    });
    OnKillFocus(IDC_SETUP_SLOPE, [this] {
        NormaliseValue(IDC_SETUP_SLOPE, SLOPE_MIN, SLOPE_MAX,
                       &ReflectSetupRecord::strReflectSetupSlope);
    });
    OnKillFocus(IDC_SETUP_LIMIT, [this] {
        NormaliseValue(IDC_SETUP_LIMIT, LIMIT_MIN, LIMIT_MAX,
                       &ReflectSetupRecord::strReflectSetupLimit);
    });
    // A change of the test index or the limit range, and entering the test
    // index, take the tick off "restore the defaults".
    OnChange(IDC_SETUP_PARAM, [this] { ClearDefaultTick(); });
    OnChange(IDC_SETUP_SLOPE, [this] { ClearDefaultTick(); });
    OnSetFocus(IDC_SETUP_PARAM, [this] { ClearDefaultTick(); });
}

CAutoAmend::~CAutoAmend() = default;

bool CAutoAmend::OnInitDialog() {
    CDialog::OnInitDialog();
    SetProgressRange(IDC_PROGRESS, 0, 100);
    EnableItem(IDC_AMEND_START, true);
    EnableItem(IDC_AMEND_STOP, false);
    m_RecordData.ReadReflectSetup(&m_ReflectSetup);
    // The lengths follow the largest values in the labels: 2000 and 4095 take four characters, 500
    // takes three. Length alone still lets 999 into the three-character box, which is why the
    // values are clamped as well.
    LimitText(IDC_SETUP_PARAM, 4);
    LimitText(IDC_SETUP_LIMIT, 4);
    LimitText(IDC_SETUP_SLOPE, 3);
    // Stored values are shown as they are; they are clamped when their edit
    // loses the focus or when they are sent.
    const auto orDefault = [](const std::string& text, std::string_view def) {
        return text.empty() ? std::string(def) : text;
    };
    // An empty stored value shows its default in the box, while m_ReflectSetup keeps the empty
    // text until the box is normalised or its text is taken.
    SetItemText(IDC_SETUP_PARAM,
                orDefault(m_ReflectSetup.strReflectSetupParam, DefaultReflectSetupParam));
    SetItemText(IDC_SETUP_LIMIT,
                orDefault(m_ReflectSetup.strReflectSetupLimit, DefaultReflectSetupLimit));
    SetItemText(IDC_SETUP_SLOPE,
                orDefault(m_ReflectSetup.strReflectSetupSlope, DefaultReflectSetupSlope));
    // Both status lines have a "please wait" text in the template; they are blanked after the base
    // class's initialisation, as nothing is running yet.
    SetItemText(IDC_REFLECT_STATUS, "");
    SetItemText(IDC_AMEND_STATUS, "");
    return true;
}

// OnOK and OnCancel do nothing, so neither ends the dialog past the checks for running work.
// Within this class only OnSysClose calls EndDialog.
void CAutoAmend::OnOK() {}

void CAutoAmend::OnCancel() {}

void CAutoAmend::OnSysClose() {
    if (m_bAmending) {
        // The instrument is told to stop before the dialog goes, and the timer that polls into it
        // is killed on the way.
        OnStopTestParam();
        EndDialog(platform::IDCANCEL);
        return;
    }
    // The worker reports into this dialog until it clears the flag.
    if (theApp.m_bAutoAmendBusy) return;
    EndDialog(platform::IDCANCEL);
}

// --- Readiness ----------------------------------------------------------------

int CAutoAmend::CheckReadiness() {
    COTDRCommand& cmd = theApp.m_Command;
    std::string answer;
    int ok = 0;
    // Asks until the answer is "Y" (ready) or "T" (a sampling must be stopped first), pausing
    // after each other result. ok belongs to the last query alone: an "N" followed by a failed
    // last exchange ends in the failure message, while earlier failures are forgiven once a later
    // query succeeds.
    for (int i = 0; i < READY_QUERIES; ++i) {
        // A failed exchange leaves the answer as it was.
        ok = cmd.SamplingStartOk(&answer);
        if (answer == "Y" || answer == "T") break;
        platform::Sleep(READY_PAUSE_MS);
    }
    if (!ok) {
        LangMessageBox(kReadyQueryFailedText);
        return 0;
    }
    if (answer == "Y") return 1;
    if (answer == "T") return ReadyAfterStop();
    if (answer != "N") return 0;

    // An instrument still answering "N" after the loop gets one more query, after the loop's last
    // pause. An answer other than "Y", "T" or "N" returns 0 without a message.
    ok = cmd.SamplingStartOk(&answer);
    if (!ok) {
        LangMessageBox(kReadyQueryFailedText);
        return 0;
    }
    if (answer == "Y") return 1;
    if (answer == "T") return ReadyAfterStop();
    if (answer == "N") LangMessageBox(kNotReadyText);
    return 0;
}

int CAutoAmend::ReadyAfterStop() {
    COTDRCommand& cmd = theApp.m_Command;
    // A stop that fails returns 0 with no message, and the caller then starts nothing.
    if (!cmd.StopSampling()) return 0;
    // Bounded, so that an instrument that never becomes ready cannot hold
    // the program.
    for (int i = 0; i < QUERIES_AFTER_STOP; ++i) {
        if (i > 0) platform::Sleep(READY_PAUSE_MS);
        // Declared inside the loop so that a failed query cannot be judged by an earlier answer.
        // The first query follows the stop at once; the pause comes only before the later ones.
        std::string answer;
        if (cmd.SamplingStartOk(&answer) && answer == "Y") return 1;
    }
    LangMessageBox(kNotReadyText);
    return 0;
}

// --- Test-parameter calibration -----------------------------------------------

void CAutoAmend::OnStartTestParam() {
    if (!CheckReadiness()) return;
    if (!theApp.m_Command.OpenTestParam()) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    // From here the run is ended by PollTestParam, on completion or a failed exchange, or by
    // OnStopTestParam. Stop becomes available only after the start wait below.
    SetTimer(TIMER_TEST_PARAM, TEST_PARAM_POLL_MS);
    SetItemText(IDC_AMEND_STATUS, LangText(kProcessingText));
    EnableIdleButtons(false);
    m_bAmending = 1;
    platform::Sleep(START_WAIT_MS);
    EnableItem(IDC_AMEND_STOP, true);
}

void CAutoAmend::PollTestParam() {
    // One query at a time: a tick that falls during a poll is dropped.
    if (m_bPolling) return;
    m_bPolling = true;
    // A reply whose end flag is neither "Y" nor "N" counts as running.
    int endOk = 0, percent = 0;
    // The first argument is 1 while polling; OnStopTestParam passes 0 in the same command to end
    // the run.
    if (!theApp.m_Command.ReadTestParam(1, &endOk, &percent)) {
        // The timer goes before the wait and the message box, so no new poll is due while they
        // last. m_bAmending is cleared before the box too, so a close from then on sends no stop
        // to a run already over.
        KillTimer(TIMER_TEST_PARAM);
        EnableItem(IDC_AMEND_STOP, false);
        platform::Sleep(END_WAIT_MS);
        SetItemText(IDC_AMEND_STATUS, "");
        EnableIdleButtons(true);
        m_bAmending = 0;
        LangMessageBox(kConnectFailedText);
        SetItemText(IDC_PERCENT, "0");
        SetProgressPos(IDC_PROGRESS, 0);
    } else if (endOk == 1) {
        KillTimer(TIMER_TEST_PARAM);
        platform::Sleep(END_WAIT_MS);
        SetItemText(IDC_PERCENT, "100%");
        SetProgressPos(IDC_PROGRESS, 100);
        EnableItem(IDC_AMEND_STOP, false);
        SetItemText(IDC_AMEND_STATUS, LangText(kCompleteText));
        EnableIdleButtons(true);
        m_bAmending = 0;
        LangMessageBox(kCompleteText);
    } else {
        // The text shows the reply's number as it is; the bar stops at its
        // ends.
        SetItemText(IDC_PERCENT, platform::Format("%d%%", percent));
        // A reply of 130 shows "130%" beside a full bar at 100.
        SetProgressPos(IDC_PROGRESS, Clamp(percent, 0, 100));
    }
    m_bPolling = false;
}

void CAutoAmend::OnStopTestParam() {
    int endOk = 0, percent = 0;
    // Whether or not the instrument takes the stop, the dialog returns to idle: the timer is dead,
    // the start buttons are back and m_bAmending is 0. A failed stop therefore leaves no run that
    // the dialog still follows.
    if (!theApp.m_Command.ReadTestParam(0, &endOk, &percent)) {
        KillTimer(TIMER_TEST_PARAM);
        LangMessageBox(kConnectFailedText);
    } else {
        KillTimer(TIMER_TEST_PARAM);
        SetItemText(IDC_PERCENT, "");
        SetProgressPos(IDC_PROGRESS, 0);
    }
    EnableItem(IDC_AMEND_STOP, false);
    platform::Sleep(START_WAIT_MS);
    SetItemText(IDC_AMEND_STATUS, "");
    EnableIdleButtons(true);
    m_bAmending = 0;
}

// --- Port-reflection calibration ----------------------------------------------

void CAutoAmend::OnStartPortReflect() {
    // One worker at a time, on the one connection.
    if (theApp.m_bAutoAmendBusy || m_ReflectThread.IsRunning()) return;
    // Filled by position, so the order must match the struct's fields. It is a member because the
    // worker keeps a pointer to it after this function has returned; OnSysClose keeps the dialog
    // open while the busy flag is set.
    m_PortReflectControls = {
        this,           IDC_REFLECT_RESULT, IDC_REFLECT_STATUS, IDC_AMEND_START,
        IDC_AMEND_STOP, IDC_REFLECT_START,  IDC_WRITE_SETUP,    IDC_READ_SETUP};
    if (!CheckReadiness()) return;
    // The buttons and the flag are set here, before the worker exists, so
    // that no second start and no close can slip in.
    EnableIdleButtons(false);
    EnableItem(IDC_AMEND_STOP, false);
    // The worker clears this flag when it ends. Set after Start, it could overwrite the clearing
    // by a quick worker and stay 1, and the dialog could then neither close nor start another run.
    theApp.m_bAutoAmendBusy = 1;
    PortReflectControls* controls = &m_PortReflectControls;
    if (!m_ReflectThread.Start([controls] { return PortReflectProc(controls); })) {
        // With no worker to clear the flag and give the buttons back, both are undone here.
        theApp.m_bAutoAmendBusy = 0;
        EnableIdleButtons(true);
    }
}

// --- Sensitivity setup ----------------------------------------------------------

void CAutoAmend::NormaliseValue(int id, int lo, int hi, std::string ReflectSetupRecord::*field) {
    // The box is corrected first and the field then takes its text, so the two agree. With a range
    // of 0 to 500, "620" becomes "500" in both.
    SetItemText(id, std::to_string(Clamp(Number(ItemText(id)), lo, hi)));
    m_ReflectSetup.*field = ItemText(id);
}

void CAutoAmend::NormaliseAll() {
    NormaliseValue(IDC_SETUP_PARAM, PARAM_MIN, PARAM_MAX,
                   &ReflectSetupRecord::strReflectSetupParam);
    NormaliseValue(IDC_SETUP_LIMIT, LIMIT_MIN, LIMIT_MAX,
                   &ReflectSetupRecord::strReflectSetupLimit);
    NormaliseValue(IDC_SETUP_SLOPE, SLOPE_MIN, SLOPE_MAX,
                   &ReflectSetupRecord::strReflectSetupSlope);
}

// Copies the texts without clamping; its callers have just filled the boxes with defaults or with
// values already checked against the ranges.
void CAutoAmend::TakeEditTexts() {
    m_ReflectSetup.strReflectSetupParam = ItemText(IDC_SETUP_PARAM);
    m_ReflectSetup.strReflectSetupLimit = ItemText(IDC_SETUP_LIMIT);
    m_ReflectSetup.strReflectSetupSlope = ItemText(IDC_SETUP_SLOPE);
}

void CAutoAmend::StoreSetup() {
    // A failed write is reported but not returned, so callers carry on: OnWriteReflectSetup still
    // sends the values to the instrument.
    if (!m_RecordData.WriteReflectSetup(m_ReflectSetup))
        ReportWriteFailure(m_RecordData.GetIniPath());
}

void CAutoAmend::ShowSetupValues(int param, int limit, int slope) {
    SetItemText(IDC_SETUP_PARAM, std::to_string(param));
    SetItemText(IDC_SETUP_LIMIT, std::to_string(limit));
    SetItemText(IDC_SETUP_SLOPE, std::to_string(slope));
}

std::vector<std::string> CAutoAmend::SetupTexts() const {
    // m_failedRead gets its texts from here both when a read fails and when a write is checked, so
    // the two lists have the same order.
    return {ItemText(IDC_SETUP_PARAM), ItemText(IDC_SETUP_LIMIT), ItemText(IDC_SETUP_SLOPE)};
}

void CAutoAmend::OnWriteReflectSetup() {
    // After a failed read the boxes hold no setup of the instrument's; sent
    // untouched, they would replace the one it has.
    if (m_failedRead.Refuses(SetupTexts())) return;
    // Clamping comes after the refusal check, since it can change the texts and make untouched
    // boxes look edited.
    NormaliseAll();
    // The file first, whatever the instrument then says.
    StoreSetup();
    const int ok = theApp.m_Command.WriteReflectSetup(Number(m_ReflectSetup.strReflectSetupParam),
                                                      Number(m_ReflectSetup.strReflectSetupLimit),
                                                      Number(m_ReflectSetup.strReflectSetupSlope));
    LangMessageBox(ok ? kSetupDoneText : kConnectFailedText);
}

void CAutoAmend::OnReadReflectSetup() {
    int param = 0, limit = 0, slope = 0;
    // A value the boxes' ranges do not hold is no setup this dialog can show
    // or send back: clamped, it would go back to the instrument as a value
    // it never had. The read fails and nothing is shown or stored.
    const auto within = [](int value, int lo, int hi) { return value >= lo && value <= hi; };
    // One bad value rejects all three: with a limit range of 0 to 4095, a reply of 5000 fails the
    // read even if the other two fit. The current texts are noted as those of a failed read, which
    // OnWriteReflectSetup checks.
    if (!theApp.m_Command.ReadReflectSetup(&param, &limit, &slope) ||
        !within(param, PARAM_MIN, PARAM_MAX) || !within(limit, LIMIT_MIN, LIMIT_MAX) ||
        !within(slope, SLOPE_MIN, SLOPE_MAX)) {
        m_failedRead.ReadFailed(SetupTexts());
        LangMessageBox(kConnectFailedText);
        return;
    }
    // The boxes are about to hold the instrument's own setup, so sending them is allowed again.
    m_failedRead.Clear();
    ShowSetupValues(param, limit, slope);
    TakeEditTexts();
    StoreSetup();
    LangMessageBox(kSetupDoneText);
}

// Puts the defaults into the boxes, the record and the file, but sends nothing; the instrument
// gets them when OnWriteReflectSetup runs.
void CAutoAmend::OnRestoreDefaults() {
    SetItemText(IDC_SETUP_PARAM, std::string(DefaultReflectSetupParam));
    SetItemText(IDC_SETUP_LIMIT, std::string(DefaultReflectSetupLimit));
    SetItemText(IDC_SETUP_SLOPE, std::string(DefaultReflectSetupSlope));
    TakeEditTexts();
    StoreSetup();
    // The defaults are a deliberate choice, so they may be sent even after a failed read.
    m_failedRead.Clear();
    // Ticked last, because a change handler run by the new texts would take the tick off. Clicking
    // a box already ticked also leaves it ticked.
    SetCheck(IDC_DEFAULT, platform::BST_CHECKED);
}

// --- Helpers ------------------------------------------------------------------

void CAutoAmend::EnableIdleButtons(bool enable) {
    // The test-parameter Stop is not in this list, so each caller sets it separately.
    for (int id : kIdleButtons) EnableItem(id, enable);
}

void CAutoAmend::ClearDefaultTick() {
    SetCheck(IDC_DEFAULT, platform::BST_UNCHECKED);
}

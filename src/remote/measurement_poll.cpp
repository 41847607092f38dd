// The remote measurement's poll: the Measure button, the timers of a running
// measurement (the tick, the button's re-enabling, the time-out), the status
// messages, the closing steps of a stop and the menu lock.
#include <string>

#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "controls/oneattention.h"
#include "core/numbertext.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "platform/window/menu.h"
#include "platform/window/wnd.h"
#include "remote/measurement.h"
#include "remote/measurestate.h"

long long g_tSamplingStart = 0;
long long g_tPreSamplingStart = 0;
int g_nElapsedSeconds = 0;
int g_nReflectAlarmCount = 0;
int g_bAttentionShown = 0;
uint8_t g_EventRawBuffer[COTDRCommand::EVENT_PACKET_BYTES] = {};

namespace {

// What the lock greys: in the File popup and in the Tool popup after it.
constexpr int kFileCommands[] = {ID_OPEN_SOR,         ID_FILE_PRINT,  ID_FILE_PRINT_PREVIEW,
                                 ID_FILE_PRINT_SETUP, ID_BATCH_PRINT, ID_APP_EXIT};
constexpr int kToolCommands[] = {ID_LINK,        ID_SCREEN_PRINTING, ID_WAVE_INFORMATION,
                                 ID_AUTO_AMEND,  ID_RESPOND_UPDATE,  ID_SAVE_PICTURE,
                                 ID_EVENT_LIMIT, ID_SHEET,           ID_SAVE_SOR,
                                 ID_SAVE_TXT};

void EnableMeasureMenus(platform::CMenu* menu, bool enable) {
    if (!menu) return;
    // The window layer puts no system-menu popup before File, also when the
    // trace window is maximised: File is always the first popup.
    if (platform::CMenu* file = menu->GetSubMenu(0))
        for (int id : kFileCommands) file->EnableMenuItem(id, enable);
    if (platform::CMenu* tool = menu->GetSubMenu(1))
        for (int id : kToolCommands) tool->EnableMenuItem(id, enable);
}

long long Now() {
    return platform::NowSeconds();
}

// Seconds the acquisition has run past its time by the wall clock, whatever
// the countdown shows (the newer family's does not advance).
long long SecondsPastEnd() {
    return Now() - g_tSamplingStart + theApp.m_nPreSamplingSeconds - theApp.m_nAcqSeconds;
}

// The Measure button's caption in the program's language; a language
// without texts leaves it as it is.
void ShowCaption(TraceWindow& window, const std::string& text) {
    if (!text.empty()) window.SetFormText(TraceWindow::FormItem::MeasureButton, text);
}
void ShowCaption(TraceWindow& window, const LangTexts& texts) {
    ShowCaption(window, LangText(texts));
}

}  // namespace

void CRemoteMeasurement::OnMeasure() {
    // Nothing starts a measurement from the button.
}

bool CRemoteMeasurement::OnTimer(int id) {
    switch (id) {
        case kButtonTimer:
            m_window.EnableFormItem(TraceWindow::FormItem::MeasureButton, true);
            m_window.FormWindow().KillTimer(kButtonTimer);
            return true;
        case kTimeoutTimer:
            StopOnTimeout();
            return true;
        case kTickTimer:
            return MeasureTick();
        default:
            return true;
    }
}

void CRemoteMeasurement::CloseMeasurement(bool bTimeout) {
    theApp.m_bMeasureReady = !theApp.m_bMeasureReady;
    if (!bTimeout) theApp.m_nPreSamplingSeconds = 0;
    theApp.m_nPollValue = -1;
    EnableMenusAfterMeasurement(m_window.MainMenu());
    m_window.RefreshMenuBar();
    m_window.EnableFormItem(TraceWindow::FormItem::TraceList, true);
    // A measurement that has ended leaves no time-out behind to stop it
    // again later.
    if (!m_window.FormWindow().HasTimer(kTickTimer)) {
        m_window.FormWindow().KillTimer(kTimeoutTimer);
        m_bTimeoutArmed = 0;
    }
}

void CRemoteMeasurement::StopOnTimeout() {
    m_window.FormWindow().KillTimer(kTickTimer);
    m_window.FormWindow().KillTimer(kTimeoutTimer);
    m_bTimeoutArmed = 0;
    theApp.m_bSamplingPhase = 0;
    ShowCaption(m_window, measure::kStopCaption);
    LangMessageBox(measure::kTimeoutText);
    CloseMeasurement(true);
}

namespace {

// Asks until the instrument gives the answer wanted; false when a request
// fails or it has not given it 40 s after the first request.
template <class Ask>
bool WaitForAnswer(const std::string& wanted, Ask ask) {
    const long long first = Now();
    for (;;) {
        std::string answer;
        if (!ask(&answer)) return false;
        if (answer == wanted) return true;
        if (Now() - first >= measure::kAnswerWaitSeconds) return false;
    }
}

}  // namespace

// The end of a finished measurement after the parameters were read: unless
// in real-time mode, the trace and the events (in the variant with status,
// once the instrument has its events ready). *pTimedOut when that wait ended
// the measurement as a time-out.
void CRemoteMeasurement::FinishMeasurement(int* pStatus, std::string* pointCount, bool* pTimedOut) {
    *pTimedOut = false;
    if (theApp.m_bRealTimeMode) return;
    if (theApp.m_byProtocolVariant == measure::kVariantWithStatus &&
        !WaitForAnswer("Y", [](std::string* a) { return theApp.m_Command.ReadEventOk(a); })) {
        StopOnTimeout();
        *pTimedOut = true;
        return;
    }
    *pStatus = ReadSamplingData(pointCount);
    ReadInstrumentEvents(0);
}

bool CRemoteMeasurement::MeasureTick() {
    COTDRCommand& cmd = theApp.m_Command;
    TraceSlot& slot = theApp.CurrentSlot();
    const bool newFamily = slot.Params.bNewFormat == 1;
    const bool withStatus = theApp.m_byProtocolVariant == measure::kVariantWithStatus;
    int status = 0;
    std::string points;
    std::string quality;
    // 1 Continue, 0 Stop, -1 not asked in this tick.
    int answer = -1;

    // The Continue/Stop question for a strong reflection, once per
    // measurement; false when it was closed without an answer.
    auto askAttention = [&]() -> bool {
        g_bAttentionShown = 1;
        m_window.FormWindow().KillTimer(kTickTimer);
        COneAttention dlg(&m_window.FormWindow());
        const int result = dlg.DoModal();
        if (result == platform::IDOK)
            answer = 1;
        else if (result == platform::IDCANCEL)
            answer = 0;
        else
            return false;
        m_window.FormWindow().SetTimer(kTickTimer, measure::kTickMs);
        g_tPreSamplingStart = Now();
        return true;
    };
    auto stop = [&]() {
        m_window.FormWindow().KillTimer(kTickTimer);
        theApp.m_bSamplingPhase = 0;
        ShowCaption(m_window, measure::kStopCaption);
        CloseMeasurement(false);
    };
    auto keepsWaiting = [&]() {
        return status == 1 || status == 2 || status == 3 || status == 10 ||
               (status == 6 && answer == 1);
    };
    // A finished measurement: the offsets, the fibre start and the
    // parameters, then the trace and the events; false when a wait for the
    // instrument ended it as a time-out.
    auto finish = [&](bool offsetsFirst) -> bool {
        theApp.m_bSamplingPhase = 0;
        if (offsetsFirst) {
            if (newFamily) ReadDistanceOffsetIntoTrace();
            ShowCaption(m_window, measure::kStopCaption);
            m_window.FormWindow().KillTimer(kTickTimer);
            m_window.FindFiberStart();
            ReadSamplingParameters();
            EnableMenusAfterMeasurement(m_window.MainMenu());
        } else {
            ShowCaption(m_window, measure::kStopCaption);
            m_window.FormWindow().KillTimer(kTickTimer);
            m_window.FindFiberStart();
            EnableMenusAfterMeasurement(m_window.MainMenu());
            if (newFamily) ReadDistanceOffsetIntoTrace();
            ReadSamplingParameters();
        }
        bool timedOut = false;
        FinishMeasurement(&status, &points, &timedOut);
        if (timedOut) return false;
        CloseMeasurement(false);
        return true;
    };

    if (theApp.m_bSamplingPhase == 0) {
        std::string ready;
        const int asked = withStatus ? cmd.CompletePreSamplingEx(&ready, &quality)
                                     : cmd.CompletePreSampling(&ready);
        if (asked) {
            if (ready == "Y") {
                g_tSamplingStart = Now();
                theApp.m_bSamplingPhase = 1;
            } else if (ready == "N" && g_tPreSamplingStart == 0) {
                g_tPreSamplingStart = Now();
            }
        }
    }

    if (theApp.m_bSamplingPhase == 0) {
        // Pre-sampling.
        status = ReadSamplingData(&points);
        if (status == 6 && !g_bAttentionShown) {
            if (!askAttention()) return false;
        } else if (status == 6) {
            return false;
        }
        if (!points.empty() && theApp.m_Util.HexToInt(points) == 1) g_tPreSamplingStart = Now();
        if (keepsWaiting()) {
            g_nReflectAlarmCount = 0;
            if (!withStatus)
                ShowCaption(m_window, measure::kWaitCaption);
            else if (quality == "1" || quality == "2" || quality == "3")
                ShowCaption(m_window, measure::kQualityCaptions[numtext::Integer(quality) - 1]);
            theApp.m_nPreSamplingSeconds = static_cast<int>(Now() - g_tPreSamplingStart);
            if (theApp.m_nPreSamplingSeconds > measure::kPreSamplingLimitSeconds) {
                m_window.FormWindow().KillTimer(kTickTimer);
                theApp.m_bSamplingPhase = 0;
                ShowCaption(m_window, measure::kStopCaption);
                LangMessageBox(measure::kTimeoutText);
                CloseMeasurement(true);
            }
        } else if (status == 9) {
            if (!finish(true)) return true;
        } else if (status > 3) {
            if (status == 6) {
                ++g_nReflectAlarmCount;
                cmd.StopSampling();
            }
            stop();
        }
    } else {
        // Acquisition. An instrument that never reports the end (the newer
        // family's countdown never runs out, and the form the program speaks
        // has no "complete" status), or a stop that keeps failing, would be
        // polled for ever: the measurement gives up as a time-out.
        if (SecondsPastEnd() >= measure::kGiveUpAfterEndSeconds) {
            StopOnTimeout();
            return true;
        }
        int remaining = theApp.m_nAcqSeconds - (newFamily ? 0 : g_nElapsedSeconds) -
                        theApp.m_nPreSamplingSeconds;
        if (remaining < 0) {
            if (cmd.StopSampling()) {
                if (!WaitForAnswer("Yes",
                                   [&](std::string* a) { return cmd.CompleteSampling(a); })) {
                    StopOnTimeout();
                    return true;
                }
                if (!finish(false)) return true;
            } else {
                CloseMeasurement(false);
            }
        } else {
            status = ReadSamplingData(&points);
            if (status == 6 && !g_bAttentionShown && !askAttention()) return false;
            g_nElapsedSeconds = static_cast<int>(Now() - g_tSamplingStart);
            if (status == 10) {
                if (!m_bTimeoutArmed) {
                    m_window.FormWindow().SetTimer(kTimeoutTimer, measure::kTimeoutMs);
                    m_bTimeoutArmed = 1;
                }
            } else {
                if (m_bTimeoutArmed) {
                    m_window.FormWindow().KillTimer(kTimeoutTimer);
                    m_bTimeoutArmed = 0;
                }
                remaining = theApp.m_nAcqSeconds - (newFamily ? 0 : g_nElapsedSeconds) -
                            theApp.m_nPreSamplingSeconds;
            }
            if (status == 6 && answer == 0) {
                ++g_nReflectAlarmCount;
                stop();
            } else if (status == 9) {
                if (!finish(false)) return true;
            } else if (keepsWaiting()) {
                if (!points.empty()) theApp.m_nPollValue = theApp.m_Util.HexToInt(points);
                if (theApp.m_nPollValue != -1) {
                    if (theApp.m_bRealTimeMode)
                        ShowCaption(m_window, measure::kRealTimeCaption);
                    else if (remaining < 0)
                        ShowCaption(m_window, measure::kCountdownOver);
                    else if (const std::string format = LangText(measure::kCountdownFormat);
                             !format.empty())
                        ShowCaption(m_window, platform::Format(format.c_str(), remaining));
                }
            }
        }
    }
    ShowSamplingStatus(status, g_nReflectAlarmCount);
    return true;
}

void CRemoteMeasurement::ShowSamplingStatus(int status, int alarms) {
    static constexpr LangTexts kPoorConnection{
        "Connection is poor,but it can be tested.", "接头连接不良,能正常测试",
        "Разъем плохое качество связи может быть надлежащим образом проверены"};
    static constexpr LangTexts kWeakLight{
        "Measured with a light, although the conduct does not affect the measurement, but the "
        "measurements have errors",
        "测量带弱光，虽然不影响测量的进行，但是测量结果会有误",
        "Измеренные с света, хотя поведение не влияет на измерения, но измерения ошибки"};
    static constexpr LangTexts kExternalLight{
        "Signal detected on fiber!Please avoid any external light injection and check the "
        "connection of the equipment and the tested fiber !",
        "外界强光注入， 测量停止 !请检查是否有外部光输入或检查仪器与被测光纤的所有连接 !",
        "Свет инъекций, сопоставлении"};
    static constexpr LangTexts kTooHot{"The internal temperature is too high, measured against",
                                       "机内温度太高，禁止测量",
                                       "внутренняя температура слишком высока, сопоставлении"};
    static constexpr LangTexts kReflectionDamage{
        nullptr, nullptr,
        "Некоторые устройства могут быть повреждены!!Пожалуйста, обратитесь в службу поддержки "
        "клиентов или совет ремонтное депо!!"};
    static constexpr LangTexts kReflectionStop{
        nullptr, nullptr,
        "Остановить измерения! Порт имеет сильное отражение обнаружен, устройство может "
        "повредить машину! Пожалуйста, чистый порт, чтобы попробовать!"};
    switch (status) {
        case 2:
            LangMessageBox(kPoorConnection);
            break;
        case 3:
            LangMessageBox(kWeakLight);
            break;
        case 4:
            LangMessageBox(kExternalLight);
            break;
        case 5:
            LangMessageBox(kTooHot);
            break;
        case 6:
            LangMessageBox(alarms > 5 ? kReflectionDamage : kReflectionStop);
            break;
        case 7:
        case 8:
            LangMessageBox(kConnectFailedText);
            break;
        default:
            break;
    }
}

void CRemoteMeasurement::DisableMenusForMeasurement(platform::CMenu* menu) {
    EnableMeasureMenus(menu, false);
    m_bMeasuring = 1;
    m_window.RefreshMenuBar();
    m_window.MarkersOn(&m_bSavedMk1Active, &m_bSavedMk2Active);
}

void CRemoteMeasurement::EnableMenusAfterMeasurement(platform::CMenu* menu) {
    EnableMeasureMenus(menu, true);
    m_bMeasuring = 0;
    m_window.RefreshMenuBar();
    m_window.RestoreMarkers(m_bSavedMk1Active, m_bSavedMk2Active);
}

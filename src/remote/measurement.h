#pragma once
// CRemoteMeasurement: a measurement run on the connected instrument from the
// trace window. It writes the [TEST] settings and the offsets, polls the
// running measurement on the form's timers, reads the finished trace and the
// instrument's events into the current trace slot, and locks the menus while
// it runs. It reaches the trace window only through its face.
#include <cstdint>
#include <string>

#include "appstate/tracewindow.h"

namespace platform {
class CMenu;
}

class CRemoteMeasurement {
public:
    // The poll's timers on the form window: the tick, the Measure button's
    // re-enabling and the time-out while the instrument does not answer.
    static constexpr int kTickTimer = 2002;
    static constexpr int kButtonTimer = 2003;
    static constexpr int kTimeoutTimer = 2004;

    explicit CRemoteMeasurement(TraceWindow& window) : m_window(window) {}

    void OnMeasure();
    // The form's timers: false when a poll tick ended early (the tick is not
    // passed on).
    bool OnTimer(int id);

    // The [TEST] settings to the instrument in the one-character and in the
    // two-character code form; 1, or 0 after the failure message.
    int WriteSamplingParameters();
    int WriteSamplingParametersSK7710();
    void WriteDistanceOffsetFromTrace();
    void ReadDistanceOffsetIntoTrace();
    // The instrument's parameters into the current trace, the form and the
    // report header, in the form of the current trace's model; 1 or 0.
    int ReadSamplingParameters();
    // The measurement's status (see ShowSamplingStatus); a finished trace is
    // read into the current slot and its point count handed back.
    int ReadSamplingData(std::string* pointCount);
    void ShowSamplingStatus(int status, int alarms);
    void ReadInstrumentEvents(int unused);
    void DisableMenusForMeasurement(platform::CMenu* menu);
    void EnableMenusAfterMeasurement(platform::CMenu* menu);

    // 1 while a measurement runs: the update handlers grey what it locks.
    uint8_t m_bMeasuring = 0;
    int m_bSavedMk1Active = 0;
    int m_bSavedMk2Active = 0;
    int m_bTimeoutArmed = 0;

private:
    // One poll tick, the trace read, the closing steps of a stop and the stop
    // on a time-out.
    bool MeasureTick();
    int ReadMeasuredTrace(std::string* pointCount);
    void CloseMeasurement(bool bTimeout);
    void StopOnTimeout();
    void FinishMeasurement(int* pStatus, std::string* pointCount, bool* pTimedOut);

    TraceWindow& m_window;
};

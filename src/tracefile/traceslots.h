#pragma once
// What the threshold dialogs ask of the trace window: the two redraws after
// the event table changed.
#include "core/tracerecords.h"

class TraceSlotHost {
public:
    virtual ~TraceSlotHost() = default;
    virtual void DrawScreenWave() = 0;
    virtual void DrawReportWave(int layout, int picture) = 0;
};

/*
 * Defines the application object and the per-slot trace arrays; construction zeroes language and
 * busy flag.
 */
#include "app/verdanex.h"

CVerdanex10App theApp;

double g_TraceSamples[TRACE_SLOT_COUNT][TRACE_MAX_SAMPLES];
double g_TraceDisplay[TRACE_SLOT_COUNT][TRACE_MAX_SAMPLES];

CVerdanex10App::CVerdanex10App() {
    m_nLanguage = 0;
    m_bAutoAmendBusy = 0;
}

CVerdanex10App::~CVerdanex10App() = default;

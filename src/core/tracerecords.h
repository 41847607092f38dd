#pragma once
// Trace slot and event records.
#include <string>

struct TraceEvent {};
struct TraceParams {};
struct TraceInfo {};
struct TraceSlot {};
struct BatchHeaderRecord {};

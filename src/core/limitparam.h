#pragma once
// Event-threshold settings, mirroring the [LIMIT] section.
#include <string>

struct LimitParamRecord {};

#pragma once
// Refused engine calls: a diagnostic build traces the condition the call
// failed, in the engine's own terms; a release build refuses silently.
#include <cstdio>

namespace plot {

inline void ReportRefusal([[maybe_unused]] const char* szCondition) {
#ifndef NDEBUG
    std::fprintf(stderr, "CDevGDI: refused, %s\n", szCondition);
#endif
}

}  // namespace plot

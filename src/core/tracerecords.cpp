#include "core/tracerecords.h"

#include <cmath>

#include "appstate/verdanex.h"

namespace {

// Day 0 of the OLE date, 1899-12-30, counted from 1970-01-01.
constexpr long long kOleEpochFromUnixDays = -25569;
constexpr long long kSecondsPerDay = 86400;

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1-12).
long long DaysFromCivil(long long y, long long m, long long d) {
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The date of a day counted from 1970-01-01.
void CivilFromDays(long long z, long long& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

OleDate OleDateFromCalendar(int year, int month, int day, int hour, int minute, int second) {
    // Months out of 1..12 roll into the neighbouring years first.
    long long y = year + (month - 1) / 12;
    long long m = (month - 1) % 12;
    if (m < 0) {
        m += 12;
        --y;
    }
    const long long days = DaysFromCivil(y, m + 1, 1) + (day - 1) - kOleEpochFromUnixDays;
    const long long secs = static_cast<long long>(hour) * 3600 + minute * 60LL + second;
    const double total = static_cast<double>(days) + static_cast<double>(secs) / kSecondsPerDay;
    if (total >= 0.0) return total;
    // Before day 0 the integer part counts days back and the fraction still
    // runs forward through the day: 1899-12-29 06:00 is -1.25.
    const double whole = std::floor(total);
    const double frac = total - whole;
    return frac == 0.0 ? whole : whole - frac;
}

bool OleDateToCalendar(OleDate date, std::tm& out) {
    // Years 100 to 9999, as the OLE date's own range.
    if (!std::isfinite(date) || date < -657434.0 || date >= 2958466.0) return false;
    double whole = std::trunc(date);
    double frac = std::fabs(date - whole);
    long long secs = std::llround(frac * kSecondsPerDay);
    if (secs >= kSecondsPerDay) {
        // Rounded up to the next midnight (the fraction runs forward in time
        // on either side of day 0).
        secs -= kSecondsPerDay;
        whole += 1.0;
    }
    const long long days = static_cast<long long>(whole) + kOleEpochFromUnixDays;
    long long y = 0;
    int m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    if (y < 100 || y > 9999) return false;
    std::tm t{};
    t.tm_year = static_cast<int>(y - 1900);
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = static_cast<int>(secs / 3600);
    t.tm_min = static_cast<int>(secs / 60 % 60);
    t.tm_sec = static_cast<int>(secs % 60);
    // 1970-01-01 was a Thursday.
    t.tm_wday = static_cast<int>(((days % 7) + 11) % 7);
    t.tm_yday = static_cast<int>(days - DaysFromCivil(y, 1, 1));
    t.tm_isdst = -1;
    out = t;
    return true;
}

void ResetTraceView(TraceSlot& slot) {
    TraceParams& p = slot.Params;
    slot.bHasEvents = 0;
    p.nZoomLevelX = 0;
    p.nZoomLevelY = 0;
    p.dFullXStart = 0.0;
    p.dFullYStart = 0.0;
    p.dFullXEnd = 100.0;
    p.dFullYEnd = 50.0;
    p.nViewFirstPoint = 0;
    p.nViewOffsetY = 0;
    p.dViewXStart = p.dFullXStart;
    p.dViewXEnd = p.dFullXEnd;
    p.dViewYStart = p.dFullYStart;
    p.dViewYEnd = p.dFullYEnd;
    p.dScaleY = 1.0;
    p.fDistanceFactor = 1.0f;
}

void ClearTraceEvents(TraceSlot& slot) {
    // The summary texts describe the events of the file they were built for.
    slot.strTotalLength.clear();
    slot.strTotalLoss.clear();
    slot.strAverageLoss.clear();
    slot.nEventCount = 0;
    slot.nShownEventCount = 0;
    slot.nOrigEventCount = 0;
    slot.Events.fill(TraceEvent{});
    slot.OrigEvents.fill(TraceEvent{});
    slot.ShownEvents.fill(TraceEvent{});
}

void ResetTraceFileFields(TraceSlot& slot) {
    TraceParams& p = slot.Params;
    p.nSampleStep = 1;
    p.bNewFormat = 0;
    p.nFiberStart = 0;
    p.byRange = 0;
    p.byPulseWidth = 0;
    p.nRange = 0;
    p.fDistanceFactor = 1.0f;
    p.dBaseLevel = 0.0;
    p.dMaxLevel = 0.0;
    slot.strModel.clear();
    slot.bDistanceOffsetOn = 0;
    slot.fDistanceOffset = 0.0f;
    slot.bLossOffsetOn = 0;
    slot.fLossOffset = 0.0f;
    slot.fRefractiveIndex = 0.0f;
    ClearTraceEvents(slot);
    slot.FileValues = TraceFileValues{};
    slot.Info = TraceInfo{};
}

void InitTraceSlotsForView() {
    for (int s = 0; s < TRACE_SLOT_COUNT; ++s) {
        for (double& v : g_TraceSamples[s]) v = 0.0;
        TraceSlot& slot = theApp.m_TraceSlot[s];
        TraceParams& p = slot.Params;
        ResetTraceView(slot);
        p.dZoomX = 1.0;
        p.bNewFormat = 0;
        p.nSampleStep = 1;
        p.nFiberStart = 0;
        p.dBaseLevel = 0.0;
        slot.strTotalLength.clear();
        slot.strTotalLoss.clear();
        slot.strAverageLoss.clear();
        slot.bDistanceOffsetOn = 0;
        slot.fDistanceOffset = 0.0f;
        slot.bLossOffsetOn = 0;
        slot.fLossOffset = 0.0f;
        p.nRange = 0;
    }
    // The current slot once more: its visible window follows its full range,
    // and so does the base of its Y window.
    TraceParams& p = theApp.CurrentSlot().Params;
    p.dViewXStart = p.dFullXStart;
    p.dViewXEnd = p.dFullXEnd;
    p.dViewYStart = p.dFullYStart;
    p.dViewYEnd = p.dFullYEnd;
    p.dViewYStartBase = p.dFullYStart;
}

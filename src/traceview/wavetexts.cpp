// The read-out texts of the trace window: headers, range label, scales, event
// rows, summary lines and fixed X texts, and the arithmetic
// of the redraw behind them (visible samples, event marks, display copy).
#include "traceview/wavetexts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "appstate/langtext.h"
#include "core/models.h"
#include "platform/core/text.h"
#include "traceview/wavetables.h"

using platform::Format;

std::string_view WaveRangeName(int u, int k) {
    return ShortRangeName(k, u);
}
std::string_view WaveDeadZoneRangeName(int u, int k) {
    return LongRangeName(k, u);
}

namespace wavetext {
namespace {

constexpr const char* kDash2 = "-.--";
constexpr const char* kDash3 = "-.---";

const char* DistanceFormat(const TraceSlot& slot) {
    return slot.Params.bNewFormat == 1 ? "%4.5f" : "%4.3f";
}

// Unit of the large and of the small distance by u; empty for another u.
std::string LargeUnit(int u) {
    static const char* const kUnits[] = {"km", "kft", "mi"};
    return u >= 0 && u <= 2 ? kUnits[u] : "";
}
std::string SmallUnit(int u) {
    static const char* const kUnits[] = {"m", "ft", "ya"};
    return u >= 0 && u <= 2 ? kUnits[u] : "";
}
std::string Format3(double v) {
    return Format("%.3f", v);
}

// Metres between the end-to-end loss markers another maker's file gives
// (100 ps of one-way time each, counted as its event times are, at the
// trace's index); 0 when the file gives none.
double EndToEndSpanMetres(const TraceSlot& slot) {
    const TraceFileValues& file = slot.FileValues;
    const auto& m = file.nEndToEndMarkers;
    if (!file.bForeign || m[1] <= m[0]) return 0.0;
    const int w = slot.Params.byWavelength;
    const double n = slot.Params.dRefractiveIndex[w < TRACE_WAVELENGTH_COUNT ? w : 0];
    if (!(n > 0)) return 0.0;
    constexpr double kMetresPer100psInVacuum = 0.0299792458458;
    return (static_cast<double>(m[1]) - m[0]) * kMetresPer100psInVacuum *
           slot.Params.fDistanceFactor / n;
}

// Text of a metre value as the reader names a range it has no table name for.
std::string PlainRangeText(int metres) {
    if (metres >= 1000 && metres % 1000 == 0) return Format("%dkm", metres / 1000);
    return Format("%dm", metres);
}

}  // namespace

std::string DistanceUnit(int u, int bKmUnit) {
    if (bKmUnit == 1) return LargeUnit(u);
    if (bKmUnit == 0) return SmallUnit(u);
    return "";
}

double UnitFactor(int u) {
    if (u == 1) return 3.2808399;
    if (u == 2) return 0.6213712;
    return 1.0;
}

std::optional<ColumnHeaders> DistanceColumnHeaders(int lang, int u) {
    if (u < 0 || u > 2) return std::nullopt;
    static const char* const kUnit[] = {"km", "kft", "mi"};
    if (lang == 0)
        return ColumnHeaders{Format("Distance(%s)", kUnit[u]), Format("Section(%s)", kUnit[u])};
    if (lang == 1) return ColumnHeaders{Format("距离(%s)", kUnit[u]), Format("段(%s)", kUnit[u])};
    return std::nullopt;
}

std::optional<std::string> DistanceCaption(int lang, int u, int bKmUnit) {
    auto headers = DistanceColumnHeaders(lang, u);
    if (!headers) return std::nullopt;
    if (bKmUnit == 1) return headers->distance;
    static const char* const kSmall[] = {"m", "ft", "ya"};
    return Format(lang == 0 ? "Distance(%s)" : "距离(%s)", kSmall[u]);
}

std::string RangeLabel(const TraceSlot& slot, int u, int lang) {
    const int nRange = slot.Params.nRange;
    if (nRange == -1) return LangText(kDeadZoneText, lang);
    const int m = nRange / 10;
    const int h = m / 2;
    if (IsSkModel(slot.strModel)) {
        for (int k = 0; k < WAVE_DEADZONE_RANGE_COUNT; ++k)
            if (g_WaveDeadZoneRangeHalves[k] == h) return std::string(WaveDeadZoneRangeName(u, k));
    } else {
        if (m == 300) return std::string(WaveRangeName(u, 9));
        for (int k = 0; k < WAVE_RANGE_COUNT; ++k)
            if (g_WaveRangeHalves[k] == h) return std::string(WaveRangeName(u, k));
    }
    // No table entry: the range in the reader's own words rather than a name
    // read past the table.
    return PlainRangeText(m);
}

std::string YScaleText(double vy0, double vy1) {
    return Format("Y:%.2f dB/div", (vy1 - vy0) / 10);
}

std::string XScaleText(int u, int bKmUnit, double vx0, double vx1) {
    if (u < 0 || u > 2 || (bKmUnit != 0 && bKmUnit != 1)) return "";
    static const char* const kKm[] = {"X:%.2f km/div", "X:%.2f kft/div", "X:%.2f mi/div"};
    static const char* const kM[] = {"X:%.2f m/div", "X:%.2f ft/div", "X:%.2f yd/div"};
    static const double kKmFactor[] = {1.0, 3.2808399, 0.6213712};
    static const double kMFactor[] = {1.0, 3.2808399, 1.09};
    const double factor = bKmUnit == 1 ? kKmFactor[u] : kMFactor[u];
    return Format(bKmUnit == 1 ? kKm[u] : kM[u], (vx1 - vx0) * factor / 16);
}

std::string EventTypeName(int lang, int slotIndex, int byType, Target target) {
    if (!HasLangText(lang)) return "";
    constexpr LangTexts kAttenuation{"Attenuation", "衰减", "Attenuation"};
    const bool instrument = slotIndex == 0;
    switch (byType) {
        case 1:
            return LangText(kReflectiveText, lang);
        case 0:
            return LangText(instrument ? kAttenuation : kNonReflectiveText, lang);
        case 2:
            return LangText(instrument ? kGainText : kNonReflectiveText, lang);
        case 3:
            return LangText(kFiberEndText, lang);
        default:
            // On the screen the Russian texts name any other type as type 0.
            if (lang != 2 || target == Target::Report) return "";
            return LangText(instrument ? kAttenuation : kNonReflectiveText, lang);
    }
}

std::vector<EventRow> BuildEventRows(const TraceSlot& slot, int slotIndex, int lang, int u,
                                     Target target) {
    std::vector<EventRow> rows;
    if (slot.bHasEvents != 1) return rows;
    const double f = UnitFactor(u);
    const char* fmt = DistanceFormat(slot);
    const bool offsetOn = slot.bDistanceOffsetOn == 1;
    const double off = slot.fDistanceOffset;
    const double loff = slot.fLossOffset;
    const double zero = slot.FileValues.dZeroDistance;
    const int count = std::min(std::max(slot.nEventCount, 0), TRACE_MAX_EVENTS);
    double previous = 0.0;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& e = slot.Events[j];
        if (e.bShown != 1) continue;
        EventRow row;
        const int k = static_cast<int>(rows.size()) + 1;
        // Distances count from the file's zero, and so does the first
        // section.
        const double d = e.dDistance - zero;
        row[0] = Format("%d", k);
        row[1] = EventTypeName(lang, slotIndex, e.byType, target);
        row[2] = Format(fmt, offsetOn ? (d / 1000 - off / 1000) * f : d * f / 1000);
        // The section is worked out from the distance texts as printed, so
        // the columns agree with each other to the last digit shown.
        const double v = std::strtod(row[2].c_str(), nullptr);
        if (k == 1) {
            double b = slot.bKmUnit == 1 ? slot.Params.dFullXStart * 1000 : slot.Params.dFullXStart;
            if (offsetOn) b -= off;
            row[3] = Format(fmt, (v / f * 1000 - b) * f / 1000);
        } else {
            row[3] = Format(fmt, v - previous);
        }
        previous = v;
        if (j != slot.nEventCount - 1 && e.nLossState != 2)
            row[4] = e.fSpliceLoss == 0 ? kDash3 : Format("%4.3f", e.fSpliceLoss);
        if (!offsetOn)
            row[5] = e.fTotalLoss != 0 && d / 1000 > 0 ? Format("%4.3f", e.fTotalLoss) : kDash3;
        else
            row[5] = (e.fTotalLoss - loff) > 0 && d / 1000 - off / 1000 > 0
                         ? Format("%4.3f", e.fTotalLoss - loff)
                         : kDash3;
        if (e.nSlopeState != 2)
            row[6] = e.fSlope >= -2.0f && e.fSlope <= 2.0f && e.fSlope != 0
                         ? Format("%4.3f", e.fSlope)
                         : kDash3;
        if ((e.byType == 1 || e.byType == 3) && e.nReflectanceState != 2)
            row[7] = Format("%4.2f", e.fReflectance);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::optional<Summary> BuildSummary(const TraceSlot& slot, int lang, int u, Target target,
                                    bool multiPerPage) {
    if (slot.bHasEvents != 1 || slot.nShownEventCount <= 0) return std::nullopt;
    if (slot.nEventCount <= 0 || slot.nEventCount > TRACE_MAX_EVENTS) return std::nullopt;
    // The fibre ends at the event the file marks as its end (the last one in
    // the family's files).
    const TraceEvent& last = slot.Events[FiberEndIndex(slot)];
    const double f = UnitFactor(u);
    const bool offsetOn = slot.bDistanceOffsetOn == 1;
    const double off = slot.fDistanceOffset;
    const double loff = slot.fLossOffset;
    const double d = last.dDistance - slot.FileValues.dZeroDistance;
    // Another maker's file gives its total loss as the end-to-end loss, where
    // it gives one; its events carry no total of their own.
    const TraceFileValues& file = slot.FileValues;
    const double total = file.bForeign ? file.nEndToEndLoss / 1000.0 : last.fTotalLoss;
    const double lossValue = offsetOn ? total - loff : total;
    // The average spreads that loss over the stretch it was measured on: the
    // file's own markers where it gives them (from its front panel, say, when
    // the distances count from the end of a launch cable), else the fibre.
    const double span = EndToEndSpanMetres(slot);
    const double measured = span > 0 ? span : d;
    const double km = offsetOn ? measured / 1000 - off / 1000 : measured / 1000;
    const double lengthValue = offsetOn ? (d / 1000 - off / 1000) * f : d * f / 1000;

    const std::string length = lengthValue <= 0 ? kDash2 : Format("%.5f", lengthValue);
    const std::string loss = lossValue <= 0 ? kDash2 : Format("%.2f", lossValue);
    // Without a total loss there is no average to give either.
    std::string average = kDash3;
    if (length != kDash2 && loss != kDash2 && km > 0) {
        const double value = lossValue / km;
        if (!(value < 0)) average = Format("%.3f", value);
    }

    const std::string lengthPrefix = LangText(
        {"Total Length: ", "光纤总长度: ", "Общая протяженность волоконно-оптических: "}, lang);
    const std::string lossPrefix =
        LangText({"Total Loss:    ", "线路总损耗: ", "Полная потеря линии: "}, lang);
    const std::string avgPrefix =
        LangText({target == Target::Screen ? "Ave.  Loss:    " : "Ave.  Loss:   ",
                  target == Target::Report && multiPerPage ? "平均损耗:   " : "平均损耗:     ",
                  "Средний убыток: "},
                 lang);
    Summary s;
    s.totalLength = lengthPrefix + length + (length != kDash2 ? LargeUnit(u) : "");
    s.totalLoss = lossPrefix + loss + (loss != kDash2 ? "dB" : "");
    s.averageLoss = avgPrefix + average + (average != kDash3 ? "dB/km" : "");
    return s;
}

std::array<std::string, 3> FixedXTexts(const TraceSlot& slot, int u) {
    const double f = UnitFactor(u);
    const double o =
        (slot.bDistanceOffsetOn == 1 ? slot.fDistanceOffset : 0.0) + slot.FileValues.dZeroDistance;
    const double vx0 = slot.Params.dViewXStart;
    const double vx1 = slot.Params.dViewXEnd;
    double start, end, centre;
    if (slot.bKmUnit == 1) {
        start = (vx0 - o / 1000) * f;
        end = (vx1 - o / 1000) * f;
        centre = ((vx0 + vx1) / 2 - o / 1000) * f;
    } else {
        start = (vx0 - o) / 1000 * f;
        end = (vx1 - o) / 1000 * f;
        centre = ((vx0 + vx1) / 2 - o) / 1000 * f;
    }
    const std::string unit = LargeUnit(u);
    return {Format3(start) + unit, Format3(centre) + unit, Format3(end) + unit};
}

double DistanceOffsetLimit(const TraceSlot& slot) {
    if (slot.Params.nRange != -1) return slot.Params.nRange / 20.0;
    return IsSkModel(slot.strModel) ? 25.0 : 150.0;
}

VisibleSamples ComputeVisibleSamples(const TraceSlot& slot) {
    const TraceParams& p = slot.Params;
    if (p.dFullXEnd == 0.0) return {};
    const double n = slot.nPointCount;
    return {static_cast<int>(std::trunc(n * p.dViewXStart / p.dFullXEnd)),
            static_cast<int>(std::trunc(n * p.dViewXEnd / p.dFullXEnd))};
}

std::vector<EventMark> ComputeEventMarks(const TraceSlot& slot, const double* samples,
                                         VisibleSamples vis, int plotWidth) {
    std::vector<EventMark> marks;
    if (slot.bHasEvents != 1 || plotWidth <= 0) return marks;
    const TraceParams& p = slot.Params;
    const double vx0 = p.dViewXStart, vx1 = p.dViewXEnd;
    const double vy0 = p.dViewYStart, vy1 = p.dViewYEnd;
    double mx0, mx1;
    if (slot.bKmUnit == 1) {
        mx0 = vx0 * 1000;
        mx1 = vx1 * 1000;
    } else if (slot.bKmUnit == 0) {
        mx0 = vx0;
        mx1 = vx1;
    } else {
        return marks;
    }
    if (mx1 == mx0) return marks;
    const int count = std::min(std::max(slot.nEventCount, 0), TRACE_MAX_EVENTS);
    int k = 0;
    for (int j = 0; j < count; ++j) {
        const TraceEvent& e = slot.Events[j];
        if (e.bShown != 1) continue;
        ++k;
        const double d = e.dDistance;
        if (d < mx0 || d > mx1) continue;
        const int px = static_cast<int>(std::trunc((d - mx0) / (mx1 - mx0) * plotWidth));
        const long long s =
            vis.first + static_cast<long long>(vis.last - vis.first) * px / plotWidth;
        if (s < 0 || s >= TRACE_MAX_SAMPLES) continue;
        const double v = samples[s];
        if (v < vy0 || v > vy1) continue;
        // The engine keeps 200 limit lines (0..199): later events get no mark.
        if (k >= 200) continue;
        EventMark m;
        m.k = k;
        m.x = slot.bKmUnit == 1 ? d / 1000 : d;
        m.yLow = v - 1.5 * p.dScaleY;
        m.yHigh = v + 1.5 * p.dScaleY;
        m.labelPos = k % 2 == 1 ? 2 : 7;
        m.userAdded = e.bUserAdded == 1;
        marks.push_back(m);
    }
    return marks;
}

void BuildDisplayCopy(const TraceSlot& current, int cur, const double (*samples)[TRACE_MAX_SAMPLES],
                      double (*display)[TRACE_MAX_SAMPLES]) {
    const TraceParams& p = current.Params;
    const double fy0 = p.dFullYStart, fy1 = p.dFullYEnd;
    const double vy0 = p.dViewYStart, vy1 = p.dViewYEnd;
    const double scale = fy1 != fy0 ? (vy1 - vy0) / (fy1 - fy0) : 0.0;
    for (int i = 0; i < TRACE_SLOT_COUNT; ++i) {
        const double* s = samples[i];
        double* d = display[i];
        if (i == cur) {
            for (int j = 0; j < TRACE_MAX_SAMPLES; ++j)
                d[j] = s[j] > vy1 ? vy1 : (s[j] < vy0 ? vy0 : s[j]);
        } else {
            for (int j = 0; j < TRACE_MAX_SAMPLES; ++j) d[j] = (s[j] - fy0) * scale + vy0;
        }
    }
}

std::string TraceValuesText(const double* values, int count) {
    std::string text;
    text.reserve(static_cast<size_t>(count > 0 ? count : 0) * 10);
    for (int i = 0; i < count; ++i) {
        text += platform::Format("%.3f", values[i]);
        text += "\r\n";
    }
    return text;
}

}  // namespace wavetext

// The remote measurement's parameter exchange: the [TEST] settings written to
// the instrument in the one-character or the two-character code form, the
// distance and loss offsets in both directions, and the instrument's
// parameters read back into the current trace, the form and the report
// header.
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "appstate/verdanex.h"
#include "core/models.h"
#include "core/numbertext.h"
#include "core/recorddata.h"
#include "core/vocabulary.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "remote/measurement.h"
#include "remote/measurestate.h"

namespace {

using Code = std::pair<std::string_view, std::string_view>;

// Rows are matched from the top, and a caller may limit the search to the first few. In the
// two-character form "1DB" lies beyond the limit of 2 and gets an empty code, so the row order
// must stay.
constexpr Code kModeCodes[] = {
    {"AUTO", "0"}, {"MANUAL", "1"}, {"1DB", "2"}, {"2DB", "3"}, {"5DB", "4"}};
// The two-character form knows the first two modes only.
constexpr int kTwoCharacterModeCount = 2;
constexpr Code kWavelengthCodes[] = {{"1310", "0"}, {"1550", "1"}, {"1490", "2"}};
// The one-character form knows the first two wavelengths only.
constexpr int kOneCharacterWavelengthCount = 2;
// The code is one hexadecimal digit, which is why "10US" follows "9" as "A".
// ReadSamplingParameters turns the same digit back with HexToInt.
constexpr Code kPulseCodes[] = {{"5NS", "0"},   {"10NS", "1"},  {"20NS", "2"},  {"50NS", "3"},
                                {"100NS", "4"}, {"200NS", "5"}, {"500NS", "6"}, {"1US", "7"},
                                {"2US", "8"},   {"5US", "9"},   {"10US", "A"},  {"20US", "B"}};
// "200KM" is code 7 on a trace of the newer family and 6 otherwise.
constexpr Code kRangeCodes[] = {{"2KM", "0"},   {"5KM", "1"},  {"10KM", "2"},  {"20KM", "3"},
                                {"40KM", "4"},  {"80KM", "5"}, {"160KM", "6"}, {"200KM", "7"},
                                {"blind", "8"}, {"300m", "9"}};
constexpr Code kSmoothingCodes[] = {{"OFF", "0"}, {"LOW", "1"}, {"MID", "2"}, {"HIGH", "3"}};
constexpr Code kDataTypeCodes[] = {{"DBValue", "0"}, {"ADValue", "1"}};
constexpr Code kZeroModeCodes[] = {{"Manual", "0"}, {"Auto", "1"}};

// The code of a setting in the first count rows of table; empty (a field the
// command refuses by name) for a setting without a row.
template <size_t N>
std::string CodeOf(const Code (&table)[N], const std::string& setting, size_t count = N) {
    // The second test keeps a count larger than the table from running past its end.
    for (size_t k = 0; k < count && k < N; ++k)
        if (table[k].first == setting) return std::string(table[k].second);
    return {};
}

// The two-character code of a name of the shared tables (kilometre names);
// the "0" entries that fill the tables name nothing.
template <size_t N, size_t M>
std::string TwoCharacterCodeOf(const std::array<std::string_view, N>& names,
                               const std::array<std::string_view, M>& codes,
                               const std::string& setting, size_t count) {
    for (size_t k = 0; k < count && k < M; ++k)
        if (names[k] != "0" && names[k] == setting) return std::string(codes[k]);
    return {};
}

// A number as width lower-case hexadecimal digits; one that does not fit
// gives a text longer than the field, which the command refuses by name.
std::string HexOrRefused(long long value, int width) {
    // The largest value is 16 to the power of width, less one: 15 for one digit, 65535 for four. A
    // refused value becomes width + 1 dashes, so 16 in a one-digit field gives "--".
    if (value < 0 || value > (1LL << (4 * width)) - 1) return std::string(width + 1, '-');
    return wire::HexText(value, width);
}

struct AcqTime {
    std::string field;  // "m:ss"; empty when the setting does not fit it
    int seconds = 0;
};

// Minutes and seconds as the 4-character field, or an empty field when the
// minutes take more than one digit or a value is out of its range.
AcqTime AcqTimeOf(int minutes, int seconds) {
    // The longest time that fits is 9:59, or 599 seconds. Anything else returns an empty field
    // with 0 seconds, which callers must test before using the seconds.
    if (minutes < 0 || minutes > 9 || seconds < 0 || seconds > 59) return {};
    // Minutes 1 and seconds 5 give the field "1:05" and 65 seconds.
    return {platform::Format("%d:%02d", minutes, seconds), minutes * 60 + seconds};
}

// An empty text counts as no digits, so a missing part between two colons is refused; so are signs
// and blanks.
bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// One-character form: ACQTIME as a time of day ("h:mm:ss" or "h:mm", a date
// before it allowed); empty gives 0 h 1 min 5 s.
AcqTime OneCharacterAcqTime(const std::string& text) {
    if (text.empty()) return AcqTimeOf(1, 5);
    // Only what follows the last blank is split, which drops a date in front. A text ending in a
    // blank leaves an empty time, and that fails the part count below.
    const size_t blank = text.find_last_of(' ');
    const std::string time = blank == std::string::npos ? text : text.substr(blank + 1);
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t colon; (colon = time.find(':', from)) != std::string::npos; from = colon + 1)
        parts.push_back(time.substr(from, colon - from));
    // The loop stops at the last colon, so the final part is added here. "0:03:20" gives three
    // parts; a trailing colon adds an empty one, refused below.
    parts.push_back(time.substr(from));
    if (parts.size() < 2 || parts.size() > 3) return {};
    for (const std::string& p : parts)
        if (!AllDigits(p) || p.size() > 2) return {};
    // The hours are only checked for range and do not enter the result: "2:03:20" gives "3:20" and
    // 200 seconds.
    const int hours = numtext::Integer(parts[0]);
    if (hours > 23) return {};
    const int minutes = numtext::Integer(parts[1]);
    const int seconds = parts.size() == 3 ? numtext::Integer(parts[2]) : 0;
    return AcqTimeOf(minutes, seconds);
}

// Two-character form: the last five characters of ACQTIME, "mm:ss"; empty
// gives "00:30".
AcqTime TwoCharacterAcqTime(const std::string& text) {
    // Taking the tail also accepts a time with hours: "0:03:20" becomes "03:20". A shorter text is
    // kept whole and fails the length check that follows.
    const std::string last = text.empty()      ? std::string("00:30")
                             : text.size() > 5 ? text.substr(text.size() - 5)
                                               : text;
    if (last.size() != 5 || last[2] != ':' || !AllDigits(last.substr(0, 2)) ||
        !AllDigits(last.substr(3)))
        return {};
    // The shape "12:00" passes the check above, yet AcqTimeOf still refuses it because the minutes
    // need two digits.
    return AcqTimeOf(numtext::Integer(last.substr(0, 2)), numtext::Integer(last.substr(3)));
}

// Refractive-index bounds by the zero-drift package count.
struct IndexBounds {
    double low = 0.0;
    double high = 0.0;
};

// Both forms share this sequence: ask for the package count, turn the stored settings into codes,
// shake hands, write, then send the offsets. The count must come first, since it sets the index
// bounds and bNewFormat, on which the range code and the offsets depend. A failure shows a message
// and returns 0, but values already stored in the slot and in theApp stay changed.
int WriteTestSettings(CRemoteMeasurement& measurement, bool twoCharacter) {
    TraceSlot& slot = theApp.CurrentSlot();
    std::string packSum;
    if (!theApp.m_Command.ReadZeroRespondPacksum(&packSum)) {
        LangMessageBox(kConnectFailedText);
        return 0;
    }
    IndexBounds bounds;
    const int packages = theApp.m_Util.HexToInt(packSum);
    // Any other count leaves bNewFormat as it was and both bounds at 0, so a positive index of a
    // 1310 or 1550 setting is replaced by its fixed value below.
    if (packages == 4) {
        bounds = {1.3, 1.7};
        slot.Params.bNewFormat = 1;
    } else if (packages == 1) {
        bounds = {1.0, 2.0};
        slot.Params.bNewFormat = 0;
    }

    TestParamRecord test;
    CRecordData().ReadTest(&test);
    SamplingParamRecord p;
    p.strMode = CodeOf(kModeCodes, test.strMode,
                       twoCharacter ? kTwoCharacterModeCount : std::size(kModeCodes));
    p.strWavelength =
        CodeOf(kWavelengthCodes, test.strWavelength,
               twoCharacter ? std::size(kWavelengthCodes) : kOneCharacterWavelengthCount);
    if (twoCharacter) {
        p.strPulseWidth =
            TwoCharacterCodeOf(PulseNames, PulseCodes, test.strPulseWidth, PULSE_COUNT);
        p.strDistanceRange =
            TwoCharacterCodeOf(LongRangeNames, RangeCodes, test.strDistanceRange, LONG_RANGE_COUNT);
    } else {
        p.strPulseWidth = CodeOf(kPulseCodes, test.strPulseWidth);
        p.strDistanceRange = CodeOf(kRangeCodes, test.strDistanceRange);
        // This needs the bNewFormat set above. On an older-family trace "200KM" and "160KM"
        // therefore both go out as "6".
        if (p.strDistanceRange == "7" && slot.Params.bNewFormat != 1) p.strDistanceRange = "6";
    }
    p.strSmoothing = CodeOf(kSmoothingCodes, test.strSmoothing);

    const AcqTime acq =
        twoCharacter ? TwoCharacterAcqTime(test.strAcqTime) : OneCharacterAcqTime(test.strAcqTime);
    // A time the field cannot hold stays empty: the write refuses it by name.
    p.strAcqTime = acq.field;
    // The poll counts down from m_nAcqSeconds, so a refused time must not overwrite it with 0.
    if (!acq.field.empty()) theApp.m_nAcqSeconds = acq.seconds;

    std::string indexText;
    if (test.strWavelength == "1310")
        indexText = test.strRefractiveIndex1310.empty() ? std::string(DefaultRefractiveIndex)
                                                        : test.strRefractiveIndex1310;
    else if (test.strWavelength == "1550")
        indexText = test.strRefractiveIndex1550.empty() ? std::string(DefaultRefractiveIndex)
                                                        : test.strRefractiveIndex1550;
    double index = numtext::Decimal(indexText);
    // The bounds themselves are allowed. With 4 packages an index of 1.8 at 1550 is out of range
    // and becomes 1.467.
    if (index < bounds.low || index > bounds.high) {
        if (test.strWavelength == "1310")
            index = 1.466;
        else if (test.strWavelength == "1550")
            index = 1.467;
    }
    // The index travels as a whole number of hundred-thousandths: 1.466 gives 146600, sent as
    // "23ca8". Rounding absorbs the binary error of the product. A value that is not finite must
    // not reach llround, whose result would then be unspecified, so it gets six dashes, one more
    // than the field holds.
    const double scaled = index * 100000.0;
    p.strRefractiveIndex =
        std::isfinite(scaled) ? HexOrRefused(std::llround(scaled), 5) : std::string(6, '-');

    const std::string smoothingTimes = test.strSmoothingTimes.empty()
                                           ? std::string(DefaultSmoothingTimes)
                                           : test.strSmoothingTimes;
    // One hexadecimal digit holds 0 to 15; a larger count is refused by the write.
    p.strSmoothingTimes = HexOrRefused(numtext::Integer(smoothingTimes), 1);
    // The field carries 1000 as "03e8", and m_nSamplingFields must hold the same number.
    p.strSamplingFields = wire::HexText(1000, 4);
    theApp.m_nSamplingFields = 1000;
    p.strDataTypeSelect = CodeOf(kDataTypeCodes, test.strDataTypeSelect);
    p.strZeroExchMode = CodeOf(kZeroModeCodes, test.strZeroExchMode);
    const std::string noise =
        test.strNoiseOffset.empty() ? std::string(DefaultNoiseOffset) : test.strNoiseOffset;
    // Adding 500 makes offsets down to -500 non-negative: -500 is sent as "0000" and 0 as "01f4".
    // The cast comes before the addition so that a large setting cannot overflow int.
    p.strNoiseOffset = HexOrRefused(static_cast<long long>(numtext::Integer(noise)) + 500, 4);
    if (twoCharacter) {
        const std::string scatter =
            test.strScatterCoeff.empty() ? std::string(DefaultScatterCoeff) : test.strScatterCoeff;
        p.fScatterCoeff = static_cast<float>(numtext::Decimal(scatter));
    }

    // The record is complete before the handshake, so nothing but the write itself follows it.
    if (!theApp.m_Command.Handshake()) {
        LangMessageBox(kConnectFailedText);
        return 0;
    }
    const int written = twoCharacter ? theApp.m_Command.WriteSamplingParameterEx(p)
                                     : theApp.m_Command.WriteSamplingParameter(p);
    if (!written) {
        LangMessageBox(measure::kWriteFailed);
        return 0;
    }
    // Only the newer family gets the offsets, and their outcome does not affect the returned 1.
    if (slot.Params.bNewFormat == 1) measurement.WriteDistanceOffsetFromTrace();
    return 1;
}

}  // namespace

int CRemoteMeasurement::WriteSamplingParameters() {
    return WriteTestSettings(*this, false);
}

int CRemoteMeasurement::WriteSamplingParametersSK7710() {
    return WriteTestSettings(*this, true);
}

void CRemoteMeasurement::WriteDistanceOffsetFromTrace() {
    TraceSlot& slot = theApp.CurrentSlot();
    float offset = 0.0f;
    // ReadSamplingParameters stores nRange as 20 times a half length, so dividing by 20 gives the
    // half length back. For example, 2000 gives 100. A range of -1 takes a fixed offset by model
    // instead.
    if (slot.Params.nRange == -1)
        offset = IsSkModel(slot.strModel) ? 150.0f : 25.0f;
    else
        offset = static_cast<float>(slot.Params.nRange / 20);
    // An offset of exactly 0 counts as not set: it is replaced in the slot too, so later writes
    // send the same value.
    if (slot.fDistanceOffset == 0.0f) slot.fDistanceOffset = offset;
    // The instrument's answer changes nothing here.
    theApp.m_Command.WriteDistanceOffset(slot.bDistanceOffsetOn, slot.bLossOffsetOn,
                                         slot.fDistanceOffset, slot.fLossOffset);
}

// Stores the instrument's offsets and switches in the current slot. The answers go into locals
// first, so a failed read leaves the slot untouched.
void CRemoteMeasurement::ReadDistanceOffsetIntoTrace() {
    std::string distanceOn;
    std::string lossOn;
    float distance = 0.0f;
    float loss = 0.0f;
    if (!theApp.m_Command.ReadDistanceOffset(&distanceOn, &lossOn, &distance, &loss)) return;
    TraceSlot& slot = theApp.CurrentSlot();
    slot.bDistanceOffsetOn = distanceOn == "1" ? 1 : 0;
    slot.fDistanceOffset = distance;
    // The loss offset counts as on only together with the distance offset; "0" and "1" give off.
    // Both values are stored whatever the switches say.
    slot.bLossOffsetOn = distanceOn == "1" && lossOn == "1" ? 1 : 0;
    slot.fLossOffset = loss;
}

// Reads one record, checks its codes, then updates the trace, the form and the report header field
// by field. A 0 means that none of these was changed.
int CRemoteMeasurement::ReadSamplingParameters() {
    TraceSlot& slot = theApp.CurrentSlot();
    TraceParams& tp = slot.Params;
    const bool twoCharacter = IsSkModel(theApp.ExchangeModel());
    SamplingParamRecord p;
    const int read = twoCharacter ? theApp.m_Command.ReadSamplingParameterEx(&p)
                                  : theApp.m_Command.ReadSamplingParameter(&p);
    if (!read) return 0;

    // The codes are checked against their tables before anything is stored.
    const int rangeCode =
        twoCharacter ? FindRangeCode(p.strDistanceRange) : numtext::Integer(p.strDistanceRange);
    // The range code indexes the half-length tables below, so it must be inside the table of its
    // own form.
    if (rangeCode < 0 || rangeCode >= (twoCharacter ? LONG_RANGE_COUNT : SHORT_RANGE_COUNT))
        return 0;
    const int pulseCode =
        twoCharacter ? FindPulseCode(p.strPulseWidth) : theApp.m_Util.HexToInt(p.strPulseWidth);
    // Only the two-character code indexes PulseNames directly and so must be found. An unknown
    // one-character code is let through and shows an empty name.
    if (twoCharacter && pulseCode < 0) return 0;

    using Item = TraceWindow::FormItem;
    // Writes one text to the form, the report header and the slot, which keeps the three in step.
    auto show = [this](Item item, std::string& slotText, const std::string& text) {
        m_window.SetFormText(item, text);
        m_window.SetReportHeadText(item, text);
        slotText = text;
    };

    // An unknown code gives -1, and the trace then keeps its previous wavelength and text.
    const int wavelength = p.strWavelength == "0"   ? 0
                           : p.strWavelength == "1" ? 1
                           : p.strWavelength == "2" ? 2
                                                    : -1;
    if (wavelength >= 0) {
        tp.byWavelength = static_cast<uint8_t>(wavelength);
        show(Item::Wavelength, slot.strWavelength,
             std::string(WavelengthNames[static_cast<size_t>(wavelength)]));
    }

    // The stored number is the code's position in its own form: a place in PulseNames for two
    // characters, a place in SK7710PulseIndexes for one.
    tp.byPulseWidth = static_cast<uint8_t>(pulseCode);
    std::string pulseName;
    if (twoCharacter)
        pulseName = std::string(PulseNames[static_cast<size_t>(pulseCode)]);
    else if (pulseCode >= 0 && pulseCode < SK7710_PULSE_COUNT)
        pulseName = std::string(PulseNames[static_cast<size_t>(SK7710PulseIndexes[pulseCode])]);
    show(Item::PulseWidth, slot.strPulseWidth, pulseName);

    std::string rangeName;
    std::string unit;
    const size_t k = static_cast<size_t>(rangeCode);
    if (twoCharacter) {
        tp.byRange = static_cast<uint8_t>(rangeCode);
        unit = rangeCode > 5 ? "km" : "m";
        rangeName = rangeCode == 0 ? LangText(kDeadZoneText)
                                   : std::string(LongRangeName(rangeCode, m_window.DistanceUnit()));
        tp.nRange = 20 * LongRangeHalfLengths[k];
    } else {
        unit = rangeCode >= 3 && rangeCode <= 7 ? "km" : "m";
        rangeName = rangeCode == 8
                        ? LangText(kDeadZoneText)
                        : std::string(ShortRangeName(rangeCode, m_window.DistanceUnit()));
        tp.nRange = 20 * ShortRangeHalfLengths[k];
        // The stored index puts code 9, the 300 m range, first: 9 becomes 0, while 0 to 8 move up
        // by one, so 2 km is 1 and the dead zone is 9.
        tp.byRange = static_cast<uint8_t>(rangeCode <= 8   ? rangeCode + 1
                                          : rangeCode == 9 ? 0
                                                           : rangeCode);
    }
    m_window.SetPlotXUnit(unit);
    show(Item::Range, slot.strRange, rangeName);

    // Reverses the scaling used when writing: "23ca8" is 146600 and gives 1.466.
    double index = theApp.m_Util.HexToInt(p.strRefractiveIndex) / 100000.0;
    // The family comes from the trace's bNewFormat, not from a new query. Any value but 0 or 1
    // leaves both bounds at 0, so a positive index counts as out of range.
    const IndexBounds bounds = tp.bNewFormat == 1   ? IndexBounds{1.3, 1.7}
                               : tp.bNewFormat == 0 ? IndexBounds{1.0, 2.0}
                                                    : IndexBounds{};
    if (index < bounds.low || index > bounds.high) {
        if (p.strWavelength == "0")
            index = 1.466;
        else if (p.strWavelength == "1")
            index = 1.467;
    }
    // After an unknown wavelength code this is still the trace's earlier wavelength, so its entry
    // takes the index. The test keeps the write inside the array.
    if (tp.byWavelength < TRACE_WAVELENGTH_COUNT) tp.dRefractiveIndex[tp.byWavelength] = index;
    slot.fRefractiveIndex = static_cast<float>(index);
    show(Item::RefractiveIndex, slot.strRefractiveIndex, platform::Format("%4.5f", index));
    return 1;
}

// Readers of the instrument family's own SOR blocks: the program's own
// OTDRUsrParams, the offset extension RM6KEX, the newer family's data block
// RM6KDT (also "qevtad") and the older family's RM5KDT (also "RM5100"). They
// write straight into the current slot. As with the standard blocks, bytes
// that run out, counts past a table and values that are no numbers fail the
// block with the message before anything changes.
#include <cmath>
#include <cstring>

#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "tracefile/sorbytes.h"
#include "tracefile/sorfile.h"
#include "tracefile/sorparse.h"

namespace {

SorByteReader ImageReaderAt(long long pos) {
    // A negative position becomes SIZE_MAX, which lies past the end of any buffer.
    const size_t at = pos < 0 ? SIZE_MAX : static_cast<size_t>(pos);
    return SorByteReader(g_SorReadBuffer.data(), g_SorReadBuffer.size(), at);
}

// Tells whether the reader has consumed more than the block's stated size. With a start of 100 and
// a size of 50, position 150 passes and position 151 is an overrun. Consuming less than the size
// is no overrun. The subtraction is done in 64 bits.
bool Overran(const SorByteReader& r, int nStart, int nSize) {
    return static_cast<long long>(r.Pos()) - nStart > nSize;
}

// Bytes of a text without terminator; a NUL among them ends it.
std::string TextOfBytes(const uint8_t* p, size_t n) {
    // A null pointer gives an empty text, so a caller can pass the result of Take straight in and
    // test Ok() once, after all its texts.
    if (!p) return {};
    std::string_view s(reinterpret_cast<const char*>(p), n);
    const size_t nul = s.find('\0');
    if (nul != std::string_view::npos) s = s.substr(0, nul);
    return platform::FromAnsi(s);
}

// Reserved bytes at the end of OTDRUsrParams and RM6KEX. OTDRUsrParams'
// begin with the trace's distance factor where a save had one other than 1.0
// (a little-endian float); the instruments leave them zero.
constexpr size_t kReservedBytes = 1000;
constexpr size_t kFactorBytes = 4;
// The older family's block is read at fixed file offsets from here.
constexpr long long kRm5kdtOffset = 110;
// Eight text fields of 8 characters each make one record.
constexpr size_t kRm5kdtTextRecord = 64;
// Two 32-bit positions, two type bytes, 2 skipped bytes and a float: 4 + 4 + 1 + 1 + 2 + 4 = 16.
constexpr size_t kRm5kdtDataRecord = 16;
// The span of the distance factors the instrument's sampling read gives,
// which the family's blocks carry: the newest family's data block as its
// instruments write it, and the program's own block as a save writes it.
constexpr float kMinDistanceFactor = 0.7f;
constexpr float kMaxDistanceFactor = 1.3f;

// Turns an index stored as a character into its number: '7' gives 7 and, where letters are
// allowed, 'A' (65) gives 10 and 'B' gives 11. Any other character comes back as its own code, as
// does a capital letter where letters is false.
uint8_t IndexOfChar(uint8_t c, bool letters) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (letters && c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 55);
    return c;
}

}  // namespace

// Both ends of the span count as inside. The save applies this same test before it stores a
// factor, so what it writes is what ReadUsrParamsBlock accepts.
bool DistanceFactorInSpan(float factor) {
    // A factor that is no number fails both comparisons.
    return factor >= kMinDistanceFactor && factor <= kMaxDistanceFactor;
}

// Parses into a copy and moves it into rec only after the last field has been read, then carries
// the values over to the slot. A block with another ID returns 0 without calling Fail; a block
// that breaks off or counts too many events calls Fail.
int CSorFile::ReadUsrParamsBlock(int nStart, int nSize, SorUsrParams& rec) {
    SorByteReader r = ImageReaderAt(nStart);
    const std::string_view id = r.RawText();
    if (!r.Ok() || id != "OTDRUsrParams") return 0;
    // Starting from rec means that event entries past the new count keep what rec held before.
    SorUsrParams u = rec;
    u.strId = "OTDRUsrParams";
    u.strModel = r.Text();
    u.nSamplingRateHz = r.I32();
    u.wSampleStep = r.U16();
    u.nFiberStart = r.I32();
    u.nRange = r.I32();
    u.wCarried1 = r.U16();
    u.wCarried2 = r.U16();
    u.wCarried3 = r.U16();
    u.dwCarried4 = r.U32();
    u.wCarried5 = r.U16();
    u.wDistanceOffsetFlag = r.U16();
    u.nDistanceOffset = r.I32();
    u.nLossOffset = r.I32();
    u.wLossOffsetFlag = r.U16();
    u.wEventCount = r.U16();
    // The count must be checked before the loop, which uses it to index the fixed event table.
    if (!r.Ok() || u.wEventCount > SOR_MAX_USR_EVENTS) {
        Fail();
        return 0;
    }
    for (int k = 0; k < u.wEventCount; ++k) {
        SorUsrEvent& e = u.Events[k];
        const uint8_t type = r.U8();
        const uint8_t loaded = r.U8();
        // The first byte goes into the low half and the second into the high half: type 2 with
        // loaded 1 gives 0x0102. An event record takes 2 + 12 + 20 = 34 bytes in all.
        e.wTypes = static_cast<uint16_t>(type | (loaded << 8));
        e.dwStart = r.U32();
        e.dwEnd = r.U32();
        e.nTotalLoss = r.I32();
        r.Skip(20);
    }
    u.strCorporation = r.Text();
    u.wCarried6 = r.U16();
    u.strDirection = r.Chars(2);
    const float factor = r.F32();
    // The factor has already taken 4 of the 1000 reserved bytes, so 996 remain, whether or not the
    // factor is used.
    r.Skip(kReservedBytes - kFactorBytes);
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    rec = std::move(u);

    TraceSlot& slot = CurSlot();
    slot.strModel = rec.strModel;
    slot.Params.nSampleStep = rec.wSampleStep;
    slot.Params.nFiberStart = rec.nFiberStart;
    slot.Params.nRange = rec.nRange;
    // Zeros, or a value out of the span, leave the factor the file's other
    // blocks give (1.0 without one).
    if (DistanceFactorInSpan(factor)) slot.Params.fDistanceFactor = factor;
    // 1 switches the offset on and 2 switches it off; any other value leaves the slot's setting as
    // it was. The loss offset's flag below works alike.
    if (rec.wDistanceOffsetFlag == 1) slot.bDistanceOffsetOn = 1;
    if (rec.wDistanceOffsetFlag == 2) slot.bDistanceOffsetOn = 0;
    // The file holds tenths here and thousandths for the loss: 125 gives 12.5, and a loss offset
    // of 1500 gives 1.5. The floating-point divisors keep the fraction that an integer division
    // would drop.
    slot.fDistanceOffset = static_cast<float>(rec.nDistanceOffset / 10.0);
    slot.fLossOffset = static_cast<float>(rec.nLossOffset / 1000.0);
    if (rec.wLossOffsetFlag == 1) slot.bLossOffsetOn = 1;
    if (rec.wLossOffsetFlag == 2) slot.bLossOffsetOn = 0;
    // Set by the readers here that take event positions from the file; ReadRM6KEXBlock has none
    // and leaves it alone.
    m_bOwnPositionsThisFile = true;
    m_nUsrEventsThisFile = rec.wEventCount;
    // Only the positions and the total loss reach the slot's events. The event count goes to
    // m_nUsrEventsThisFile, not to slot.nEventCount, and the types stay in rec.
    for (int k = 0; k < rec.wEventCount; ++k) {
        TraceEvent& ev = slot.Events[k];
        ev.wPoint = static_cast<uint16_t>(rec.Events[k].dwStart);
        ev.wEndPoint = static_cast<uint16_t>(rec.Events[k].dwEnd);
        ev.fTotalLoss = static_cast<float>(rec.Events[k].nTotalLoss / 1000.0);
    }
    slot.Info.strCorporation = rec.strCorporation;
    // A text other than these two leaves the direction unchanged.
    if (rec.strDirection == "OE") slot.Info.nDirection = 0;
    if (rec.strDirection == "EO") slot.Info.nDirection = 1;
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    return 1;
}

// Unlike OTDRUsrParams, this block holds its offsets as floats that need no scaling, and its two
// switches go into the slot as read, not translated from 1 and 2.
int CSorFile::ReadRM6KEXBlock(int nStart, int nSize) {
    SorByteReader r = ImageReaderAt(nStart);
    const uint8_t* id = r.Take(6);
    if (!id || std::memcmp(id, "RM6KEX", 6) != 0) return 0;
    r.Skip(1);
    const int8_t distanceOn = r.I8();
    const int8_t lossOn = r.I8();
    const float distance = r.F32();
    const float loss = r.F32();
    r.Skip(kReservedBytes);
    // An infinity or a NaN is refused here, before it can become an offset of the slot.
    if (!r.Ok() || !std::isfinite(distance) || !std::isfinite(loss)) {
        Fail();
        return 0;
    }
    TraceSlot& slot = CurSlot();
    slot.bDistanceOffsetOn = distanceOn;
    slot.bLossOffsetOn = lossOn;
    slot.fDistanceOffset = distance;
    slot.fLossOffset = loss;
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    return 1;
}

int CSorFile::ReadRM6KDTBlock(int nStart, int nSize) {
    SorByteReader r = ImageReaderAt(nStart);
    const uint8_t* id = r.Take(6);
    // Both IDs introduce the same layout, so one reader serves them.
    if (!id || (std::memcmp(id, "qevtad", 6) != 0 && std::memcmp(id, "RM6KDT", 6) != 0)) return 0;
    // All twelve lengths come before the first text. With lengths 2 and 5, the first text is the
    // next 2 bytes and the second the 5 after them, so a text nobody needs must still be taken to
    // reach the following one. Texts 1, 6 and 11 are read for that reason alone.
    uint32_t lengths[12];
    for (uint32_t& len : lengths) len = r.U32HalvesLowFirst();
    r.Skip(1);
    std::string texts[12];
    for (int i = 0; i < 12; ++i) texts[i] = TextOfBytes(r.Take(lengths[i]), lengths[i]);
    r.Skip(1);
    const uint8_t wavelength = r.U8();
    const uint8_t pulse = r.U8();
    const uint8_t range = r.U8();
    r.Skip(4);
    const uint32_t points = r.U32BigEndian();
    const int8_t step = r.I8();
    r.Skip(1);
    r.Skip(4);
    const int32_t groupIndex = r.I32();
    const int8_t eventCount = r.I8();
    // The wavelength index picks the refractive index's entry, and the point
    // count sizes the slot's sample row.
    if (!r.Ok() || wavelength >= TRACE_WAVELENGTH_COUNT || points > TRACE_MAX_SAMPLES) {
        Fail();
        return 0;
    }
    struct Event {
        uint8_t type;
        uint16_t start;
        float values[5];
        uint16_t end;
    };
    const int events = eventCount > 0 ? eventCount : 0;  // a negative count reads none
    // The count is a signed byte, at most 127, so 128 entries hold every event it can announce.
    Event read[128];
    bool finite = true;
    for (int k = 0; k < events; ++k) {
        read[k].type = r.U8();
        read[k].start = r.U16();
        for (float& v : read[k].values) {
            // The value is read before the finite test, so a bad number does not stop the reader
            // from advancing through the remaining records.
            v = r.F32();
            finite = finite && std::isfinite(v);
        }
        read[k].end = r.U16();
    }
    if (!r.Ok() || !finite) {
        Fail();
        return 0;
    }
    // Measured before the optional tail of 4 + 2 + 4 = 10 bytes. If the events end at byte 290 of
    // a 300-byte block, the tail is read; if they end exactly at the size, there is none, and the
    // slot keeps its distance factor and fibre start.
    const long long readBytes = static_cast<long long>(r.Pos()) - nStart;
    bool tail = false;
    float factor = 0.0f;
    int32_t fiberStart = 0;
    if (readBytes < nSize) {
        tail = true;
        factor = r.F32();
        r.Skip(2);
        fiberStart = r.I32();
        if (!r.Ok()) {
            Fail();
            return 0;
        }
    }

    TraceSlot& slot = CurSlot();
    TraceInfo& info = slot.Info;
    info.strLanguage = texts[0];
    info.strCorporation = texts[2];
    info.strOperator = texts[3];
    info.strCableId = texts[4];
    info.nFiberNumber = FiberNumberOf(texts[5]);
    info.strOriginLocation = texts[7];
    info.strTerminalLocation = texts[8];
    if (texts[9] == "O->E") info.nDirection = 0;
    if (texts[9] == "E->O") info.nDirection = 1;
    info.strComment = texts[10];
    TraceParams& params = slot.Params;
    params.byWavelength = wavelength;
    m_bWavelengthIndexThisFile = true;
    params.byPulseWidth = pulse;
    params.byRange = range;
    slot.nPointCount = static_cast<int>(points);
    params.nSampleStep = step;
    // Only the entry of this block's wavelength is set; 146750 gives 1.4675. The check on
    // wavelength above keeps the index inside the array.
    params.dRefractiveIndex[wavelength] = groupIndex / 100000.0;
    slot.nEventCount = events;
    m_bOwnPositionsThisFile = true;
    for (int k = 0; k < events; ++k) {
        TraceEvent& ev = slot.Events[k];
        ev.byType = read[k].type;
        ev.wPoint = read[k].start;
        ev.fSpliceLoss = read[k].values[0];
        ev.fReflectance = read[k].values[1];
        ev.fSlope = read[k].values[2];
        ev.fSection = read[k].values[3];
        ev.fTotalLoss = read[k].values[4];
        ev.wEndPoint = read[k].end;
    }
    if (readBytes > nSize) {
        Fail();
        return 0;
    }
    if (tail) {
        // A factor out of the span, or one that is no number, is replaced by 1.0 here, whereas
        // ReadUsrParamsBlock leaves the slot's factor alone.
        params.fDistanceFactor = DistanceFactorInSpan(factor) ? factor : 1.0f;
        params.nFiberStart = fiberStart;
    }
    return 1;
}

int CSorFile::ReadRM5KDTBlock(const std::string& path, int nStart, int nSize) {
    SorByteReader r = ImageReaderAt(kRm5kdtOffset);
    r.Skip(1);
    const uint8_t wavelengthChar = r.U8();
    const uint8_t pulseChar = r.U8();
    const uint8_t rangeChar = r.U8();
    r.Skip(21);
    r.Skip(4);
    const int32_t step = r.I32();
    r.Skip(4);
    const int32_t fiberStart = r.I32();
    r.Skip(4);
    const float refractive = r.F32();
    const float rate = r.F32();
    const float rangeKm = r.F32();
    const int32_t samples = r.I32();
    const uint16_t events = r.U16();
    // Both counts are bounded before they size the Take calls below; a negative sample count would
    // turn into a huge size_t. rangeKm needs no finite test, since it is only compared with the
    // table of ranges.
    if (!r.Ok() || events > TRACE_MAX_EVENTS || samples < 0 || samples > TRACE_MAX_SAMPLES ||
        !std::isfinite(refractive) || !std::isfinite(rate)) {
        Fail();
        return 0;
    }
    const uint8_t* textRecords = r.Take(kRm5kdtTextRecord * events);
    const uint8_t* dataRecords = r.Take(kRm5kdtDataRecord * events);
    r.Skip(20);
    const uint8_t* sampleBytes = r.Take(size_t{2} * static_cast<size_t>(samples));
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    bool finite = true;
    for (int k = 0; k < events; ++k) {
        // Bytes 12 to 15 of a data record, low byte first, are the splice loss that the last event
        // loop reads again. Testing it here keeps a bad value from reaching the slot. The top byte
        // is widened to unsigned before its shift, as a set high bit would not fit an int.
        const float splice = std::bit_cast<float>(
            static_cast<uint32_t>(dataRecords[k * 16 + 12] | dataRecords[k * 16 + 13] << 8 |
                                  dataRecords[k * 16 + 14] << 16 |
                                  static_cast<uint32_t>(dataRecords[k * 16 + 15]) << 24));
        finite = finite && std::isfinite(splice);
    }
    if (!finite) {
        Fail();
        return 0;
    }

    TraceSlot& slot = CurSlot();
    TraceParams& params = slot.Params;
    params.byWavelength = IndexOfChar(wavelengthChar, false);
    m_bWavelengthIndexThisFile = true;
    params.byPulseWidth = IndexOfChar(pulseChar, true);
    params.byRange = IndexOfChar(rangeChar, false);
    params.nSampleStep = step;
    params.nFiberStart = fiberStart;
    slot.fRefractiveIndex = refractive;
    slot.fSamplingRate = rate;
    static const struct {
        float km;
        uint8_t index;
    } kRangeByKm[] = {{3, 0}, {6, 1}, {11, 2}, {22, 3}, {43, 4}, {85, 5}, {160, 6}};
    // An exact match on the kilometres overrides the index taken from the character: 22 gives 3. A
    // value such as 20 matches nothing and leaves the character's index. Exact comparison works
    // because a float holds these whole numbers exactly.
    for (const auto& e : kRangeByKm)
        if (rangeKm == e.km) params.byRange = e.index;
    slot.nEventCount = events;
    for (int k = 0; k < events; ++k) {
        TraceEvent& ev = slot.Events[k];
        const uint8_t* t = textRecords + k * kRm5kdtTextRecord;
        auto field = [t](int i) {
            return std::string_view(reinterpret_cast<const char*>(t + 8 * i), 8);
        };
        // A field shorter than 8 characters ends at its NUL; one that fills all 8 has none and is
        // used whole.
        auto upToNul = [](std::string_view s) {
            const size_t nul = s.find('\0');
            return nul == std::string_view::npos ? s : s.substr(0, nul);
        };
        ev.nIndex = LeadingInt(upToNul(field(0)));
        ev.dDistance = LeadingDecimal(upToNul(field(1)));
        ev.fSpliceLoss = static_cast<float>(LeadingDecimal(upToNul(field(2))));
        ev.fReflectance = static_cast<float>(LeadingDecimal(upToNul(field(3))));
        ev.fSlope = static_cast<float>(LeadingDecimal(upToNul(field(4))));
        ev.fSection = static_cast<float>(LeadingDecimal(upToNul(field(5))));
        ev.fTotalLoss = static_cast<float>(LeadingDecimal(upToNul(field(6))));
        ev.byType = static_cast<uint8_t>(LeadingInt(upToNul(field(7))));
    }
    m_bOwnPositionsThisFile = true;
    // This loop must follow the text records: it replaces the splice loss and type parsed from
    // them with the binary values.
    for (int k = 0; k < events; ++k) {
        TraceEvent& ev = slot.Events[k];
        SorByteReader d(dataRecords + k * kRm5kdtDataRecord, kRm5kdtDataRecord, 0);
        ev.wPoint = static_cast<uint16_t>(d.U32());
        ev.wEndPoint = static_cast<uint16_t>(d.U32());
        ev.byType = d.U8();
        ev.byOrigType = d.U8();
        d.Skip(2);
        ev.fSpliceLoss = d.F32();
    }
    // The sample row is found by the slot's place in theApp.m_TraceSlot, so slot must be an
    // element of that array.
    double* row = g_TraceSamples[&slot - theApp.m_TraceSlot];
    // Samples are 16-bit, low byte first, and count down from 65535 in steps of 0.001 dB: 65535
    // gives 0, 45535 gives 20.0 and 0 gives 65.535.
    for (int i = 0; i < samples; ++i)
        row[i] = (65535.0 - (sampleBytes[2 * i] | sampleBytes[2 * i + 1] << 8)) / 1000.0;
    return 1;
}

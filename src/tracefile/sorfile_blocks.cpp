// Readers of the standard SOR blocks. Each reads its block's fields in file
// order into a copy of its record. When the bytes run out before the fields do,
// or a count passes what the record holds, the block fails with the message and
// nothing changes. Otherwise the record (and the slot fields the block sets)
// take the values, and a block whose fields ran past its declared size then
// fails with the message, keeping what was read. Last, the file's blocks in
// its order, as a save of another maker's file writes them back.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include "appstate/verdanex.h"
#include "tracefile/sorbytes.h"
#include "tracefile/sorfile.h"
#include "tracefile/sorparse.h"

namespace {

SorByteReader ImageReader(int nStart) {
    // A negative start is past any end and fails the first read.
    const size_t pos = nStart < 0 ? SIZE_MAX : static_cast<size_t>(nStart);
    return SorByteReader(g_SorReadBuffer.data(), g_SorReadBuffer.size(), pos);
}

bool Overran(const SorByteReader& r, int nStart, int nSize) {
    return static_cast<long long>(r.Pos()) - nStart > nSize;
}

// The whole 16-bit samples from the reader's place to the end of the block
// (or of the image, where that comes first).
uint32_t HeldSamples(const SorByteReader& r, int nStart, int nSize) {
    const long long end = std::min<long long>(static_cast<long long>(nStart) + std::max(nSize, 0),
                                              static_cast<long long>(g_SorReadBuffer.size()));
    const long long bytes = end - static_cast<long long>(r.Pos());
    return bytes > 0 ? static_cast<uint32_t>(std::min<long long>(bytes / 2, UINT32_MAX)) : 0;
}

// The points of a file's one trace. Where its count, the block's total and
// FxdParams' count agree and the block holds them, its own count; else every
// sample the block holds, and never one past it (what follows is another
// block's bytes). True when they disagree.
bool OneTracePoints(uint32_t total, uint32_t fxdCount, uint32_t held, uint32_t& points) {
    if (total == points && fxdCount == points && points <= held) return false;
    points = held;
    return true;
}

// The count little-endian 16-bit levels at p, into out.
void CopyLevels(const uint8_t* p, uint32_t count, std::vector<uint16_t>& out) {
    out.resize(count);
    // An empty trace has no buffer to copy into.
    if (count == 0) return;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data(), p, size_t{2} * count);
    } else {
        for (uint32_t j = 0; j < count; ++j)
            out[j] = static_cast<uint16_t>(p[2 * j] | (p[2 * j + 1] << 8));
    }
}

}  // namespace

int CSorFile::ReadGenParams(int nStart, int nSize, SorGenParams& rec) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "GenParams" || !r.Ok()) {
        Fail();
        return 0;
    }
    SorGenParams g;
    SorGenParams::StoredTexts& stored = g.Stored;
    g.strLanguage = r.Chars(2, &stored.strLanguage);
    g.strCableId = r.Text(&stored.strCableId);
    g.strFiberId = r.Text(&stored.strFiberId);
    g.wFiberType = r.U16();
    g.wNominalWavelength = r.U16();
    g.strOriginLocation = r.Text(&stored.strOriginLocation);
    g.strTerminalLocation = r.Text(&stored.strTerminalLocation);
    g.strCableCode = r.Text(&stored.strCableCode);
    g.strDataFlag = r.Chars(2, &stored.strDataFlag);
    g.nUserOffset = r.I32();
    g.nUserOffsetDistance = r.I32();
    g.strOperator = r.Text(&stored.strOperator);
    g.strComment = r.Text(&stored.strComment);
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    rec = std::move(g);
    TraceInfo& info = CurSlot().Info;
    info.strCableId = rec.strCableId;
    info.nFiberNumber = FiberNumberOf(rec.strFiberId);
    info.nFiberType = static_cast<int16_t>(rec.wFiberType);
    info.strOriginLocation = rec.strOriginLocation;
    info.strTerminalLocation = rec.strTerminalLocation;
    info.strBuildCondition = rec.strDataFlag;
    info.strOperator = rec.strOperator;
    info.strComment = rec.strComment;
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    return 1;
}

int CSorFile::ReadSupParams(int nStart, int nSize, SorSupParams& rec) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "SupParams" || !r.Ok()) {
        Fail();
        return 0;
    }
    SorSupParams s;
    s.strSupplier = r.Text(&s.Stored[0]);
    s.strMainframeId = r.Text(&s.Stored[1]);
    s.strMainframeSerial = r.Text(&s.Stored[2]);
    s.strModuleId = r.Text(&s.Stored[3]);
    s.strModuleSerial = r.Text(&s.Stored[4]);
    s.strSoftwareRevision = r.Text(&s.Stored[5]);
    s.strOther = r.Text(&s.Stored[6]);
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    rec = std::move(s);
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    return 1;
}

int CSorFile::ReadFxdParams(int nStart, int nSize, SorFxdParams& rec) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "FxdParams" || !r.Ok()) {
        Fail();
        return 0;
    }
    SorFxdParams f = rec;
    f.dwDateTime = r.U32();
    f.strUnits = r.Chars(2, &f.Stored.strUnits);
    f.wActualWavelength = r.U16();
    f.nAcqOffset = r.I32();
    f.nAcqOffsetDistance = r.I32();
    f.wPulseWidthCount = r.U16();
    // The trace needs the first pulse width's spacing; a block with none, or
    // with more than the record holds, is refused.
    if (!r.Ok() || f.wPulseWidthCount == 0 || f.wPulseWidthCount > SOR_MAX_PULSE_WIDTHS) {
        Fail();
        return 0;
    }
    const int n = f.wPulseWidthCount;
    for (int i = 0; i < n; ++i) f.wPulseWidths[i] = r.U16();
    for (int i = 0; i < n; ++i) {
        const uint32_t spacing = r.U32();
        if (i == 0) f.dwDataSpacing = spacing;
    }
    for (int i = 0; i < n; ++i) {
        const uint32_t points = r.U32();
        if (i == 0) f.dwDataPoints = points;
    }
    f.nGroupIndex = r.I32();
    f.wBackscatter = r.U16();
    f.nAverages = r.I32();
    f.wAveragingTime = r.U16();
    f.nAcqRange = r.I32();
    f.nAcqRangeDistance = r.I32();
    f.nFrontPanelOffset = r.I32();
    f.wNoiseFloorLevel = r.U16();
    f.wNoiseFloorScale = r.U16();
    f.wPowerOffset = r.U16();
    f.wLossThreshold = r.U16();
    f.wReflectanceThreshold = r.U16();
    f.wEndThreshold = r.U16();
    f.strTraceType = r.Chars(2, &f.Stored.strTraceType);
    for (int32_t& c : f.nWindowCoords) c = r.I32();
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    rec = std::move(f);
    m_bFxdThisFile = true;
    // The stamp counts seconds from 1970-01-01 UTC; the test time is local.
    const time_t stamp = static_cast<time_t>(rec.dwDateTime);
    std::tm local{};
    localtime_r(&stamp, &local);
    CurSlot().Info.dtTest =
        OleDateFromCalendar(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                            local.tm_min, local.tm_sec);
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    return 1;
}

int CSorFile::ReadKeyEvents(int nStart, int nSize, SorKeyEvents& rec) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "KeyEvents" || !r.Ok()) {
        Fail();
        return 0;
    }
    const uint16_t count = r.U16();
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    // No event is read from bytes past the block: a count that runs past it
    // gives the events that lie wholly inside it.
    const size_t blockEnd = static_cast<size_t>(nStart) + static_cast<size_t>(std::max(nSize, 0));
    SorKeyEvents k = rec;
    int read = 0;
    for (; read < std::min<int>(count, SOR_MAX_KEY_EVENTS); ++read) {
        SorByteReader next = r;
        SorKeyEvent& e = k.Events[read];
        e.wNumber = next.U16();
        e.dwPropagationTime = next.U32();
        e.nAttenuation = next.I16();
        e.nLoss = next.I16();
        e.nReflectance = next.I32();
        e.strCode = next.Chars(6, &e.Stored.strCode);
        e.strTechnique = next.Chars(2, &e.Stored.strTechnique);
        for (int32_t& m : e.nMarkers) m = next.I32();
        e.strComment = next.Text(&e.Stored.strComment);
        if (!next.Ok() || next.Pos() > blockEnd) break;
        r = next;
    }
    // A block that holds more events than the record is refused, never cut.
    if (read == SOR_MAX_KEY_EVENTS && count > SOR_MAX_KEY_EVENTS) {
        Fail();
        return 0;
    }
    k.wEventCount = static_cast<uint16_t>(read);
    const bool cut = read < count;
    // The summary follows the last event and is taken only where it lies
    // wholly inside the block: a block that ends before it has none, and
    // the next block's bytes are never taken for one.
    SorByteReader summary = r;
    k.nEndToEndLoss = summary.I32();
    k.nEndToEndMarkers[0] = summary.I32();
    k.nEndToEndMarkers[1] = summary.I32();
    k.wReturnLoss = summary.U16();
    k.nReturnLossMarkers[0] = summary.I32();
    k.nReturnLossMarkers[1] = summary.I32();
    const bool noSummary = !summary.Ok() || summary.Pos() > blockEnd;
    if (noSummary) {
        k.nEndToEndLoss = 0;
        k.nEndToEndMarkers = {};
        k.wReturnLoss = 0;
        k.nReturnLossMarkers = {};
    }
    rec = std::move(k);
    m_bKeyCommitted = true;
    if (cut) m_bKeyEventsCut = true;
    if (cut || noSummary) {
        Fail();
        return 0;
    }
    return 1;
}

int CSorFile::ReadLnkParams(int nStart, int nSize, SorLnkParams& rec) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "LnkParams" || !r.Ok()) {
        Fail();
        return 0;
    }
    const uint16_t count = r.U16();
    if (!r.Ok() || count > SOR_MAX_LANDMARKS) {
        Fail();
        return 0;
    }
    SorLnkParams l;
    l.wLandmarkCount = count;
    for (int i = 0; i < count; ++i) {
        SorLandmark& m = l.Landmarks[i];
        m.wNumber = r.U16();
        m.strCode = r.Chars(2);
        m.nLocation = r.I32();
        m.wRelatedEvent = r.U16();
        m.nLongitude = r.I32();
        m.nLatitude = r.I32();
        m.wCorrection = r.U16();
        m.nSheathEntering = r.I32();
        m.nSheathLeaving = r.I32();
        m.strSheathUnits = r.Chars(2);
        m.wModeFieldDiameter = r.U16();
        m.strComment = r.Text();
    }
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    rec = std::move(l);
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    return 1;
}

int CSorFile::ReadDataPts(int nStart, int nSize, SorDataPts& rec) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "DataPts" || !r.Ok()) {
        Fail();
        return 0;
    }
    SorDataPts d;
    d.dwTotalPoints = r.U32();
    d.wTraceCount = r.U16();
    bool fits = r.Ok() && d.wTraceCount <= SOR_MAX_DATA_TRACES;
    const bool several = d.wTraceCount > 1;
    // More points than a slot holds get a message of their own.
    bool tooMany = false;
    // The traces are joined in one slot row, so together they must fit it.
    uint32_t sum = 0;
    bool disagree = false;
    for (int t = 0; fits && t < d.wTraceCount; ++t) {
        // A trace whose header lies past the block's end is not the file's:
        // the traces end with the block, and a block without a whole first
        // header holds no trace at all.
        if (r.Pos() + 6 > static_cast<size_t>(nStart) + static_cast<size_t>(nSize)) {
            if (t == 0) fits = false;
            d.wTraceCount = static_cast<uint16_t>(t);
            disagree = true;
            break;
        }
        SorDataTrace& tr = d.Traces[t];
        tr.dwPoints = r.U32();
        // Every trace divides its levels by its own scale factor.
        tr.wScale = r.U16();
        if (!r.Ok() || tr.wScale == 0) {
            fits = false;
            break;
        }
        const uint32_t held = HeldSamples(r, nStart, nSize);
        if (!several) {
            const uint32_t fxdCount =
                m_bFxdThisFile ? m_Blocks.FxdParams.dwDataPoints : tr.dwPoints;
            disagree = OneTracePoints(d.dwTotalPoints, fxdCount, held, tr.dwPoints);
        } else if (tr.dwPoints > held) {
            // A count past the block: its samples stop at the block's end,
            // and what follows is another block's bytes.
            tr.dwPoints = held;
            disagree = true;
        }
        if (tr.dwPoints > static_cast<uint32_t>(SOR_MAX_TRACE_POINTS) - sum) {
            tooMany = true;
            fits = false;
            break;
        }
        const uint8_t* p = r.Take(size_t{2} * tr.dwPoints);
        if (!p) {
            fits = false;
            break;
        }
        CopyLevels(p, tr.dwPoints, tr.Points);
        sum += tr.dwPoints;
    }
    if (fits && several) {
        // Counts that disagree (the block's total or FxdParams' count with
        // the traces', or a trace cut at the block's end) show every sample
        // the block holds, as one trace does: what follows the last trace is
        // its own.
        if (d.dwTotalPoints != sum) disagree = true;
        if (m_bFxdThisFile && m_Blocks.FxdParams.dwDataPoints != sum) disagree = true;
        if (disagree && d.wTraceCount > 0) {
            SorDataTrace& last = d.Traces[d.wTraceCount - 1];
            const uint32_t rest = HeldSamples(r, nStart, nSize);
            if (rest > static_cast<uint32_t>(SOR_MAX_TRACE_POINTS) - sum) {
                tooMany = true;
                fits = false;
            } else if (rest > 0) {
                std::vector<uint16_t> more;
                CopyLevels(r.Take(size_t{2} * rest), rest, more);
                last.Points.insert(last.Points.end(), more.begin(), more.end());
                last.dwPoints += rest;
                sum += rest;
            }
        }
        d.dwTotalPoints = sum;
    } else if (fits && d.wTraceCount == 0 && d.dwTotalPoints != 0) {
        fits = false;
    }
    if (!fits) {
        if (!tooMany) {
            Fail();
        } else {
            ++m_nFailures;
            SayTooLarge();
        }
        return 0;
    }
    // Nothing of a block that ran past its size reaches the slot: a file
    // said to be unreadable is never shown or saved.
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    rec = std::move(d);
    m_bDataThisFile = true;
    m_bDataCountsDisagree = disagree;
    return 1;
}

int CSorFile::ReadCksum(int nStart, int nSize, SorCksum& rec, uint16_t wCrc) {
    SorByteReader r = ImageReader(nStart);
    if (r.RawText() != "Cksum" || !r.Ok()) {
        Fail();
        return 0;
    }
    const uint16_t stored = r.U16();
    if (!r.Ok()) {
        Fail();
        return 0;
    }
    rec.strId = "Cksum";
    rec.wCrc = stored;
    if (Overran(r, nStart, nSize)) {
        Fail();
        return 0;
    }
    // Many instruments compute the checksum by another convention: the
    // trace is shown all the same, and then a message says so.
    if (stored != wCrc) {
        m_bChecksumMismatch = true;
        return 0;
    }
    return 1;
}

namespace {

// The blocks a save writes from the slot; Cksum is always written last.
constexpr std::string_view kWritten[] = {"GenParams", "SupParams", "FxdParams", "KeyEvents",
                                         "DataPts"};

// The ID at a block's position, as when reading: it says what the block is.
// Empty when no NUL-ended ID stands there.
std::string_view IdAt(size_t start) {
    SorByteReader at(g_SorReadBuffer.data(), g_SorReadBuffer.size(), start);
    const std::string_view id = at.RawText();
    return at.Ok() ? id : std::string_view();
}

bool WrittenId(std::string_view id) {
    return std::find(std::begin(kWritten), std::end(kWritten), id) != std::end(kWritten);
}

}  // namespace

bool CSorFile::RewrittenOnSave(size_t start) {
    const std::string_view id = IdAt(start);
    return WrittenId(id) || id == "Cksum";
}

void CSorFile::KeepBlockLayout(std::vector<TraceFileValues::Block>& blocks) const {
    blocks.clear();
    const std::vector<uint8_t>& image = g_SorReadBuffer;
    const SorMapBlock& map = m_Blocks.MapBlock;
    // The Map's names again, as raw bytes: a name is written back as it was.
    SorByteReader names(image.data(), image.size(), 12);  // past ID, revision, size and count
    size_t start = map.Entries[0].dwSize;
    for (int k = 1; k < map.wBlockCount; ++k) {
        const std::string_view name = names.RawText();
        const uint16_t revision = names.U16();
        names.Skip(4);
        const size_t size = map.Entries[k].dwSize;
        // The Map was checked against the file; a block past its end is
        // never copied all the same.
        if (!names.Ok() || start > image.size() || size > image.size() - start) return;
        // A block of no bytes holds no ID: the one at its place is the next
        // block's. It is kept as listed.
        const std::string_view id = size == 0 ? std::string_view() : IdAt(start);
        if (WrittenId(id)) {
            blocks.push_back({std::string(id), 0, true, {}});
        } else if (id != "Cksum") {
            // Kept under its Map name, also where that names a block the
            // program writes but the ID there is another (a damaged block).
            blocks.push_back(
                {std::string(name), revision, false,
                 std::vector<uint8_t>(image.begin() + static_cast<ptrdiff_t>(start),
                                      image.begin() + static_cast<ptrdiff_t>(start + size))});
        }
        start += size;
    }
}

// Reading a SOR file into the current trace slot: the first-block check, the
// Map, the dispatch of every block to its reader, and the derivation of the
// slot's texts, sampling rate, events, samples and X window, with the texts a
// trace window or a report shows of the file.
#include "tracefile/sorfile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/models.h"
#include "platform/core/text.h"
#include "tracefile/sorbytes.h"
#include "tracefile/sorcrc.h"
#include "tracefile/sorlevels.h"
#include "tracefile/sorparse.h"

std::vector<uint8_t> g_SorReadBuffer;
std::vector<uint8_t> g_SorWriteBuffer;

namespace {

constexpr LangTexts kFailureText{"The file cannot be opened.",
                                 "文件已不存在或打开的文件不是sor文件。", "Неправильный файл"};
// Fibre end, reflective, non-reflective.
constexpr const LangTexts* kEventTypeTexts[3] = {&kFiberEndText, &kReflectiveText,
                                                 &kNonReflectiveText};
constexpr LangTexts kChecksumText{
    "The checksum of this file does not match. The trace is shown as read.",
    "文件校验和不符，按读取内容显示曲线。",
    "Контрольная сумма файла не совпадает. Рефлектограмма показана как прочитана."};
constexpr LangTexts kTooLargeText{
    "The file is too large to open (more than 65,535 points or 1,200,000 bytes).",
    "文件过大，无法打开（超过65535个点或1200000字节）。",
    "Файл слишком велик для открытия (более 65 535 точек или 1 200 000 байт)."};
constexpr LangTexts kNoPermissionText{"The file cannot be read: permission denied.",
                                      "无法读取文件：没有权限。",
                                      "Невозможно прочитать файл: нет доступа."};
constexpr LangTexts kOlderFormatText{
    "This SOR file is of the older format 1.x, which the program does not read.",
    "该SOR文件为旧格式1.x，本程序不能读取。",
    "Этот файл SOR в старом формате 1.x, программа его не читает."};
constexpr LangTexts kEventsUnreadableText{
    "The events of this file cannot be read. The trace is shown without events.",
    "无法读取该文件的事件，曲线显示时不带事件。",
    "События файла не удалось прочитать. Рефлектограмма показана без событий."};
constexpr LangTexts kEventsCutText{
    "Not all events of this file can be read. The trace is shown with the events that could "
    "be read.",
    "该文件的事件未能全部读取，曲线只显示已读取的事件。",
    "Не все события файла удалось прочитать. Рефлектограмма показана с прочитанными событиями."};
constexpr LangTexts kPointCountsText{
    "The point counts of this file disagree. The trace is shown with every point its data "
    "block holds.",
    "该文件的数据点数不一致，曲线按数据块中的全部数据点显示。",
    "Число точек в файле указано по-разному. Рефлектограмма показана со всеми точками блока "
    "данных."};

// Range in 0.1 m by range index, for files whose own block gives none.
constexpr int kRangeByIndex[10] = {3000,   20000,  50000,   100000,  200000,
                                   400000, 800000, 1600000, 2000000, 3000};
// Pulse widths in ns by pulse-width index.
constexpr int kPulseWidthsNs[12] = {5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
// R = this / data spacing gives the file's sampling rate in MHz.
constexpr uint32_t kSamplingNumerator = 50000000;
// Actual wavelengths above this value are stored in 0.1 nm: no OTDR measures
// beyond 2,000 nm, so 8500 is 850 nm and 13100 is 1310 nm.
constexpr int kHighestNm = 2000;
// Speed of light as the instrument family writes it (not 2.99792458).
constexpr double kLightSpeed = 2.99792458458;
// Longer than this the X axis is in km.
constexpr double kKmThresholdM = 10000.0;

int Language() {
    return theApp.m_nLanguage;
}

bool IsPulseWidthOfTable(int ns) {
    for (int w : kPulseWidthsNs)
        if (w == ns) return true;
    return false;
}

// The pulse-width index whose width lies nearest to ns (the shorter of two
// as near): the analysis constants of a width the table does not hold.
uint8_t NearestPulseWidthIndex(int ns) {
    int best = 0;
    for (int i = 1; i < 12; ++i)
        if (std::abs(kPulseWidthsNs[i] - ns) < std::abs(kPulseWidthsNs[best] - ns)) best = i;
    return static_cast<uint8_t>(best);
}

// A file of the format's first issue: its Map has no ID and begins with a
// revision of 1.xx (100 to 199), the block size, the block count and the
// first entry's name.
bool IsOlderFormat(const std::vector<uint8_t>& image) {
    SorByteReader r(image.data(), image.size(), 0);
    const uint16_t revision = r.U16();
    const uint32_t size = r.U32();
    const uint16_t count = r.U16();
    if (!r.Ok() || revision < 100 || revision > 199) return false;
    if (size < 8 || size > image.size() || count < 1) return false;
    if (count == 1) return true;
    const std::string_view name = r.RawText();
    if (!r.Ok() || name.empty() || r.Pos() > size) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
}

// The bytes a save gives back for a text of a record: those it was read from,
// or, where the record holds a text of its own (a reset value), that text in
// code page 936.
std::string StoredText(const std::string& text, const std::string& bytes) {
    return SorByteReader::SorTextOf(bytes) == text ? bytes : platform::ToAnsi(text);
}
std::string StoredChars(const std::string& text, const std::string& bytes) {
    return SorByteReader::SorCharsOf(bytes) == text ? bytes : platform::ToAnsi(text);
}

// Metres of fibre per 100 ps of one-way time, the unit of SOR event times.
double MetresPerTimeUnit(const TraceParams& params) {
    return kLightSpeed * params.fDistanceFactor / params.dRefractiveIndex[params.byWavelength] /
           100.0;
}

// The group index a save writes, in its 0.00001 steps.
double SavedGroupIndex(const TraceParams& params) {
    const double refr = params.byWavelength < TRACE_WAVELENGTH_COUNT
                            ? params.dRefractiveIndex[params.byWavelength]
                            : 0.0;
    return std::round(refr * 100000.0) / 100000.0;
}

std::string RangeText(int nRange) {
    if (nRange == -1) return LangText(kDeadZoneText, Language());
    const int m = nRange / 10;
    // Exactly 1000 m has no form of its own in the two rules ("km" above,
    // "m" below); it is shown as 1km rather than left blank.
    if (m >= 1000) return platform::Format("%d", m / 1000) + "km";
    return platform::Format("%d", m) + "m";
}

}  // namespace

double SavedEventDistance(const TraceSlot& slot, bool instrumentSlot, int point) {
    const double index = SavedGroupIndex(slot.Params);
    if (!(index > 0)) return 0.0;
    const double time = static_cast<double>(SavedEventTime(slot, instrumentSlot, point)) +
                        static_cast<double>(slot.FileValues.EventTimeOrigin());
    return time * kLightSpeed * slot.Params.fDistanceFactor / index / 100.0;
}

int WavelengthNmOf(uint16_t stored) {
    return stored > kHighestNm ? (stored + 5) / 10 : stored;
}

int SorRangeOfAcqRange(int32_t acqRange, float distanceFactor, int32_t groupIndexSteps) {
    const double metres =
        acqRange * kLightSpeed * distanceFactor / (groupIndexSteps / 100000.0) / 100.0;
    return static_cast<int>(std::min(std::lround(metres * 10.0), long{INT_MAX}));
}

int SorRangeOf(const TraceParams& params) {
    if (params.nRange != 0) return params.nRange;
    return params.byRange < 10 ? kRangeByIndex[params.byRange] : 0;
}

std::string FileNameOf(const std::string& path) {
    std::vector<std::string> pieces;
    theApp.m_Util.SplitString(pieces, path, "\\");
    if (pieces.empty()) return {};
    std::vector<std::string> names;
    theApp.m_Util.SplitString(names, pieces.back(), "/");
    return names.empty() ? std::string() : names.back();
}

double SorSamplingRateOf(uint32_t spacing) {
    if (spacing == 0) return 0.0;
    return kSamplingNumerator % spacing == 0 ? static_cast<uint16_t>(kSamplingNumerator / spacing)
                                             : static_cast<double>(kSamplingNumerator) / spacing;
}

int EventTypeOfCode(std::string_view code) {
    if (code.size() > 1 && code[1] == 'E') return 3;
    if (!code.empty() && (code[0] == '1' || code[0] == '2')) return 1;
    if (!code.empty() && code[0] == '0') return 2;
    return -1;
}

uint16_t CSorFile::SorCrc16(const uint8_t* data, uint32_t length) {
    return ::SorCrc16(data, length);
}

void ShowSorMessages(const std::vector<SorMessage>& messages) {
    for (const SorMessage& m : messages)
        if (m.text) LangMessageBox(*m.text, m.strTail);
}

SorFileBytes LoadSorFileBytes(const std::string& path) {
    SorFileBytes file;
    // A file larger than any SOR file is refused by its size alone: it is
    // never read into memory.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > SOR_READ_BUFFER_SIZE) {
        file.result = SorLoad::TooLarge;
        return file;
    }
    if (theApp.m_Command.LoadWholeFile(path, file.bytes)) {
        if (file.bytes.size() <= SOR_READ_BUFFER_SIZE) {
            file.result = SorLoad::Loaded;
            return file;
        }
        file.bytes.clear();  // it grew after its size was taken
        file.result = SorLoad::TooLarge;
        return file;
    }
    file.bytes.clear();
    // Say so when the program may not read it; a file that is not there, is
    // empty or is no regular file gets the usual refusal. Only a regular file
    // is opened to find out (opening a FIFO would wait for a writer).
    std::error_code statusError;
    const auto status = std::filesystem::status(path, statusError);
    if (statusError) {
        file.result = statusError == std::errc::permission_denied ? SorLoad::NoPermission
                                                                  : SorLoad::Unreadable;
        return file;
    }
    if (!std::filesystem::is_regular_file(status)) return file;
    errno = 0;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f) {
        std::fclose(f);
        return file;
    }
    file.result = errno == EACCES ? SorLoad::NoPermission : SorLoad::Unreadable;
    return file;
}

void CSorFile::Say(const LangTexts& text) {
    // Every message about a file ends with its path, so that the user can
    // tell which of several files it is about.
    m_said.push_back({&text, m_strPath.empty() ? std::string() : " " + m_strPath});
}

void CSorFile::SayTooLarge() {
    Say(kTooLargeText);
}

void CSorFile::SayRefusal(SorLoad why) {
    if (why == SorLoad::TooLarge)
        SayTooLarge();
    else if (why == SorLoad::NoPermission)
        Say(kNoPermissionText);
    else if (IsOlderFormat(g_SorReadBuffer))
        Say(kOlderFormatText);
    else
        SayFailure();
}

void CSorFile::SayFailure() {
    Say(kFailureText);
}

void CSorFile::Fail() {
    ++m_nFailures;
    SayFailure();
}

TraceSlot& CSorFile::CurSlot() {
    return m_pSlot ? *m_pSlot : theApp.CurrentSlot();
}

int CSorFile::CheckFirstBlock(SorLoad loaded) {
    if (loaded != SorLoad::Loaded) {
        SayRefusal(loaded);
        return 0;
    }
    SorByteReader r(g_SorReadBuffer.data(), g_SorReadBuffer.size(), 0);
    const std::string_view id = r.RawText();
    m_Blocks.MapBlock.strId = platform::FromAnsi(id);
    if (!r.Ok() || id != "Map") {
        SayRefusal(loaded);
        return 0;
    }
    return 1;
}

SorRead CSorFile::CheckSor(SorFileBytes file, const std::string& path) {
    m_said.clear();
    m_strPath = path;
    // The image holds these bytes only, so that a file that cannot be read
    // is never judged by the bytes of an earlier one.
    g_SorReadBuffer = std::move(file.bytes);
    if (file.result != SorLoad::Loaded) g_SorReadBuffer.clear();
    SorRead check;
    if (CheckFirstBlock(file.result)) check.status = SorReadStatus::Read;
    check.messages = std::move(m_said);
    m_said.clear();
    m_strPath.clear();
    return check;
}

SorRead CSorFile::ReadSor(SorFileBytes file, const std::string& path, TraceSlot& slot,
                          SorReadMode mode) {
    m_said.clear();
    m_pSlot = &slot;
    m_strPath = path;
    SorRead read = ReadInto(std::move(file), path, mode);
    m_pSlot = nullptr;
    m_strPath.clear();
    read.messages = std::move(m_said);
    m_said.clear();
    return read;
}

SorRead CSorFile::ReadInto(SorFileBytes file, const std::string& path, SorReadMode mode) {
    if (mode == SorReadMode::Report) {
        m_Blocks.Reset();
        CurSlot().bHasEvents = 0;
    }
    // A file that cannot be read leaves an empty image: no earlier file is
    // ever shown under this path.
    g_SorReadBuffer = std::move(file.bytes);
    if (file.result != SorLoad::Loaded) {
        g_SorReadBuffer.clear();
        SayRefusal(file.result);
        return SorRead{};
    }
    return ReadImage(path, mode);
}

SorRead CSorFile::ReadImage(const std::string& path, SorReadMode mode) {
    SorRead read;
    TraceSlot& slot = CurSlot();
    m_nFailures = 0;
    m_bFxdThisFile = false;
    m_bDataThisFile = false;
    m_bOwnBlockThisFile = false;
    m_bOwnPositionsThisFile = false;
    m_bWavelengthIndexThisFile = false;
    m_nUsrEventsThisFile = 0;
    m_bChecksumMismatch = false;
    m_bKeyEventsUnread = false;
    m_bKeyEventsCut = false;
    m_bDataCountsDisagree = false;
    const size_t length = g_SorReadBuffer.size();
    if (length > SOR_READ_BUFFER_SIZE) {
        SayTooLarge();
        return read;
    }
    uint16_t crc = 0;
    if (length > 2) crc = SorCrc16(g_SorReadBuffer.data(), static_cast<uint32_t>(length - 2));

    if (!CheckFirstBlock(SorLoad::Loaded)) return read;

    if (mode == SorReadMode::View) {
        slot.bKmUnit = 0;
        m_Blocks.Reset();
        slot.bHasEvents = 0;
    }
    g_SorReadBuffer[0] = 0;

    if (!ParseMap()) {
        SayFailure();
        read.status = SorReadStatus::BadMap;
        return read;
    }
    // Only this file's blocks fill the slot: nothing the slot held of an
    // earlier file (its step, format, model, fibre start, indexes, offsets,
    // events) is read, analysed or saved as this file's.
    ResetTraceFileFields(slot);
    ReadBlocks(path, crc);

    if (!DerivationPossible()) {
        // One message per read is enough when a failing block already said
        // it; a checksum that did not match counts as such a failure here.
        if (m_nFailures == 0) SayFailure();
        read.status = SorReadStatus::NoTrace;
        return read;
    }
    DeriveSlot(path, mode, read);
    // Said only of a trace that is shown; a file that cannot be shown got
    // the failure message. The checksum note comes last.
    if (m_bKeyEventsUnread) Say(kEventsUnreadableText);
    if (m_bKeyEventsCut && slot.bHasEvents) Say(kEventsCutText);
    if (m_bDataCountsDisagree) Say(kPointCountsText);
    if (m_bChecksumMismatch) Say(kChecksumText);
    read.status = SorReadStatus::Read;
    return read;
}

int CSorFile::ParseMap() {
    const size_t length = g_SorReadBuffer.size();
    SorByteReader r(g_SorReadBuffer.data(), length, 4);  // past "Map" and its NUL
    SorMapBlock map;
    map.Entries[0].strName = "Map";
    map.Entries[0].wRevision = r.U16();
    map.Entries[0].dwSize = r.U32();
    map.wBlockCount = r.U16();
    if (!r.Ok() || map.wBlockCount > SOR_MAX_MAP_ENTRIES) return 0;
    for (int k = 1; k < map.wBlockCount; ++k) {
        map.Entries[k].strName = r.Text();
        map.Entries[k].wRevision = r.U16();
        map.Entries[k].dwSize = r.U32();
    }
    if (!r.Ok() || r.Pos() > map.Entries[0].dwSize) return 0;
    // Every block the Map lists must lie inside the file: a cut file or a size
    // past its end is refused as a whole rather than read in part.
    uint64_t end = 0;
    for (int k = 0; k < map.wBlockCount; ++k) {
        end += map.Entries[k].dwSize;
        if (end > length) return 0;
    }
    // A save writes the blocks it does not write itself as read beside its
    // own, and must list them all in a Map the reader takes.
    int kept = 0;
    size_t start = map.Entries[0].dwSize;
    for (int k = 1; k < map.wBlockCount; ++k) {
        if (map.Entries[k].dwSize == 0 || !RewrittenOnSave(start)) ++kept;
        start += map.Entries[k].dwSize;
    }
    if (SOR_WRITTEN_MAP_ENTRIES + kept > SOR_MAX_MAP_ENTRIES) return 0;
    m_Blocks.MapBlock = map;
    return 1;
}

void CSorFile::ReadBlocks(const std::string& path, uint16_t wCrc) {
    TraceSlot& slot = CurSlot();
    const size_t length = g_SorReadBuffer.size();
    bool keyEventsRead = false;
    bool keyEventsListed = false;
    // Sizes were checked against the file's length, which fits an int.
    SorBlocks& b = m_Blocks;
    int start = static_cast<int>(b.MapBlock.Entries[0].dwSize);
    for (int k = 1; k < b.MapBlock.wBlockCount; ++k) {
        const int size = static_cast<int>(b.MapBlock.Entries[k].dwSize);
        SorByteReader r(g_SorReadBuffer.data(), length, static_cast<size_t>(start));
        // A block of no bytes holds nothing to read: the ID at its place is
        // the next block's.
        const std::string_view id = size == 0 ? std::string_view() : r.RawText();
        if (b.MapBlock.Entries[k].strName == "KeyEvents" || (r.Ok() && id == "KeyEvents"))
            keyEventsListed = true;
        // A block is known by the ID at its position, not by its Map name; a
        // position without a NUL-ended ID holds no block the program knows.
        if (!r.Ok()) {
        } else if (id == "GenParams") {
            ReadGenParams(start, size, b.GenParams);
        } else if (id == "SupParams") {
            ReadSupParams(start, size, b.SupParams);
        } else if (id == "FxdParams") {
            ReadFxdParams(start, size, b.FxdParams);
        } else if (id == "KeyEvents") {
            slot.bHasEvents = 1;
            m_bKeyCommitted = false;
            const size_t said = m_said.size();
            const int failures = m_nFailures;
            const bool cutBefore = m_bKeyEventsCut;
            m_bKeyEventsCut = false;
            ReadKeyEvents(start, size, b.KeyEvents);
            // A table that could not be read at all is said as such once the
            // trace is shown, not as a file that cannot be opened.
            if (!m_bKeyCommitted) {
                m_said.resize(said);
                m_nFailures = failures;
                m_bKeyEventsCut = cutBefore;
            }
            // A table that could not be read at all must not bring back the
            // events of an earlier file; one that merely overran its size was
            // read and counts.
            keyEventsRead = keyEventsRead || m_bKeyCommitted;
            if (!keyEventsRead) slot.bHasEvents = 0;
        } else if (id == "LnkParams") {
            SorLnkParams lnk;
            ReadLnkParams(start, size, lnk);
        } else if (id == "DataPts") {
            ReadDataPts(start, size, b.DataPts);
        } else if (id == "Cksum") {
            ReadCksum(start, size, b.Cksum, wCrc);
        } else if (id == "RM6KEX") {
            m_bOwnBlockThisFile = true;
            ReadRM6KEXBlock(start, size);
            slot.strModel = "RM6100";
        } else if (id == "OTDRUsrParams") {
            m_bOwnBlockThisFile = true;
            ReadUsrParamsBlock(start, size, b.UsrParams);
            slot.Params.bNewFormat = 1;
        } else if (id == "qevtad" || id == "RM6KDT") {
            m_bOwnBlockThisFile = true;
            ReadRM6KDTBlock(start, size);
            slot.Params.bNewFormat = 1;
            slot.strModel = "RM6100";
        } else if (id == "RM5100" || id == "RM5KDT") {
            m_bOwnBlockThisFile = true;
            ReadRM5KDTBlock(path, start, size);
            slot.Params.bNewFormat = 0;
            slot.strModel = "RM5100";
        }
        start += size;
    }
    // The Map lists an event table (or one stands where the Map puts a
    // block) that did not reach the slot: the user is told rather than shown
    // a trace that merely seems to have no events.
    m_bKeyEventsUnread = keyEventsListed && !keyEventsRead;
}

bool CSorFile::DerivationPossible() {
    // The trace is built from this file's FxdParams and DataPts; without them
    // the records would show an earlier file's trace under this name.
    if (!m_bFxdThisFile || !m_bDataThisFile) return false;
    const TraceSlot& slot = CurSlot();
    const SorFxdParams& fxd = m_Blocks.FxdParams;
    // Every divisor of the derivation comes from the file.
    const uint32_t spacing = fxd.dwDataSpacing;
    if (spacing == 0 || static_cast<uint16_t>(kSamplingNumerator / spacing) == 0) return false;
    // A step is written back in 16 bits: a larger one (which no trace of at
    // most 65,535 points can have) would come back as another.
    if (slot.Params.nSampleStep < 1 || slot.Params.nSampleStep > UINT16_MAX) return false;
    if (fxd.nGroupIndex <= 0) return false;
    return WavelengthIndexOfFile() < TRACE_WAVELENGTH_COUNT;
}

int CSorFile::WavelengthIndexOfFile() {
    const int nm = WavelengthNmOf(m_Blocks.FxdParams.wActualWavelength);
    if (nm == 1310) return 0;
    if (nm == 1550) return 1;
    // The family's own block names its wavelength by index.
    if (m_bWavelengthIndexThisFile) return CurSlot().Params.byWavelength;
    // Any other wavelength is analysed with the constants of the nearer of
    // the two, never with an index an earlier file left in the slot.
    return nm < (1310 + 1550) / 2 ? 0 : 1;
}

void CSorFile::DeriveSlot(const std::string& path, SorReadMode mode, SorRead& read) {
    TraceSlot& slot = CurSlot();
    TraceParams& params = slot.Params;
    const SorFxdParams& fxd = m_Blocks.FxdParams;

    // 1. File name.
    read.strFileName = FileNameOf(path);
    slot.strFileName = read.strFileName;

    // 2. Test date and time, local.
    const time_t stamp = static_cast<time_t>(fxd.dwDateTime);
    std::tm local{};
    localtime_r(&stamp, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    slot.strDateTime = date;
    slot.tmTest = local;

    // 3. Wavelength.
    // What the slot's indexes cannot hold is kept for the writer.
    TraceFileValues& kept = slot.FileValues;
    kept = TraceFileValues{};
    const int wavelength = WavelengthNmOf(fxd.wActualWavelength);
    slot.strWavelength = platform::Format("%dnm", wavelength);
    params.byWavelength = static_cast<uint8_t>(WavelengthIndexOfFile());
    // A file of another maker keeps its wavelength in the unit it was stored in.
    if ((wavelength != 1310 && wavelength != 1550) || !m_bOwnBlockThisFile)
        kept.wWavelength = fxd.wActualWavelength;

    // 4. Pulse width.
    const int pulse = fxd.wPulseWidths[0];
    slot.strPulseWidth =
        pulse >= 1000 ? platform::Format("%dus", pulse / 1000) : platform::Format("%dns", pulse);
    // A width the table does not hold takes the index of the family's own
    // block where it gives one, else that of the nearest width.
    for (int i = 0; i < 12; ++i)
        if (kPulseWidthsNs[i] == pulse) params.byPulseWidth = static_cast<uint8_t>(i);
    if (!IsPulseWidthOfTable(pulse)) {
        kept.wPulseWidth = static_cast<uint16_t>(pulse);
        if (!m_bWavelengthIndexThisFile) params.byPulseWidth = NearestPulseWidthIndex(pulse);
    }
    const std::string& fiberId = m_Blocks.GenParams.strFiberId;
    if (fiberId != platform::Format("%d", static_cast<uint16_t>(FiberNumberOf(fiberId))))
        kept.strFiberId = fiberId;

    // 5. Range: the own block's; a file without one gives its acquisition
    // range (100 ps of one-way time, as the event times); else the one of the
    // range index its own data block gives.
    if (!m_bOwnBlockThisFile && fxd.nAcqRange > 0) {
        params.nRange = SorRangeOfAcqRange(fxd.nAcqRange, params.fDistanceFactor, fxd.nGroupIndex);
    }
    // A range index counts where this file's own block gave one: a file
    // that gives no range anywhere has none, so that its save reads back as
    // it was.
    if (m_bWavelengthIndexThisFile) params.nRange = SorRangeOf(params);
    slot.strRange = RangeText(params.nRange);

    // 6. Refractive index of the trace's wavelength.
    const double index = fxd.nGroupIndex / 100000.0;
    params.dRefractiveIndex[params.byWavelength] = index;
    slot.strRefractiveIndex = platform::Format("%4.5f", index);

    // 7. Sampling rate (SorSamplingRateOf), and the spacing it came from, so
    // that a save writes it back unchanged.
    const uint32_t spacing = fxd.dwDataSpacing;
    const double rate = SorSamplingRateOf(spacing);
    // Kept whatever the sample step: a save writes the file's own spacing.
    kept.dwDataSpacing = spacing;
    read.dFileSamplingRate = rate;
    slot.fSamplingRate = static_cast<float>(read.dFileSamplingRate / params.nSampleStep);

    // 8. Where distances count from, the events, and what the file gave of
    // them beyond the slot's fields.
    kept.dZeroDistance = static_cast<double>(FileTimeOrigin()) * MetresPerTimeUnit(params);
    DeriveEvents(mode, rate, read.texts);
    KeepFileValues();

    // 9. Counts.
    const SorDataPts& data = m_Blocks.DataPts;
    const bool oneTrace = data.wTraceCount == 1;
    slot.nPointCount = static_cast<int>(oneTrace ? data.Traces[0].dwPoints : data.dwTotalPoints);
    const int events = slot.bHasEvents ? m_Blocks.KeyEvents.wEventCount : 0;
    slot.nEventCount = events;
    slot.nShownEventCount = events;
    slot.nOrigEventCount = events;

    // 10. Samples in dB, and the trace's length.
    double* row = g_TraceSamples[&slot - theApp.m_TraceSlot];
    // The traces one after another, each by its own scale factor; the save
    // writes them back in the same traces and scales, so that every sample
    // is stored as it was read.
    size_t out = 0;
    for (int t = 0; t < data.wTraceCount; ++t) {
        const SorDataTrace& tr = data.Traces[t];
        SorLevelsToDb(tr.Points.data(), tr.dwPoints, tr.wScale, row + out);
        out += tr.dwPoints;
        kept.DataTraces.push_back({tr.dwPoints, tr.wScale});
    }
    // No sample past the trace is left of an earlier file: the analysis
    // reads a little beyond the last point.
    std::fill(row + std::clamp(slot.nPointCount, 0, TRACE_MAX_SAMPLES), row + TRACE_MAX_SAMPLES,
              0.0);
    const double refr = params.dRefractiveIndex[params.byWavelength];
    slot.dTraceLength =
        slot.nPointCount * kLightSpeed * 500.0 * params.fDistanceFactor / (rate * refr * 10.0);

    // 11. X window (the view's zoom start of level 0 is the caller's).
    params.dFullXStart = 0.0;
    if (slot.dTraceLength > kKmThresholdM) {
        params.dFullXEnd = slot.dTraceLength / 1000.0;
        slot.bKmUnit = 1;
    } else {
        params.dFullXEnd = slot.dTraceLength;
        slot.bKmUnit = 0;
    }
    params.dViewXEnd = params.dFullXEnd / std::pow(2.0, params.nZoomLevelX);

    DeriveShownTexts(read.texts);
}

void CSorFile::DeriveEvents(SorReadMode mode, double fileRate, SorTexts& texts) {
    TraceSlot& slot = CurSlot();
    const TraceParams& params = slot.Params;
    const bool report = mode == SorReadMode::Report;
    if (!slot.bHasEvents) return;
    const SorKeyEvents& keys = m_Blocks.KeyEvents;
    const int count = keys.wEventCount;  // at most SOR_MAX_KEY_EVENTS
    const double metresPerUnit = MetresPerTimeUnit(params);
    const int64_t timeOrigin = FileTimeOrigin();
    // The distances a report row prints count from the file's zero.
    const double zero = slot.FileValues.dZeroDistance;
    const int lang = Language();
    if (report) texts.ReportRows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const SorKeyEvent& key = keys.Events[i];
        TraceEvent& ev = slot.Events[i];
        ev.nIndex = i;
        const std::string& code = key.strCode;
        // A code that names no type (another class than 0, 1 and 2) is taken
        // as non-reflective: nothing of the slot's earlier file stays.
        const int codeType = EventTypeOfCode(code);
        ev.byType = static_cast<uint8_t>(codeType < 0 ? 2 : codeType);
        // Row text: 0 fibre end, 1 reflective, 2 non-reflective.
        const int typeText = ev.byType == 3 ? 0 : ev.byType;
        // The family's own block keeps each event's original type as read,
        // so that a save writes it back whatever the fibre-end pass made of
        // the type.
        ev.byOrigType = i < m_nUsrEventsThisFile
                            ? static_cast<uint8_t>(m_Blocks.UsrParams.Events[i].wTypes >> 8)
                            : ev.byType;
        const double time = static_cast<double>(key.dwPropagationTime + timeOrigin);
        ev.dDistance = time * metresPerUnit;
        if (!m_bOwnPositionsThisFile) {
            // No own block placed the events: their samples follow from their
            // times (5000 x 100 ps per sample at 1 MHz), and nothing of the
            // slot's earlier file stays in them.
            const double point = time * fileRate / 5000.0;
            ev.wPoint = static_cast<uint16_t>(std::clamp(std::lround(point), 0L, 65535L));
            ev.wEndPoint = ev.wPoint;
            ev.fSection = 0.0f;
            ev.fTotalLoss = 0.0f;
        }
        // The family's files carry no loss of the fibre end at their last
        // event: it is none (nothing of the slot's earlier file stays).
        // Another maker's last event has the loss its file gives.
        const bool lossGiven = i != count - 1 || !m_bOwnBlockThisFile;
        ev.fSpliceLoss = lossGiven ? static_cast<float>(key.nLoss / 1000.0) : 0.0f;
        ev.fSlope = static_cast<float>(key.nAttenuation / 1000.0);
        ev.fReflectance = static_cast<float>(key.nReflectance / 1000.0);
        ev.bShown = 1;
        ev.bUserAdded = 0;
        ev.nLossState = 0;
        ev.nSlopeState = 0;
        ev.nReflectanceState = 0;
        ev.nEndState = 0;
        ev.bEndRetyped = 0;

        if (!report) continue;
        std::array<std::string, 8> row;
        const char* distFormat = params.bNewFormat == 1 ? "%4.5f" : "%4.3f";
        row[0] = platform::Format("%d", key.wNumber);
        if (typeText >= 0) row[1] = LangText(*kEventTypeTexts[typeText], lang);
        const double km = (ev.dDistance - zero) / 1000.0;
        row[2] = platform::Format(distFormat, km);
        const double section = i == 0 ? km : km - (slot.Events[i - 1].dDistance - zero) / 1000.0;
        row[3] = platform::Format(distFormat, section);
        row[4] = platform::Format("%4.3f", ev.fSpliceLoss);
        // Without an own block the file gives no total loss: the cell stays
        // blank rather than print the zero the event holds.
        if (m_bOwnPositionsThisFile) row[5] = platform::Format("%4.3f", ev.fTotalLoss);
        const bool slopeShown = key.nAttenuation != 0 && ev.fSlope >= -2.0f && ev.fSlope <= 2.0f;
        row[6] = slopeShown ? platform::Format("%4.3f", ev.fSlope) : std::string("-.---");
        if (ev.byType != 2) row[7] = platform::Format("%4.2f", ev.fReflectance);
        texts.ReportRows.push_back(std::move(row));
    }
    if (!m_bOwnPositionsThisFile) EndEventsAtTheirMarkers(count, fileRate, timeOrigin);
    for (int i = 0; i < count; ++i) {
        slot.OrigEvents[i] = slot.Events[i];
        slot.ShownEvents[i] = slot.Events[i];
    }
}

void CSorFile::EndEventsAtTheirMarkers(int count, double fileRate, int64_t timeOrigin) {
    TraceSlot& slot = CurSlot();
    const SorKeyEvents& keys = m_Blocks.KeyEvents;
    const SorDataPts& data = m_Blocks.DataPts;
    const long long points = data.wTraceCount == 1 ? data.Traces[0].dwPoints : data.dwTotalPoints;
    for (int i = 0; i < count; ++i) {
        TraceEvent& ev = slot.Events[i];
        // The third marker location is the end of the event, in the units
        // and from the zero of the event times. It counts only from the
        // event's start to the next event's start (the trace's last sample
        // for the last event): an event fitted from its end then never takes
        // in the peak of its own reflection.
        const double time = static_cast<double>(keys.Events[i].nMarkers[2] + timeOrigin);
        const double end = std::round(time * fileRate / 5000.0);
        const double limit = i + 1 < count ? slot.Events[i + 1].wPoint : points - 1;
        if (end >= ev.wPoint && end <= limit) ev.wEndPoint = static_cast<uint16_t>(end);
    }
}

int64_t CSorFile::FileTimeOrigin() const {
    // Another maker's event times count from the user offset (the end of a
    // launch cable, say), the trace from its first data point.
    if (m_bOwnBlockThisFile) return 0;
    TraceFileValues origin;
    origin.nUserOffset = m_Blocks.GenParams.nUserOffset;
    origin.nAcqOffset = m_Blocks.FxdParams.nAcqOffset;
    origin.nFrontPanelOffset = m_Blocks.FxdParams.nFrontPanelOffset;
    return origin.EventTimeOrigin();
}

void CSorFile::KeepFileValues() {
    TraceSlot& slot = CurSlot();
    TraceFileValues& kept = slot.FileValues;
    const SorKeyEvents& keys = m_Blocks.KeyEvents;
    const int count = slot.bHasEvents ? keys.wEventCount : 0;
    // The file's own fibre end, where it marks one that is not its last event
    // (the family marks the last, which the automatic rule takes anyway).
    if (count > 0 && EventTypeOfCode(keys.Events[count - 1].strCode) != 3) {
        for (int i = count - 2; i >= 0; --i)
            if (EventTypeOfCode(keys.Events[i].strCode) == 3) {
                kept.nFileEndPoint = slot.Events[i].wPoint;
                break;
            }
    }
    // Every file's key events as read: the family's keep their times (a
    // save writes them back while the event stands on its sample, whatever
    // rounding the instrument gave them), another maker's all of it.
    kept.KeyEvents.resize(count);
    for (int i = 0; i < count; ++i) {
        const SorKeyEvent& key = keys.Events[i];
        TraceFileValues::KeyEvent& k = kept.KeyEvents[i];
        k.nPoint = slot.Events[i].wPoint;
        k.wNumber = key.wNumber;
        k.dwPropagationTime = key.dwPropagationTime;
        k.strCode = StoredChars(key.strCode, key.Stored.strCode);
        k.strTechnique = StoredChars(key.strTechnique, key.Stored.strTechnique);
        k.nMarkers = key.nMarkers;
        k.strComment = StoredText(key.strComment, key.Stored.strComment);
    }
    if (m_bOwnBlockThisFile) return;
    const SorGenParams& gen = m_Blocks.GenParams;
    const SorFxdParams& fxd = m_Blocks.FxdParams;
    kept.bForeign = true;
    // The ID as read, an empty one too: written back while its number stands.
    kept.strFiberId = gen.strFiberId;
    const SorGenParams::StoredTexts& genBytes = gen.Stored;
    kept.strLanguage = StoredChars(gen.strLanguage, genBytes.strLanguage);
    kept.strCableCode = StoredText(gen.strCableCode, genBytes.strCableCode);
    TraceFileValues::InfoTexts& info = kept.InfoBytes;
    info.strCableId = StoredText(gen.strCableId, genBytes.strCableId);
    info.strFiberId = StoredText(gen.strFiberId, genBytes.strFiberId);
    info.strOriginLocation = StoredText(gen.strOriginLocation, genBytes.strOriginLocation);
    info.strTerminalLocation = StoredText(gen.strTerminalLocation, genBytes.strTerminalLocation);
    info.strOperator = StoredText(gen.strOperator, genBytes.strOperator);
    info.strComment = StoredText(gen.strComment, genBytes.strComment);
    kept.wNominalWavelength = gen.wNominalWavelength;
    kept.wFiberType = gen.wFiberType;
    kept.strBuildCondition = StoredChars(gen.strDataFlag, genBytes.strDataFlag);
    kept.nUserOffset = gen.nUserOffset;
    kept.nUserOffsetDistance = gen.nUserOffsetDistance;
    kept.strUnits = StoredChars(fxd.strUnits, fxd.Stored.strUnits);
    kept.nAcqOffset = fxd.nAcqOffset;
    kept.nAcqOffsetDistance = fxd.nAcqOffsetDistance;
    kept.nAverages = fxd.nAverages;
    kept.wAveragingTime = fxd.wAveragingTime;
    kept.nAcqRange = fxd.nAcqRange;
    kept.nAcqRangeDistance = fxd.nAcqRangeDistance;
    kept.nFrontPanelOffset = fxd.nFrontPanelOffset;
    kept.wNoiseFloorLevel = fxd.wNoiseFloorLevel;
    kept.wNoiseFloorScale = fxd.wNoiseFloorScale;
    kept.wLossThreshold = fxd.wLossThreshold;
    kept.wReflectanceThreshold = fxd.wReflectanceThreshold;
    kept.wEndThreshold = fxd.wEndThreshold;
    kept.wBackscatter = fxd.wBackscatter;
    kept.wPowerOffset = fxd.wPowerOffset;
    kept.strTraceType = StoredChars(fxd.strTraceType, fxd.Stored.strTraceType);
    kept.nWindowCoords = fxd.nWindowCoords;
    const SorSupParams& sup = m_Blocks.SupParams;
    const std::array<const std::string*, 7> supTexts = {
        &sup.strSupplier, &sup.strMainframeId,  &sup.strMainframeSerial,
        &sup.strModuleId, &sup.strModuleSerial, &sup.strSoftwareRevision,
        &sup.strOther};
    for (size_t t = 0; t < supTexts.size(); ++t)
        kept.strSupplierTexts[t] = StoredText(*supTexts[t], sup.Stored[t]);
    KeepBlockLayout(kept.Blocks);
    if (!slot.bHasEvents) return;
    kept.nEndToEndLoss = keys.nEndToEndLoss;
    kept.nEndToEndMarkers = keys.nEndToEndMarkers;
    kept.wReturnLoss = keys.wReturnLoss;
    kept.nReturnLossMarkers = keys.nReturnLossMarkers;
}

void CSorFile::DeriveShownTexts(SorTexts& texts) {
    const TraceSlot& slot = CurSlot();
    texts.strWavelength = slot.strWavelength;
    texts.strPulseWidth = slot.strPulseWidth;
    texts.strRange = slot.strRange;
    texts.strRefractiveIndex = slot.strRefractiveIndex;
    // One threshold for the X window, the unit labels and the length text.
    const bool km = slot.dTraceLength > kKmThresholdM;
    texts.strXUnit = km ? "km" : "m";
    // Without events there is no fibre end to give a length.
    if (slot.nEventCount > 0) {
        const double d = slot.Events[FiberEndIndex(slot)].dDistance - slot.FileValues.dZeroDistance;
        texts.strTotalLength = platform::Format("%.3f", km ? d / 1000.0 : d) + texts.strXUnit;
    }
}

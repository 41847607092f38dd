// Writing the current trace slot as a SOR file: Map, GenParams, SupParams,
// FxdParams, KeyEvents, DataPts, the program's own OTDRUsrParams and Cksum,
// built in one buffer and written in one go. A trace read from another
// maker's file is written with the standard blocks alone, keeping what that
// file gave and the program does not measure, and every other block of that
// file as it was read, in the file's order.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <ctime>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "platform/core/text.h"
#include "tracefile/sorbytes.h"
#include "tracefile/sorcrc.h"
#include "tracefile/sorfile.h"
#include "tracefile/sorparse.h"

namespace {

// The blocks after the Map. A file of another maker is written without the
// family's own block, so that reading it again keeps what it was read with.
const std::vector<std::string_view> kFamilyBlocks = {
    "GenParams", "SupParams", "FxdParams", "KeyEvents", "DataPts", "OTDRUsrParams", "Cksum"};
const std::vector<std::string_view> kForeignBlocks = {"GenParams", "SupParams", "FxdParams",
                                                      "KeyEvents", "DataPts",   "Cksum"};
constexpr uint16_t kPulseWidthsNs[12] = {5,   10,   20,   50,   100,   200,
                                         500, 1000, 2000, 5000, 10000, 20000};

// A real number as an integer, truncated toward zero; a value beyond the
// integer range saturates and one that is no number gives 0, so that the
// narrowing below (the low 16 or 32 bits) is always defined.
int64_t Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}
uint32_t Low32(double v) {
    return static_cast<uint32_t>(Trunc(v));
}

// A value in the file's units (a loss, slope or sample level in 0.001 dB, an
// offset in 0.1 m) as the nearest integer, halves away from zero: a value read
// from a file and not edited goes back as the integer it was read from, so
// saving a file again changes nothing. The range is handled as by Trunc.
int64_t Nearest(double v) {
    return Trunc(std::round(v));
}
// The signed 16-bit fields (an event's slope and loss): a value beyond them
// (an index change scales a slope of 29.650 dB/km to 34.315) is written as
// the end of the range on its own side, +-32.767, which the field holds both
// ways. Its low 16 bits would read back as another value, often of the other
// sign. A value the field holds goes back as it is, a file's -32.768 too.
uint16_t Signed16(double v) {
    const int64_t units = Nearest(v);
    if (units < INT16_MIN) return static_cast<uint16_t>(-INT16_MAX);
    return static_cast<uint16_t>(std::min<int64_t>(units, INT16_MAX));
}
// The signed 32-bit fields (reflectances, offsets, total losses): a value
// beyond their range is written as the end of the range. Its low 32 bits
// would read back as another value, which the next save would write
// otherwise again.
int32_t Units32(double v) {
    return static_cast<int32_t>(std::clamp<int64_t>(Nearest(v), INT32_MIN, INT32_MAX));
}

// A sample as DataPts stores it: 65535 less the level in the trace's steps.
// A level beyond what the field carries (the Terminal's curve holds the
// instrument's floats as sent, below 0 dB too) is stored at the nearest one
// it carries and counted in beyond: its low 16 bits would read back as
// another level altogether. A level that is no number counts there too
// (stored as level 0).
uint16_t SampleLevel(double db, uint16_t scale, int& beyond) {
    const double level = std::round(65535 - db * scale);
    if (level >= 0 && level <= 65535) return static_cast<uint16_t>(level);
    ++beyond;
    return level > 65535 ? uint16_t{65535} : uint16_t{0};
}

// Says once per save that a file holds count samples at the nearest level
// it carries instead of their own, naming the file, in the program's
// language (a language without texts shows nothing).
void ReportSamplesBeyondTheFile(const std::string& path, int count) {
    static constexpr LangTexts kOne{
        "%s: 1 sample lay outside 0 to 65.535 dB and was saved at the nearest level the file "
        "holds.",
        "%s：1 个采样点超出 0 至 65.535 dB，已按文件可保存的最接近电平保存。",
        "%s: 1 отсчёт вне диапазона от 0 до 65.535 дБ сохранён на ближайшем уровне, который "
        "может хранить файл."};
    static constexpr LangTexts kMany{
        "%s: %d samples lay outside 0 to 65.535 dB and were saved at the nearest level the file "
        "holds.",
        "%s：%d 个采样点超出 0 至 65.535 dB，已按文件可保存的最接近电平保存。",
        "%s: отсчётов вне диапазона от 0 до 65.535 дБ: %d. Они сохранены на ближайшем уровне, "
        "который может хранить файл."};
    const std::string text = LangText(count == 1 ? kOne : kMany);
    if (text.empty()) return;
    platform::MessageBox(platform::Format(text.c_str(), path.c_str(), count), {},
                         platform::MB_OK | platform::MB_ICONWARNING);
}

// Says once per save that another maker's file keeps neither the distance
// offset nor the loss offset the trace is shown with (Threshold Setup's):
// its standard blocks have no field for them, so the reopened file counts
// from its own zero. Names the file and each offset in effect that a save of
// the family's own block would hold as other than 0 (0.1 m, 0.001 dB), in
// the program's language (a language without texts shows nothing).
void ReportOffsetsNotKept(const std::string& path, const TraceSlot& slot) {
    if (!slot.FileValues.bForeign || slot.bDistanceOffsetOn != 1) return;
    const int64_t tenths = Nearest(slot.fDistanceOffset * 10.0);
    const int64_t thousandths = Nearest(slot.fLossOffset * 1000.0);
    if (tenths == 0 && thousandths == 0) return;
    static constexpr LangTexts kDistance{
        "%s: the distance offset of %s m is not kept; the file has no field for it and reopens "
        "counting from its own zero.",
        "%s：测距偏移 %s m 未保存；该文件没有存放它的字段，重新打开时从文件自身的零点起算。",
        "%s: смещение расстояния %s м не сохранено: в файле нет для него поля, и при повторном "
        "открытии отсчёт ведётся от собственного нуля файла."};
    static constexpr LangTexts kLoss{
        "%s: the loss offset of %s dB is not kept; the file has no field for it and reopens "
        "counting from its own zero.",
        "%s：损耗偏移 %s dB 未保存；该文件没有存放它的字段，重新打开时从文件自身的零点起算。",
        "%s: смещение потерь %s дБ не сохранено: в файле нет для него поля, и при повторном "
        "открытии отсчёт ведётся от собственного нуля файла."};
    static constexpr LangTexts kBoth{
        "%s: the distance offset of %s m and the loss offset of %s dB are not kept; the file has "
        "no fields for them and reopens counting from its own zero.",
        "%s：测距偏移 %s m 和损耗偏移 %s dB 未保存；该文件没有存放它们的字段，重新打开时从文件"
        "自身的零点起算。",
        "%s: смещение расстояния %s м и смещение потерь %s дБ не сохранены: в файле нет для них "
        "полей, и при повторном открытии отсчёт ведётся от собственного нуля файла."};
    const std::string distance = platform::Format("%.1f", static_cast<double>(tenths) / 10.0);
    const std::string loss = platform::Format("%.3f", static_cast<double>(thousandths) / 1000.0);
    const std::string text = LangText(tenths == 0 ? kLoss : thousandths == 0 ? kDistance : kBoth);
    if (text.empty()) return;
    std::string said;
    if (tenths == 0)
        said = platform::Format(text.c_str(), path.c_str(), loss.c_str());
    else if (thousandths == 0)
        said = platform::Format(text.c_str(), path.c_str(), distance.c_str());
    else
        said = platform::Format(text.c_str(), path.c_str(), distance.c_str(), loss.c_str());
    platform::MessageBox(said, {}, platform::MB_OK | platform::MB_ICONWARNING);
}

// The type an event is written with where it is not the marked end: a row
// the thresholds list as the fibre end takes the type its reflectance gives,
// as the threshold pass gives a former end, so that opening the file lists
// it through the same pass.
uint8_t UnmarkedType(const TraceEvent& ev) {
    if (ev.byType != 3) return ev.byType;
    return ev.fReflectance < -10.0f ? 1 : 2;
}
// The code the writer gives an event: the end's on the marked end, else its
// type's.
const char* EventCode(const TraceEvent& ev, bool marked) {
    if (marked) return "2E9999";
    const uint8_t type = UnmarkedType(ev);
    if (type == 1) return "1F9999";
    if (type == 4) return "0A9999";
    return "0F9999";
}

// The code of a file event that an edit of the end retyped: the class of the
// type listed and the rest of the file's code. A reflection the file codes
// as saturated (class 2) is a reflection too: listed as reflective, it keeps
// its class.
std::string RetypedCode(const TraceEvent& ev, const std::string& read) {
    std::string code(EventCode(ev, false), 2);
    if (code[0] == '1' && !read.empty() && read[0] == '2') code[0] = '2';
    return code + read.substr(std::min<size_t>(2, read.size()));
}

// The file's event on the sample of a slot event, not yet taken by another.
const TraceFileValues::KeyEvent* FileEventAt(const TraceFileValues& kept, int point,
                                             std::vector<bool>& taken) {
    for (size_t k = 0; k < kept.KeyEvents.size(); ++k)
        if (!taken[k] && kept.KeyEvents[k].nPoint == point) {
            taken[k] = true;
            return &kept.KeyEvents[k];
        }
    return nullptr;
}

// Whether another maker's file being written lost its own end: every event
// the file codes as its end is gone from the table (the user deleted it).
bool EndMarkGone(const TraceFileValues& kept,
                 const std::vector<const TraceFileValues::KeyEvent*>& reads) {
    const auto isEnd = [](const TraceFileValues::KeyEvent* e) {
        return e && EventTypeOfCode(e->strCode) == 3;
    };
    const bool fileHadEnd =
        std::any_of(kept.KeyEvents.begin(), kept.KeyEvents.end(),
                    [&](const TraceFileValues::KeyEvent& e) { return isEnd(&e); });
    return fileHadEnd && std::none_of(reads.begin(), reads.end(), isEnd);
}

// A file event's code marked as the fibre end: its reflection class and the
// rest of its code kept.
std::string AsEndCode(const std::string& code) {
    std::string end = code.empty() ? std::string("2") : code.substr(0, 1);
    end += 'E';
    if (code.size() > 2) end += code.substr(2);
    return end;
}

// The event numbers written: an event of the file keeps its own; any other
// takes the lowest number after its predecessor's that no event of the file
// being written has (so 1, 2, 3 ... where none is the file's).
std::vector<uint16_t> EventNumbers(const std::vector<const TraceFileValues::KeyEvent*>& reads) {
    std::vector<bool> used(65536, false);
    for (const TraceFileValues::KeyEvent* read : reads)
        if (read) used[read->wNumber] = true;
    std::vector<uint16_t> numbers(reads.size());
    int previous = 0;
    for (size_t i = 0; i < reads.size(); ++i) {
        int number = previous + 1;
        if (reads[i])
            number = reads[i]->wNumber;
        else
            while (number <= 65535 && used[number]) ++number;
        if (number > 65535) number = static_cast<int>(i + 1);
        numbers[i] = static_cast<uint16_t>(number);
        previous = number;
    }
    return numbers;
}

// One Map entry of a written file.
struct MapEntryOut {
    std::string_view name;
    uint16_t revision = SOR_REVISION;
    uint32_t size = 0;
};

size_t MapSizeOf(const std::vector<MapEntryOut>& entries) {
    size_t bytes = 12;
    for (const MapEntryOut& e : entries) bytes += e.name.size() + 1 + 6;
    return bytes;
}

// Puts the blocks just written (in buf after the Map's room, in the order of
// written, Cksum last) in the order of the file that was read, with that
// file's other blocks back between them as they were read. A written block
// the file lacked comes before the next one it had, in the usual order.
// No name is listed twice: a block the file holds under the name of a written
// one without being one (a damaged ID) stays as read in place of the written
// block, unless the file also held a block of that name that was read, or the
// slot has events to replace a damaged KeyEvents; then the written block
// stands in its place. Returns the new Map's entries; buf holds the blocks
// after the new Map's room.
std::vector<MapEntryOut> ArrangeAsRead(std::vector<uint8_t>& buf,
                                       const std::vector<MapEntryOut>& written,
                                       const std::vector<TraceFileValues::Block>& blocks,
                                       bool hasEvents) {
    struct Piece {
        MapEntryOut entry;
        const uint8_t* data;
    };
    const size_t count = written.size();
    std::vector<const uint8_t*> at(count);
    size_t pos = MapSizeOf(written);
    for (size_t k = 0; k < count; ++k) {
        at[k] = buf.data() + pos;
        pos += written[k].size;
    }
    // The index of a written block by name; Cksum's (last) for Cksum.
    auto indexOf = [&](std::string_view name) {
        for (size_t k = 0; k < count; ++k)
            if (written[k].name == name) return k;
        return count;
    };
    std::vector<bool> read(count, false), keptUnder(count, false);
    for (const TraceFileValues::Block& b : blocks) {
        const size_t k = indexOf(b.strName);
        if (k < count) (b.bWritten ? read : keptUnder)[k] = true;
    }
    std::vector<bool> inFile(count, false), placed(count, false), leftOut(count, false);
    for (size_t k = 0; k + 1 < count; ++k) {
        inFile[k] = read[k] || keptUnder[k];
        leftOut[k] = keptUnder[k] && !read[k] && !(written[k].name == "KeyEvents" && hasEvents);
        placed[k] = leftOut[k];
    }
    std::vector<Piece> pieces;
    auto place = [&](size_t index) {
        for (size_t k = 0; k <= index; ++k)
            if (!placed[k] && (k == index || !inFile[k])) {
                pieces.push_back({written[k], at[k]});
                placed[k] = true;
            }
    };
    for (const TraceFileValues::Block& b : blocks) {
        const size_t k = indexOf(b.strName);
        if (!b.bWritten && (k == count || leftOut[k])) {
            pieces.push_back(
                {{b.strName, b.wRevision, static_cast<uint32_t>(b.Bytes.size())}, b.Bytes.data()});
        } else if (k + 1 < count) {
            place(k);  // a damaged block of a written one's name gives way
        }
    }
    place(count - 1);  // the rest, Cksum last

    std::vector<MapEntryOut> entries;
    for (const Piece& p : pieces) entries.push_back(p.entry);
    std::vector<uint8_t> out(MapSizeOf(entries));
    for (const Piece& p : pieces) out.insert(out.end(), p.data, p.data + p.entry.size);
    buf.swap(out);
    return entries;
}

// Wavelength in nm of a wavelength index.
uint16_t WavelengthNm(uint8_t index) {
    switch (index) {
        case 1:
            return 1550;
        case 2:
            return 1490;
        default:
            return 1310;
    }
}

// The stamp a read file gave the slot's test time, while the test time is
// still the one read from it: the broken-down local time the reader kept
// carries its offset from UTC, so no time zone rule is consulted again (a
// stamp in the hour repeated at the end of summer time stays what it was).
bool FileStamp(const TraceSlot& slot, uint32_t& stamp) {
    const std::tm& read = slot.tmTest;
    if (read.tm_year < 70 || read.tm_mday < 1) return false;
    const OleDate asRead = OleDateFromCalendar(read.tm_year + 1900, read.tm_mon + 1, read.tm_mday,
                                               read.tm_hour, read.tm_min, read.tm_sec);
    if (slot.Info.dtTest != asRead) return false;
    std::tm utc = read;
    const int64_t t = int64_t{timegm(&utc)} - read.tm_gmtoff;
    if (t < 0 || t > int64_t{UINT32_MAX}) return false;
    stamp = static_cast<uint32_t>(t);
    return true;
}

// Seconds since 1970-01-01 00:00:00 UTC of the test time, which the slot holds
// as local calendar time. Times before 1970 give 0.
uint32_t StampOf(const TraceSlot& slot, bool instrumentSlot) {
    time_t t = 0;
    uint32_t stamp = 0;
    if (instrumentSlot) {
        t = std::time(nullptr);
    } else if (FileStamp(slot, stamp)) {
        return stamp;
    } else {
        std::tm tm{};
        if (!OleDateToCalendar(slot.Info.dtTest, tm)) return 0;
        tm.tm_isdst = -1;
        t = std::mktime(&tm);
    }
    if (t < 0) return 0;
    if (static_cast<uint64_t>(t) > UINT32_MAX) return UINT32_MAX;
    return static_cast<uint32_t>(t);
}

// The data spacing a save writes, and the sampling rate reading the file
// back takes from it. The spacing read from the file goes back as it was
// while the slot's rate is still the one the reader derived from it: the
// rate's float cannot give it exactly (at step 3 of 250 MHz it gives one
// unit less). A rate no spacing gives exactly (a downloaded curve's) reads
// back otherwise, so the own block's rate and every event time are written
// from the rate read back: saving the reopened file then writes them again
// as they are.
struct SavedSpacing {
    uint32_t spacing = 0;
    float readRate = 0.0f;
};
SavedSpacing SpacingToSave(const TraceSlot& slot, bool instrumentSlot) {
    // Zero and negative steps never come from a read file; as a divisor they
    // count as 1.
    const int step = slot.Params.nSampleStep >= 1 ? slot.Params.nSampleStep : 1;
    const double rate = slot.fSamplingRate;
    const uint32_t kept = slot.FileValues.dwDataSpacing;
    const bool spacingKept =
        kept != 0 && slot.fSamplingRate == static_cast<float>(SorSamplingRateOf(kept) / step);
    SavedSpacing out;
    out.spacing = spacingKept ? kept : SorSpacingOfRate(instrumentSlot ? rate : rate * step);
    out.readRate = spacingKept || !(rate > 0)
                       ? slot.fSamplingRate
                       : static_cast<float>(SorSamplingRateOf(out.spacing) / step);
    return out;
}

}  // namespace

uint32_t SorSpacingOfRate(double mhz) {
    return Low32(500000000.0 / (mhz * 10.0));
}

bool SorCarriesRate(double mhz) {
    if (!(mhz >= 1.0)) return false;
    const uint32_t spacing = SorSpacingOfRate(mhz);
    if (spacing == 0) return false;
    // As the own block is written: the rate read back, in Hz.
    const float readRate = static_cast<float>(SorSamplingRateOf(spacing));
    return static_cast<double>(readRate * 1000000) <= UINT32_MAX;
}

uint32_t SavedEventTime(const TraceSlot& slot, bool instrumentSlot, int point) {
    const int step = slot.Params.nSampleStep >= 1 ? slot.Params.nSampleStep : 1;
    const float readRate = SpacingToSave(slot, instrumentSlot).readRate;
    // As a reopened file's slot computes it (its step and the rate read
    // back), the instrument's trace too: the same time each save.
    const int distanceUnits = point * 500 / step;
    const double time = distanceUnits / (readRate / 10.0);
    const int64_t timeOrigin = slot.FileValues.EventTimeOrigin();
    return timeOrigin == 0 ? Low32(time) : Low32(std::max(0.0, std::round(time - timeOrigin)));
}

int CSorFile::BuildSorFile() {
    const int slotIndex = theApp.CurrentSlotIndex();
    const TraceSlot& slot = theApp.m_TraceSlot[slotIndex];
    const TraceParams& params = slot.Params;
    const TraceInfo& info = slot.Info;
    const bool instrumentSlot = slotIndex == 0;
    const int events = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    // Values a file from another maker gave that the indexes cannot hold are
    // written back as they were read.
    const TraceFileValues& kept = slot.FileValues;
    const bool foreign = kept.bForeign;
    // The event marked as the fibre end (the file's own mark, or where an
    // edit of the end moved it) is coded as the end, and no other: the
    // summary reads that event, and reading the save back finds the mark
    // there again. A row the thresholds list as the end elsewhere (a fibre
    // end chosen by value) takes its reflectance's code, so that a plain
    // save moves no end and opening it lists the same rows through the same
    // pass.
    const int marked = FiberEndIndex(slot);
    const uint16_t actualWavelength =
        kept.wWavelength != 0 ? kept.wWavelength : WavelengthNm(params.byWavelength);
    uint16_t nominalWavelength = static_cast<uint16_t>(WavelengthNmOf(actualWavelength));
    if (foreign) nominalWavelength = kept.wNominalWavelength;
    const std::vector<std::string_view>& blockNames = foreign ? kForeignBlocks : kFamilyBlocks;
    const int blockCount = static_cast<int>(blockNames.size()) + 1;
    size_t mapBytes = 12;
    for (std::string_view name : blockNames) mapBytes += name.size() + 1 + 6;
    // Another maker's ID is kept whatever it is (an empty one too); the
    // family's where it is no plain number.
    const bool fiberIdKept = (foreign || !kept.strFiberId.empty()) &&
                             FiberNumberOf(kept.strFiberId) == info.nFiberNumber;
    const int points = std::clamp(slot.nPointCount, 0, TRACE_MAX_SAMPLES);

    std::vector<uint8_t>& buf = g_SorWriteBuffer;
    buf.clear();
    buf.reserve(mapBytes + 4096 + 77 * events + 2 * points);
    buf.resize(mapBytes);
    SorByteWriter w(buf);
    std::vector<uint32_t> sizes(blockCount, 0);
    sizes[0] = static_cast<uint32_t>(mapBytes);
    int block = 0;
    size_t begin = w.Size();
    auto endBlock = [&]() {
        sizes[++block] = static_cast<uint32_t>(w.Size() - begin);
        begin = w.Size();
    };

    // GenParams.
    w.Id("GenParams");
    // Another maker's texts that nobody changed go back as the file's bytes.
    const TraceFileValues::InfoTexts& infoBytes = kept.InfoBytes;
    if (foreign)
        w.StoredChars(kept.strLanguage, 2);
    else
        w.Chars("CH");
    w.TextAsRead(info.strCableId, infoBytes.strCableId);
    w.TextAsRead(fiberIdKept ? kept.strFiberId
                             : platform::Format("%d", static_cast<uint16_t>(info.nFiberNumber)),
                 infoBytes.strFiberId);
    const int16_t type = info.nFiberType;
    if (foreign && static_cast<uint16_t>(type) == kept.wFiberType)
        w.U16(kept.wFiberType);
    else
        w.U16(type == 651 || type == 652 || type == 653 || type == 655 ? type : 652);
    w.U16(nominalWavelength);
    w.TextAsRead(info.strOriginLocation, infoBytes.strOriginLocation);
    w.TextAsRead(info.strTerminalLocation, infoBytes.strTerminalLocation);
    w.StoredText(kept.strCableCode);  // none but in another maker's file
    const std::string& flag = info.strBuildCondition;
    if (foreign && flag == SorByteReader::SorCharsOf(kept.strBuildCondition))
        w.StoredChars(kept.strBuildCondition, 2);
    else
        w.Chars(flag == "CC" || flag == "BC" || flag == "RC" || flag == "OT" ? flag : "BC");
    w.I32(kept.nUserOffset);  // 0 but in another maker's file
    w.I32(kept.nUserOffsetDistance);
    w.TextAsRead(info.strOperator, infoBytes.strOperator);
    w.TextAsRead(info.strComment, infoBytes.strComment);
    endBlock();

    // SupParams: another maker's file keeps its own texts; otherwise those of
    // the file read last.
    w.Id("SupParams");
    if (foreign) {
        for (const std::string& bytes : kept.strSupplierTexts) w.StoredText(bytes);
    } else {
        w.Text(m_Blocks.SupParams.strSupplier);
        w.Text(m_Blocks.SupParams.strMainframeId);
        w.Text(m_Blocks.SupParams.strMainframeSerial);
        w.Text(m_Blocks.SupParams.strModuleId);
        w.Text(m_Blocks.SupParams.strModuleSerial);
        w.Text(m_Blocks.SupParams.strSoftwareRevision);
        w.Text(m_Blocks.SupParams.strOther);
    }
    endBlock();

    // FxdParams. Another maker's file keeps what the program does not itself
    // measure; the family's files get the family's values.
    w.Id("FxdParams");
    w.U32(StampOf(slot, instrumentSlot));
    if (foreign)
        w.StoredChars(kept.strUnits, 2);
    else
        w.Chars("km");
    w.U16(actualWavelength);
    w.I32(kept.nAcqOffset);
    w.I32(kept.nAcqOffsetDistance);
    w.U16(1);  // one pulse width
    if (kept.wPulseWidth != 0)
        w.U16(kept.wPulseWidth);
    else
        w.U16(params.byPulseWidth < 12 ? kPulseWidthsNs[params.byPulseWidth] : 0);
    const SavedSpacing saved = SpacingToSave(slot, instrumentSlot);
    w.U32(saved.spacing);
    const float readRate = saved.readRate;
    w.U32(static_cast<uint32_t>(points));
    const double refr = params.byWavelength < TRACE_WAVELENGTH_COUNT
                            ? params.dRefractiveIndex[params.byWavelength]
                            : 0.0;
    // The nearest whole number, so that an index read from a file is written
    // back as it was (1.4675 x 100000 is 146749.99999...).
    w.I32(static_cast<int32_t>(Low32(std::round(refr * 100000.0))));
    w.U16(foreign ? kept.wBackscatter : 800);
    w.I32(kept.nAverages);
    w.U16(kept.wAveragingTime);
    w.I32(kept.nAcqRange);
    w.I32(kept.nAcqRangeDistance);
    w.I32(kept.nFrontPanelOffset);
    w.U16(foreign ? kept.wNoiseFloorLevel : 65535);
    w.U16(foreign ? kept.wNoiseFloorScale : 1000);
    w.U16(foreign ? kept.wPowerOffset : 0);
    w.U16(foreign ? kept.wLossThreshold : 200);
    w.U16(foreign ? kept.wReflectanceThreshold : 40000);
    w.U16(foreign ? kept.wEndThreshold : 3000);
    if (foreign) {
        w.StoredChars(kept.strTraceType, 2);
        for (int32_t c : kept.nWindowCoords) w.I32(c);
    } else {
        w.Chars("ST");
        w.Zeros(16);  // window coordinates
    }
    endBlock();

    // KeyEvents.
    w.Id("KeyEvents");
    w.U16(static_cast<uint16_t>(events));
    // An event of the file keeps its time while it stands on the sample it
    // was read on, so a plain save moves no distance; another maker's events
    // keep their numbers, codes, techniques, markers and comments too. Its
    // times count from the offsets. An event the user added is the user's,
    // even on the sample of a file event the user deleted: that event is gone
    // from the file, and nothing of it (time, number, code, technique,
    // markers, comment) is written for the added one.
    std::vector<bool> taken(kept.KeyEvents.size(), false);
    std::vector<const TraceFileValues::KeyEvent*> fileEvents(events, nullptr);
    for (int i = 0; i < events; ++i)
        if (!slot.Events[i].bUserAdded)
            fileEvents[i] = FileEventAt(kept, slot.Events[i].wPoint, taken);
    const std::vector<const TraceFileValues::KeyEvent*> reads =
        foreign ? fileEvents : std::vector<const TraceFileValues::KeyEvent*>(events, nullptr);
    const std::vector<uint16_t> numbers = EventNumbers(reads);
    // Another maker's events keep their codes, end marks included, until an
    // edit moves the end: an event added behind them that became the marked
    // end, the end deleted or moved. Then the end is coded on the marked
    // event alone, on an event of the file too, and the file's own end code
    // elsewhere takes the code of that event's type.
    const bool endMoved =
        foreign && marked >= 0 && (kept.bEndMoved || !reads[marked] || EndMarkGone(kept, reads));
    for (int i = 0; i < events; ++i) {
        const TraceEvent& ev = slot.Events[i];
        const TraceFileValues::KeyEvent* read = reads[i];
        w.U16(numbers[i]);
        w.U32(fileEvents[i] ? fileEvents[i]->dwPropagationTime
                            : SavedEventTime(slot, instrumentSlot, ev.wPoint));
        w.U16(Signed16(ev.fSlope * 1000.0));
        // The family's files carry no loss at their last event: reading one
        // takes none there, so the save writes none, and saving the saved
        // file changes nothing.
        const bool lossKept = foreign || i != events - 1;
        w.U16(lossKept ? Signed16(ev.fSpliceLoss * 1000.0) : uint16_t{0});
        w.I32(Units32(ev.fReflectance * 1000.0));
        // An event of the file keeps its code, its end mark (or none)
        // included, whichever event the analysis shows as the fibre end,
        // until an edit of the end moved the end or retyped the event.
        if (!read)
            w.Chars(EventCode(ev, i == marked));
        else if (endMoved && i == marked)
            w.StoredChars(AsEndCode(read->strCode), 6);
        else if (i != marked &&
                 (ev.bEndRetyped || (endMoved && EventTypeOfCode(read->strCode) == 3)))
            w.StoredChars(RetypedCode(ev, read->strCode), 6);
        else
            w.StoredChars(read->strCode, 6);
        if (read)
            w.StoredChars(read->strTechnique, 2);
        else
            w.Chars("LS");
        for (int m = 0; m < 5; ++m) w.I32(read ? read->nMarkers[m] : 0);
        w.StoredText(read ? read->strComment : std::string());
    }
    // End-to-end loss and return loss with their markers: another maker's as
    // read, none in the family's files.
    w.I32(kept.nEndToEndLoss);
    w.I32(kept.nEndToEndMarkers[0]);
    w.I32(kept.nEndToEndMarkers[1]);
    w.U16(kept.wReturnLoss);
    w.I32(kept.nReturnLossMarkers[0]);
    w.I32(kept.nReturnLossMarkers[1]);
    endBlock();

    // DataPts: the traces and scale factors the file was read with, so that
    // each sample goes back as the value it was read from whatever its
    // scale; a trace of another origin is one trace of 0.001 dB steps below
    // 65.535 dB.
    std::vector<TraceFileValues::DataTrace> traces = kept.DataTraces;
    uint64_t keptPoints = 0;
    for (const TraceFileValues::DataTrace& t : traces) keptPoints += t.dwPoints;
    if (traces.empty() || keptPoints != static_cast<uint64_t>(points))
        traces = {{static_cast<uint32_t>(points), 1000}};
    w.Id("DataPts");
    w.U32(static_cast<uint32_t>(points));
    w.U16(static_cast<uint16_t>(traces.size()));
    const double* row = g_TraceSamples[slotIndex];
    int beyond = 0;
    for (const TraceFileValues::DataTrace& t : traces) {
        w.U32(t.dwPoints);
        w.U16(t.wScale);
        const size_t at = buf.size();
        buf.resize(at + 2 * static_cast<size_t>(t.dwPoints));
        uint8_t* out = buf.data() + at;
        for (uint32_t i = 0; i < t.dwPoints; ++i) {
            const uint16_t v = SampleLevel(row[i], t.wScale, beyond);
            out[2 * i] = static_cast<uint8_t>(v);
            out[2 * i + 1] = static_cast<uint8_t>(v >> 8);
        }
        row += t.dwPoints;
    }
    endBlock();

    // OTDRUsrParams, the family's own block.
    if (!foreign) {
        w.Id("OTDRUsrParams");
        w.Text(slot.strModel);
        w.U32(Low32(readRate * 1000000));
        w.U16(static_cast<uint16_t>(params.nSampleStep));
        w.I32(params.nFiberStart);
        // The range the trace shows and prints, for every trace: none
        // where it has none (a downloaded curve's). A range index (Setup's
        // pages set slot 0's) never gives it: the trace never showed that.
        w.I32(params.nRange);
        w.U16(m_Blocks.UsrParams.wCarried1);
        w.U16(m_Blocks.UsrParams.wCarried2);
        w.U16(m_Blocks.UsrParams.wCarried3);
        w.U32(m_Blocks.UsrParams.dwCarried4);
        w.U16(m_Blocks.UsrParams.wCarried5);
        w.U16(slot.bDistanceOffsetOn == 1 ? 1 : 2);
        w.I32(Units32(slot.fDistanceOffset * 10.0));
        w.I32(Units32(slot.fLossOffset * 1000.0));
        w.U16(slot.bLossOffsetOn == 1 ? 1 : 2);
        w.U16(static_cast<uint16_t>(events));
        for (int i = 0; i < events; ++i) {
            const TraceEvent& ev = slot.Events[i];
            // The type agrees with the code written: an event written as the
            // end is of the end's type, as reading the file back makes it.
            // The original type is the one read, unless the user edited the
            // events.
            w.U8(i == marked ? 3 : UnmarkedType(ev));
            w.U8(ev.byOrigType);
            w.U32(ev.wPoint);
            w.U32(ev.wEndPoint);
            w.I32(Units32(ev.fTotalLoss * 1000.0));
            w.Zeros(20);
        }
        w.Text(info.strCorporation);
        w.U16(m_Blocks.UsrParams.wCarried6);
        w.Chars(info.nDirection == 1 ? "EO" : "OE");
        // The reserved bytes: first the distance factor where it is not 1.0
        // and a read takes it back, as no standard field carries it (the
        // event times and spacing stay as other programs read them), so that
        // reopening the save shows every distance as before; zeros
        // otherwise, as the instruments write them.
        const float factor = params.fDistanceFactor;
        if (factor != 1.0f && DistanceFactorInSpan(factor)) {
            w.U32(std::bit_cast<uint32_t>(factor));
            w.Zeros(996);
        } else {
            w.Zeros(1000);
        }
        endBlock();
    }

    // Cksum: its value is the CRC of everything before it.
    w.Id("Cksum");
    w.U16(0);
    endBlock();

    std::vector<MapEntryOut> entries;
    for (int k = 0; k < blockCount - 1; ++k)
        entries.push_back({blockNames[k], SOR_REVISION, sizes[k + 1]});
    if (foreign && !kept.Blocks.empty())
        entries = ArrangeAsRead(buf, entries, kept.Blocks, events > 0);

    // The Map, now that every size is known.
    const size_t mapSize = MapSizeOf(entries);
    std::vector<uint8_t> map;
    SorByteWriter m(map);
    m.Id("Map");
    m.U16(SOR_REVISION);
    m.U32(static_cast<uint32_t>(mapSize));
    m.U16(static_cast<uint16_t>(entries.size() + 1));
    for (const MapEntryOut& e : entries) {
        m.Id(e.name);
        m.U16(e.revision);
        m.U32(e.size);
    }
    std::copy(map.begin(), map.end(), buf.begin());

    const uint16_t crc = ::SorCrc16(buf.data(), static_cast<uint32_t>(buf.size() - 2));
    buf[buf.size() - 2] = static_cast<uint8_t>(crc);
    buf[buf.size() - 1] = static_cast<uint8_t>(crc >> 8);
    return beyond;
}

int CSorFile::WriteSorFile(const std::string& path) {
    const int beyond = BuildSorFile();
    if (!theApp.m_Command.SaveFile(path, g_SorWriteBuffer.data(),
                                   static_cast<uint32_t>(g_SorWriteBuffer.size()))) {
        // A file that could not be written is never passed over in silence.
        ReportWriteFailure(path);
        return 0;
    }
    // Samples the file could not hold as they are: the user learns that the
    // saved file differs from the trace shown, and where.
    if (beyond > 0) ReportSamplesBeyondTheFile(path, beyond);
    // Offsets another maker's file cannot hold: the user learns that the
    // reopened file counts from its own zero.
    ReportOffsetsNotKept(path, theApp.CurrentSlot());
    return 1;
}

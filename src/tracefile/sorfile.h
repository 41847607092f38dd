#pragma once
// The SOR reader and writer: reads a SOR file (the standard blocks and the
// instrument family's own) into the current trace slot, checks its CRC-16,
// derives the slot's values and the texts a trace window shows of the file,
// and writes the current slot back as a SOR file. It keeps one record of each
// block kind (SorBlocks), holding the blocks of the file read last; the writer
// takes the supplier texts and the carried-over values of the program's own
// block from them.
//
// Everything here is plain C++ with no window and no file reading: the caller
// reads the file's bytes (LoadSorFileBytes) and hands them over with the slot
// to fill; a read fills the slot and the records and returns what happened,
// with the messages to show in order. Showing them is the caller's work
// (ShowSorMessages).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/tracerecords.h"
#include "tracefile/sorblocks.h"

// Largest SOR file the reader takes: the size of the original file image. A
// longer file is refused with the failure message.
constexpr size_t SOR_READ_BUFFER_SIZE = 1200000;

// The image of the SOR file being read, exactly the file's bytes.
extern std::vector<uint8_t> g_SorReadBuffer;
// The buffer in which the writer builds a file.
extern std::vector<uint8_t> g_SorWriteBuffer;

struct LangTexts;

// How the caller's read of a file went.
enum class SorLoad { Loaded, Unreadable, TooLarge, NoPermission };

// A file's bytes as the caller read them.
struct SorFileBytes {
    SorLoad result = SorLoad::Unreadable;
    std::vector<uint8_t> bytes;  // empty unless loaded
};
// Reads the file whole. A file over the size limit is never read into
// memory; one the program may not read says so.
SorFileBytes LoadSorFileBytes(const std::string& path);

// One message of a check or a read: a text in the program's languages,
// shown in the current one, and what follows it (a blank and the file's
// path: every message of a check or a read names its file).
struct SorMessage {
    const LangTexts* text = nullptr;
    std::string strTail;
};
// Shows the messages of a check or a read, in order.
void ShowSorMessages(const std::vector<SorMessage>& messages);

// The last name of a path, whichever separator the path uses: the name a
// read gives the trace.
std::string FileNameOf(const std::string& path);

// A stored actual wavelength in whole nm: the family stores nm, other makers
// 0.1 nm (1310 nm as 13100, 850 nm as 8500); any value above 2,000 is in
// 0.1 nm.
int WavelengthNmOf(uint16_t stored);

// The range in 0.1 m that a slot's values give: its own, or where that is 0
// the one of its range index (0 for an index past the table).
int SorRangeOf(const TraceParams& params);

// The range in 0.1 m that another maker's acquisition range (100 ps units of
// one-way time) gives at a group index in 0.00001 steps and a distance
// factor, as a read of the file computes it.
int SorRangeOfAcqRange(int32_t acqRange, float distanceFactor, int32_t groupIndexSteps);

// Whether a distance factor is one the instrument gives, and so one the
// family's own blocks carry: 0.7 to 1.3 (a value that is no number is not).
bool DistanceFactorInSpan(float factor);

// The sampling rate in MHz that a data spacing gives: the low 16 bits of a
// whole quotient of 50,000,000, as the family keeps it, or the exact quotient
// of a spacing that does not divide it evenly; 0 for no spacing.
double SorSamplingRateOf(uint32_t spacing);

// The data spacing a save writes for samples taken at mhz (the rate of the
// samples it writes, their step included): the whole part of 50,000,000 /
// mhz.
uint32_t SorSpacingOfRate(double mhz);
// Whether a save carries samples taken at mhz as they are: the spacing it
// writes gives a rate a read takes (1 MHz up), and that rate in Hz fits the
// own block's 32 bits. A trace at any other rate would be saved, but its
// save would not open again, or would open at another length.
bool SorCarriesRate(double mhz);

// What a save writes for an event the file did not give (one the user
// added), at sample `point` of the slot's trace (slot 0 the instrument's):
// its time in 100 ps from the file's zero, and the distance in metres from
// the trace's first sample that reading the save back gives it. The time is
// whole units of 100 ps, so the distance may differ from the sample's by up
// to two centimetres: the program shows an added event at it, so that a save
// moves no distance.
uint32_t SavedEventTime(const TraceSlot& slot, bool instrumentSlot, int point);
double SavedEventDistance(const TraceSlot& slot, bool instrumentSlot, int point);

// The event type a key event's code gives: 3 fibre end ("E" as the mode), 1
// reflective (class "1", or "2" saturated reflective), 2 non-reflective
// (class "0"); -1 for a code that says none of these.
int EventTypeOfCode(std::string_view code);

// A read for the trace window, or for a report picture (which resets the
// records before the file is read and also builds the report's event rows).
enum class SorReadMode { View, Report };

enum class SorReadStatus {
    Read,     // the slot holds the file
    NotSor,   // the file cannot be read or does not begin with the Map
    BadMap,   // the Map's entries or blocks run past the Map or the file
    NoTrace,  // the file has no trace this program can derive
};

// Texts of a read file, as the trace window and the report show them.
struct SorTexts {
    std::string strWavelength;       // "1310nm"
    std::string strPulseWidth;       // "1us", "500ns"
    std::string strRange;            // "20km", "300m", the dead-zone text
    std::string strRefractiveIndex;  // "1.46750"
    std::string strXUnit;            // "km" for a trace longer than 10 km, else "m"
    std::string strTotalLength;      // the last event's distance ("12.345km"); empty without events
    // Report reads: one row of the printed event list (eight columns) per key event.
    std::vector<std::array<std::string, 8>> ReportRows;
};

struct SorRead {
    SorReadStatus status = SorReadStatus::NotSor;
    // Set when the file was read.
    std::string strFileName;  // the path's last name
    double dFileSamplingRate = 0.0;
    SorTexts texts;
    // What the check or the read has to say, in order (the failure message
    // once, or once for each block that failed; the checksum note last).
    std::vector<SorMessage> messages;
    bool Ok() const { return status == SorReadStatus::Read; }
};

class CSorFile {
public:
    // Block records of the file read last.
    SorBlocks m_Blocks;

    static uint16_t SorCrc16(const uint8_t* data, uint32_t length);

    // Whether the bytes can be read and begin with the Map: status Read, or
    // NotSor with the refusal message, which ends with path.
    SorRead CheckSor(SorFileBytes file, const std::string& path);
    // Parses the file's bytes into the records and into slot (one of
    // theApp.m_TraceSlot); path names the file in the slot and in every
    // message.
    SorRead ReadSor(SorFileBytes file, const std::string& path, TraceSlot& slot, SorReadMode mode);

    // Standard block readers: 1, or 0 with the failure message added to
    // Said(). Called on their own they read the image in g_SorReadBuffer into
    // the current slot.
    int ReadGenParams(int nStart, int nSize, SorGenParams& rec);
    int ReadSupParams(int nStart, int nSize, SorSupParams& rec);
    int ReadFxdParams(int nStart, int nSize, SorFxdParams& rec);
    int ReadKeyEvents(int nStart, int nSize, SorKeyEvents& rec);
    int ReadLnkParams(int nStart, int nSize, SorLnkParams& rec);
    int ReadDataPts(int nStart, int nSize, SorDataPts& rec);
    int ReadCksum(int nStart, int nSize, SorCksum& rec, uint16_t wCrc);
    // The family's own blocks.
    int ReadUsrParamsBlock(int nStart, int nSize, SorUsrParams& rec);
    int ReadRM6KEXBlock(int nStart, int nSize);
    int ReadRM6KDTBlock(int nStart, int nSize);
    int ReadRM5KDTBlock(const std::string& path, int nStart, int nSize);

    // Writes the current slot's trace to path: 1, or a message naming the
    // file and 0 when it cannot be written. A trace with samples beyond the
    // levels the file carries (0 to 65.535 dB) is saved with those at the
    // nearest level it carries, and one message names the file and their
    // count; the trace keeps its samples. Another maker's file saved with a
    // distance or loss offset in effect, which its standard blocks cannot
    // hold, is named in one message with the offsets it does not keep.
    int WriteSorFile(const std::string& path);
    // Builds that file in g_SorWriteBuffer without writing it; returns how
    // many samples it holds at the nearest level the file carries instead of
    // their own.
    int BuildSorFile();

    // The messages of block readers called on their own since the last
    // check or read.
    const std::vector<SorMessage>& Said() const { return m_said; }
    // Whether the stored checksum of the file read last differs.
    bool ChecksumMismatch() const { return m_bChecksumMismatch; }

private:
    TraceSlot& CurSlot();
    SorRead ReadInto(SorFileBytes file, const std::string& path, SorReadMode mode);
    SorRead ReadImage(const std::string& path, SorReadMode mode);
    // The message for a file that did not reach the image or whose first
    // block is no Map (a file of the older format says so).
    void SayRefusal(SorLoad why);
    // Adds a message about the file being read: the text, then its path.
    void Say(const LangTexts& text);
    void SayFailure();
    void SayTooLarge();
    // 1 when the image begins with the Map; else the refusal message and 0.
    int CheckFirstBlock(SorLoad loaded);
    void Fail();
    int ParseMap();
    void ReadBlocks(const std::string& path, uint16_t wCrc);
    bool DerivationPossible();
    // The wavelength index the trace is analysed and saved under.
    int WavelengthIndexOfFile();
    void DeriveSlot(const std::string& path, SorReadMode mode, SorRead& read);
    void DeriveEvents(SorReadMode mode, double fileRate, SorTexts& texts);
    void EndEventsAtTheirMarkers(int count, double fileRate, int64_t timeOrigin);
    void DeriveShownTexts(SorTexts& texts);
    void KeepFileValues();
    // 100 ps from the trace's first data point to where the file's event
    // times count from: 0 for the family's files.
    int64_t FileTimeOrigin() const;
    void KeepBlockLayout(std::vector<TraceFileValues::Block>& blocks) const;
    // Whether the block at start in the image is one a save writes itself
    // (by the ID there): a standard block it writes, or Cksum.
    static bool RewrittenOnSave(size_t start);

    // The slot a read fills (the current one for a block reader alone).
    TraceSlot* m_pSlot = nullptr;
    // What the check or read has said so far.
    std::vector<SorMessage> m_said;
    // Per read: failure messages said, and whether this file's FxdParams and
    // DataPts blocks reached their records.
    int m_nFailures = 0;
    bool m_bFxdThisFile = false;
    bool m_bDataThisFile = false;
    bool m_bKeyCommitted = false;
    // Whether this file has one of the family's own blocks, and whether one
    // of them placed the events on their samples.
    bool m_bOwnBlockThisFile = false;
    bool m_bOwnPositionsThisFile = false;
    // Whether one of this file's own blocks gave the trace's wavelength,
    // pulse-width and range indexes, and how many events this file's OTDRUsrParams
    // block describes (0 without one).
    bool m_bWavelengthIndexThisFile = false;
    int m_nUsrEventsThisFile = 0;
    // The stored checksum differs from the computed one.
    bool m_bChecksumMismatch = false;
    // The file lists an event table that could not be read.
    bool m_bKeyEventsUnread = false;
    // The event table read counts more events than its block holds.
    bool m_bKeyEventsCut = false;
    // The one trace's point count, the block's total and FxdParams' count
    // of this file's data disagree, or count more samples than its block
    // holds.
    bool m_bDataCountsDisagree = false;
    // The file being checked or read, which every message names; empty for
    // a block reader called on its own.
    std::string m_strPath;
};

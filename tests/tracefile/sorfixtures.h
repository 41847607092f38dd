#pragma once
// Builders of SOR files byte by byte for the trace-file tests, and a fixture
// that gives every test a clean application state in a temporary program
// folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"
#include "tracefile/sorfile.h"

// Little-endian fields appended one after another.
struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint8_t x);
    Bytes& u16(uint16_t x);
    Bytes& u32(uint32_t x);
    Bytes& i16(int16_t x) { return u16(static_cast<uint16_t>(x)); }
    Bytes& i32(int32_t x) { return u32(static_cast<uint32_t>(x)); }
    Bytes& f32(float x);
    Bytes& be32(uint32_t x);
    // Two big-endian 16-bit halves, the low half first.
    Bytes& halves(uint32_t x);
    Bytes& text(const std::string& raw);   // bytes and a NUL
    Bytes& chars(const std::string& raw);  // bytes only
    Bytes& zeros(size_t n);
    Bytes& add(const std::vector<uint8_t>& more);
};

struct SorEventSpec {
    std::string code = "0F9999";
    uint32_t time = 0;  // 100 ps units
    int16_t attenuation = 0;
    int16_t loss = 0;
    int32_t reflectance = 0;
    uint16_t number = 1;
};

// The content of a plain standard file.
struct SorSpec {
    std::string cableId = "C1";
    std::string fiberId = "7";
    uint16_t fiberType = 652;
    std::string dataFlag = "BC";
    std::string op = "op";
    std::string comment = "note";
    std::string origin = "A";
    std::string terminal = "B";
    uint32_t stamp = 1600000000;
    uint16_t wavelength = 1310;
    uint16_t pulseNs = 1000;
    uint32_t spacing = 2000000;  // 25 MHz
    int32_t acqRange = 0;        // 100 ps of one-way time
    int32_t groupIndex = 146750;
    std::vector<SorEventSpec> events;
    bool withKeyEvents = true;
    std::vector<uint16_t> points = std::vector<uint16_t>(100, 60000);
    uint16_t scale = 1000;
};

std::vector<uint8_t> GenParamsBlock(const SorSpec& s);
std::vector<uint8_t> SupParamsBlock(const std::vector<std::string>& texts);
std::vector<uint8_t> FxdParamsBlock(const SorSpec& s);
std::vector<uint8_t> KeyEventsBlock(const std::vector<SorEventSpec>& events);
std::vector<uint8_t> DataPtsBlock(const std::vector<uint16_t>& points, uint16_t scale);

struct UsrEventSpec {
    uint8_t type = 0, loaded = 0;
    uint32_t start = 0, end = 0;
    int32_t totalLoss = 0;
};
struct UsrSpec {
    std::string model = "RM6100";
    int32_t rateHz = 25000000;
    uint16_t step = 1;
    int32_t fiberStart = 5;
    int32_t range = 20000;
    uint16_t carried[5] = {1, 2, 3, 4, 5};
    uint32_t carried4 = 0x44;
    uint16_t distanceFlag = 2;
    int32_t distanceOffset = 0;
    int32_t lossOffset = 0;
    uint16_t lossFlag = 2;
    std::vector<UsrEventSpec> events;
    std::string corporation = "Corp";
    uint16_t carried6 = 6;
    std::string direction = "OE";
    float factor = 0.0f;  // the first reserved bytes (0: zeros, as instruments write)
};
std::vector<uint8_t> UsrParamsBlock(const UsrSpec& u);
std::vector<uint8_t> RM6KEXBlock(int8_t distanceOn, int8_t lossOn, float distance, float loss);

struct Rm6EventSpec {
    uint8_t type = 1;
    uint16_t start = 0;
    float values[5] = {0, 0, 0, 0, 0};  // splice, reflectance, slope, section, total
    uint16_t end = 0;
};
struct Rm6Spec {
    std::string id = "RM6KDT";
    std::vector<std::string> texts = std::vector<std::string>(12);
    uint8_t wavelength = 1, pulse = 3, range = 4;
    uint32_t points = 1234;
    int8_t step = 2;
    int32_t groupIndex = 146810;
    int8_t eventCount = -100;  // -100: the number of events given
    std::vector<Rm6EventSpec> events;
    bool tail = true;
    float factor = 1.1f;
    int32_t fiberStart = 9;
};
std::vector<uint8_t> RM6KDTBlock(const Rm6Spec& r);

struct Rm5EventSpec {
    std::string fields[8];  // up to 8 characters each
    uint32_t start = 0, end = 0;
    uint8_t type = 0, loaded = 0;
    float splice = 0;
};
struct Rm5Spec {
    char wavelength = '1', pulse = 'B', range = '2';
    int32_t step = 4, fiberStart = 12;
    float refractive = 1.4685f, rate = 50.0f, rangeKm = 43.0f;
    int32_t samples = -1;  // -1: the number of sample values given
    std::vector<uint16_t> values = {65535, 55535};
    std::vector<Rm5EventSpec> events;
};
// The older family's layout as it lies from file offset 110 on (the byte at
// 110 included).
std::vector<uint8_t> RM5KDTLayout(const Rm5Spec& r);
// A standard file with an RM5KDT block placed so that its layout starts at
// file offset 110.
std::vector<uint8_t> FileWithRM5KDT(const SorSpec& s, const Rm5Spec& r);
std::vector<uint8_t> LnkParamsBlock(int landmarks);

// A file of the given blocks (name in the Map, bytes of the block) with the
// Map before them and, when asked, a Cksum block with the right CRC after.
struct SorBlock {
    std::string name;
    std::vector<uint8_t> bytes;
    uint16_t revision = 200;
};
std::vector<uint8_t> BuildSor(const std::vector<SorBlock>& blocks, bool withCksum = true,
                              uint32_t mapPadding = 0);
// The blocks of a plain standard file.
std::vector<SorBlock> StandardBlocks(const SorSpec& s);

// Reads or checks the file as the program's callers do: its bytes loaded,
// handed to the reader with the current slot, and what it says shown.
inline SorRead ReadShown(CSorFile& reader, const std::string& path,
                         SorReadMode mode = SorReadMode::View) {
    SorRead read = reader.ReadSor(LoadSorFileBytes(path), path, theApp.CurrentSlot(), mode);
    ShowSorMessages(read.messages);
    return read;
}
inline int CheckShown(CSorFile& reader, const std::string& path) {
    const SorRead check = reader.CheckSor(LoadSorFileBytes(path), path);
    ShowSorMessages(check.messages);
    return check.Ok() ? 1 : 0;
}
// The messages of a check or a read as English texts, in order.
inline std::vector<std::string> EnglishTexts(const std::vector<SorMessage>& messages) {
    std::vector<std::string> texts;
    for (const SorMessage& m : messages) texts.push_back(LangText(*m.text, 0) + m.strTail);
    return texts;
}

class SorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes bytes to a file in the temporary folder and returns its path.
    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> Load(const std::string& path);
    TraceSlot& Slot() { return theApp.m_TraceSlot[theApp.m_byCurSlot]; }
    double* Row() { return g_TraceSamples[theApp.m_byCurSlot]; }
    // Reads the file into the current slot: 1 when it was read (the result is
    // kept in read), else 0.
    int ReadSor(const std::string& path, SorReadMode mode = SorReadMode::View) {
        read = ReadShown(sor, path, mode);
        return read.Ok() ? 1 : 0;
    }

    TempProgramFolder folder;
    MessageLog messages;
    CSorFile sor;
    SorRead read;
};

extern const std::string kCannotOpen;
extern const std::string kTooLarge;
extern const std::string kEventsUnreadable;
extern const std::string kEventsCut;
extern const std::string kCountsDisagree;

/*
 * Turns spec structs into the bytes of SOR files, so that a test can bend one field, block or byte
 * and see what the reader makes of it. Each block function chains appends on a Bytes buffer and
 * hands back its vector. StandardBlocks pairs such vectors with their Map names, and BuildSor
 * joins them behind a Map and can close the file with a checksum. The SorTest part puts the shared
 * theApp into a known state around a test and moves files in and out of its folder.
 */
#include "sorfixtures.h"

#include <bit>
#include <fstream>
#include <iterator>

#include "appstate/verdanex.h"
#include "platform/core/timing.h"
#include "tracefile/sorcrc.h"

// Tests compare these texts with the whole message shown, after adding a space and the file's
// path, so a change of wording must be made on both sides.
const std::string kCannotOpen = "The file cannot be opened.";
const std::string kTooLarge =
    "The file is too large to open (more than 65,535 points or 1,200,000 bytes).";
const std::string kEventsUnreadable =
    "The events of this file cannot be read. The trace is shown without events.";
const std::string kCountsDisagree =
    "The point counts of this file disagree. The trace is shown with every point its data block "
    "holds.";
const std::string kEventsCut =
    "Not all events of this file can be read. The trace is shown with the events that could be "
    "read.";

Bytes& Bytes::u8(uint8_t x) {
    v.push_back(x);
    return *this;
}
// Low byte first, and u32 builds on it low half first: 0x12345678 is stored as 78 56 34 12.
Bytes& Bytes::u16(uint16_t x) {
    return u8(x & 0xFF).u8(x >> 8);
}
Bytes& Bytes::u32(uint32_t x) {
    return u16(x & 0xFFFF).u16(x >> 16);
}
Bytes& Bytes::f32(float x) {
    return u32(std::bit_cast<uint32_t>(x));
}
// Each shifted value is cut to its low byte by the uint8_t parameter: 1234 (0x4D2) gives 00 00 04
// D2.
Bytes& Bytes::be32(uint32_t x) {
    return u8(x >> 24).u8(x >> 16).u8(x >> 8).u8(x);
}
// 0x00012345 gives 23 45 00 01: the low half 2345 comes first, each half with its high byte in
// front.
Bytes& Bytes::halves(uint32_t x) {
    return u8((x >> 8) & 0xFF).u8(x & 0xFF).u8(x >> 24).u8((x >> 16) & 0xFF);
}
Bytes& Bytes::text(const std::string& raw) {
    return chars(raw).u8(0);
}
Bytes& Bytes::chars(const std::string& raw) {
    v.insert(v.end(), raw.begin(), raw.end());
    return *this;
}
Bytes& Bytes::zeros(size_t n) {
    v.insert(v.end(), n, 0);
    return *this;
}
Bytes& Bytes::add(const std::vector<uint8_t>& more) {
    v.insert(v.end(), more.begin(), more.end());
    return *this;
}

std::vector<uint8_t> GenParamsBlock(const SorSpec& s) {
    Bytes b;
    b.text("GenParams")
        .chars("EN")
        .text(s.cableId)
        .text(s.fiberId)
        .u16(s.fiberType)
        .u16(s.wavelength);
    b.text(s.origin).text(s.terminal).text("").chars(s.dataFlag).i32(0).i32(0);
    b.text(s.op).text(s.comment);
    return b.v;
}

std::vector<uint8_t> SupParamsBlock(const std::vector<std::string>& texts) {
    Bytes b;
    b.text("SupParams");
    for (const auto& t : texts) b.text(t);
    return b.v;
}

// The ID with its NUL takes 10 bytes, which puts the data spacing at offset 30 and the point count
// at 34. Tests read and overwrite them there, so a field inserted earlier breaks those tests.
std::vector<uint8_t> FxdParamsBlock(const SorSpec& s) {
    Bytes b;
    b.text("FxdParams").u32(s.stamp).chars("km").u16(s.wavelength).i32(0).i32(0);
    b.u16(1).u16(s.pulseNs).u32(s.spacing).u32(static_cast<uint32_t>(s.points.size()));
    b.i32(s.groupIndex).u16(800).i32(0).u16(0).i32(s.acqRange).i32(0).i32(0);
    b.u16(65535).u16(1000).u16(0).u16(200).u16(40000).u16(3000).chars("ST").zeros(16);
    return b.v;
}

// The count sits at offset 10, where a test overwrites it. An event takes 43 bytes with a
// six-character code, the last one the NUL of an empty comment.
std::vector<uint8_t> KeyEventsBlock(const std::vector<SorEventSpec>& events) {
    Bytes b;
    b.text("KeyEvents").u16(static_cast<uint16_t>(events.size()));
    for (const auto& e : events) {
        b.u16(e.number).u32(e.time).i16(e.attenuation).i16(e.loss).i32(e.reflectance);
        b.chars(e.code).chars("LS").zeros(20).text("");
    }
    // The summary after the events: a loss, two markers, a return loss and two markers, 4 + 8 + 2
    // + 8 = 22 bytes.
    b.zeros(22);
    return b.v;
}

// The number of points is written twice, as the block's total at offset 8 and as the single
// trace's own count at 14. The levels start at 20.
std::vector<uint8_t> DataPtsBlock(const std::vector<uint16_t>& points, uint16_t scale) {
    Bytes b;
    b.text("DataPts").u32(static_cast<uint32_t>(points.size())).u16(1);
    b.u32(static_cast<uint32_t>(points.size())).u16(scale);
    for (uint16_t p : points) b.u16(p);
    return b.v;
}

std::vector<uint8_t> BuildSor(const std::vector<SorBlock>& blocks, bool withCksum,
                              uint32_t mapPadding) {
    Bytes entries;
    for (const auto& blk : blocks)
        entries.text(blk.name).u16(blk.revision).u32(static_cast<uint32_t>(blk.bytes.size()));
    // The size 8 is the ID with its NUL (6) and the CRC (2).
    if (withCksum) entries.text("Cksum").u16(200).u32(8);
    // The Map counts itself as a block, hence the 1, though it has no entry of its own.
    const uint16_t count = static_cast<uint16_t>(blocks.size() + 1 + (withCksum ? 1 : 0));
    // The 12 bytes are "Map" with its NUL (4), revision (2), size (4) and count (2). Padding is
    // part of the size because the first block is found at the offset the size gives.
    const uint32_t mapSize = static_cast<uint32_t>(12 + entries.v.size()) + mapPadding;
    Bytes file;
    file.text("Map").u16(200).u32(mapSize).u16(count).add(entries.v).zeros(mapPadding);
    for (const auto& blk : blocks) file.add(blk.bytes);
    if (withCksum) {
        // The two zero bytes hold the CRC's place. The CRC covers everything before them, the
        // Cksum ID included, so it can be worked out only once the rest is in.
        file.text("Cksum").u16(0);
        const uint16_t crc = SorCrc16(file.v.data(), static_cast<uint32_t>(file.v.size() - 2));
        file.v[file.v.size() - 2] = crc & 0xFF;
        file.v[file.v.size() - 1] = crc >> 8;
    }
    return file.v;
}

// Tests pick blocks by position: 2 is FxdParams, 3 KeyEvents and 4 DataPts. Without KeyEvents,
// DataPts moves up to 3 but stays last.
std::vector<SorBlock> StandardBlocks(const SorSpec& s) {
    std::vector<SorBlock> blocks{
        {"GenParams", GenParamsBlock(s)},
        {"SupParams", SupParamsBlock({"S", "M", "MS", "O", "OS", "1.0", "x"})},
        {"FxdParams", FxdParamsBlock(s)}};
    if (s.withKeyEvents) blocks.push_back({"KeyEvents", KeyEventsBlock(s.events)});
    blocks.push_back({"DataPts", DataPtsBlock(s.points, s.scale)});
    return blocks;
}

// Tests also call this in the middle of a loop to start a case afresh; they empty the message log
// themselves.
void SorTest::SetUp() {
    for (auto& slot : theApp.m_TraceSlot) slot = TraceSlot();
    // Must follow the reset above, which would wipe these indexes.
    for (int s = 0; s < 6; ++s) {
        theApp.m_TraceSlot[s].Params.dRefractiveIndex[0] = 1.466;
        theApp.m_TraceSlot[s].Params.dRefractiveIndex[1] = 1.467;
    }
    theApp.m_byCurSlot = 1;
    theApp.m_nLanguage = 0;
    for (auto& h : theApp.m_batchHeader) h = BatchHeaderRecord();
    for (auto& r : theApp.m_batchEventRows) r.clear();
    InitTraceSlotsForView();
    // The 10 ms pause after each file operation is not what these tests check.
    platform::SetTimeScaleForTests(0.0);
    // Empties the buffer but keeps its capacity, so a test that checks the capacity shrinks it
    // first.
    g_SorReadBuffer.clear();
}

void SorTest::TearDown() {
    theApp.m_byCurSlot = 0;
    // The scale is not part of the fixture object and would carry over into later tests.
    platform::SetTimeScaleForTests(1.0);
}

// An earlier file of the same name is replaced. The stream closes on return, so the caller finds
// the bytes written.
std::string SorTest::Save(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder.Path(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<uint8_t> SorTest::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> UsrParamsBlock(const UsrSpec& u) {
    Bytes b;
    b.text("OTDRUsrParams").text(u.model).i32(u.rateHz).u16(u.step).i32(u.fiberStart).i32(u.range);
    b.u16(u.carried[0]).u16(u.carried[1]).u16(u.carried[2]).u32(u.carried4).u16(u.carried[4]);
    b.u16(u.distanceFlag).i32(u.distanceOffset).i32(u.lossOffset).u16(u.lossFlag);
    b.u16(static_cast<uint16_t>(u.events.size()));
    // 34 bytes per event, the stride by which the tests step through the records.
    for (const auto& e : u.events)
        b.u8(e.type).u8(e.loaded).u32(e.start).u32(e.end).i32(e.totalLoss).zeros(20);
    b.text(u.corporation).u16(u.carried6).chars(u.direction).f32(u.factor).zeros(996);
    return b.v;
}

std::vector<uint8_t> RM6KEXBlock(int8_t distanceOn, int8_t lossOn, float distance, float loss) {
    Bytes b;
    b.chars("RM6KEX").u8(0).u8(static_cast<uint8_t>(distanceOn)).u8(static_cast<uint8_t>(lossOn));
    b.f32(distance).f32(loss).zeros(1000);
    return b.v;
}

std::vector<uint8_t> RM6KDTBlock(const Rm6Spec& r) {
    Bytes b;
    b.chars(r.id);
    // The texts follow without NULs, so these lengths alone tell where one ends and the next
    // begins.
    for (const auto& t : r.texts) b.halves(static_cast<uint32_t>(t.size()));
    b.u8(0);
    for (const auto& t : r.texts) b.chars(t);
    b.u8(0).u8(r.wavelength).u8(r.pulse).u8(r.range).zeros(4).be32(r.points);
    b.u8(static_cast<uint8_t>(r.step)).u8(0).zeros(4).i32(r.groupIndex);
    // Another value than -100 is written as it is, which lets a test declare a count that
    // disagrees with the events that follow.
    const int8_t count = r.eventCount == -100 ? static_cast<int8_t>(r.events.size()) : r.eventCount;
    b.u8(static_cast<uint8_t>(count));
    for (const auto& e : r.events) {
        b.u8(e.type).u16(e.start);
        for (float v : e.values) b.f32(v);
        b.u16(e.end);
    }
    if (r.tail) b.f32(r.factor).u16(0).i32(r.fiberStart);
    return b.v;
}

std::vector<uint8_t> RM5KDTLayout(const Rm5Spec& r) {
    Bytes b;
    b.u8(0).u8(static_cast<uint8_t>(r.wavelength)).u8(static_cast<uint8_t>(r.pulse));
    b.u8(static_cast<uint8_t>(r.range)).zeros(21).u32(0).i32(r.step).u32(0).i32(r.fiberStart);
    b.u32(0).f32(r.refractive).f32(r.rate).f32(r.rangeKm);
    b.i32(r.samples == -1 ? static_cast<int32_t>(r.values.size()) : r.samples);
    b.u16(static_cast<uint16_t>(r.events.size()));
    // The text fields of all events come before the first numeric record, so the two loops cannot
    // be merged.
    for (const auto& e : r.events)
        for (const auto& f : e.fields) {
            // Cut or padded to exactly 8 bytes: "AB" becomes AB and six NULs.
            std::string field = f.substr(0, 8);
            field.resize(8, '\0');
            b.chars(field);
        }
    for (const auto& e : r.events)
        b.u32(e.start).u32(e.end).u8(e.type).u8(e.loaded).u16(0).f32(e.splice);
    b.zeros(20);
    for (uint16_t v : r.values) b.u16(v);
    return b.v;
}

std::vector<uint8_t> FileWithRM5KDT(const SorSpec& s, const Rm5Spec& r) {
    // The Map is padded so that the block after it starts at 103: its ID
    // "RM5KDT" and NUL fill 103 to 109 and the layout begins at 110.
    std::vector<SorBlock> blocks;
    Bytes rm5;
    rm5.text("RM5KDT").add(RM5KDTLayout(r));
    blocks.push_back({"RM5KDT", rm5.v});
    // Few enough blocks for the Map to end before offset 103.
    for (auto& b : StandardBlocks(s))
        if (b.name != "SupParams") blocks.push_back(b);
    Bytes entries;
    // Sizes can be 0 here, as only the length of the entries matters and a size always takes four
    // bytes.
    for (const auto& blk : blocks) entries.text(blk.name).u16(200).u32(0);
    entries.text("Cksum").u16(200).u32(8);
    // With KeyEvents the entries take 13 + 16 + 16 + 16 + 14 + 12 = 87 bytes, so the Map ends at
    // 99 and gets 4 bytes of padding. SupParams would add 16 and overshoot 103.
    const uint32_t natural = static_cast<uint32_t>(12 + entries.v.size());
    EXPECT_LE(natural, 103u);
    return BuildSor(blocks, true, 103 - natural);
}

std::vector<uint8_t> LnkParamsBlock(int landmarks) {
    Bytes b;
    b.text("LnkParams").u16(static_cast<uint16_t>(landmarks));
    // A landmark takes 35 bytes; its number counts from 0 and its location grows by 100 each time.
    for (int i = 0; i < landmarks; ++i) {
        b.u16(static_cast<uint16_t>(i)).chars("OT").i32(100 * i).u16(0).i32(0).i32(0).u16(0);
        b.i32(0).i32(0).chars("mt").u16(0).text("lm");
    }
    return b.v;
}

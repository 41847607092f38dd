// Damaged SOR files: each fails the block it is in (with the message, and the
// reading goes on) or the whole read, and nothing is ever read outside the
// file or written outside a table. These tests also run under AddressSanitizer
// and UndefinedBehaviorSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>

#include "appstate/verdanex.h"
#include "sorfixtures.h"

namespace {

// Position of the size field of a Map entry, found by its name.
size_t MapSizeField(const std::vector<uint8_t>& f, const std::string& name) {
    // The NUL is part of the key, so a name that merely begins with this one does not match. The
    // search starts at 12, past the Map's own header (4 bytes of ID, 2 of version, 4 of size, 2 of
    // count), and meets the Map's entry before the block itself. The size follows the name and a
    // 2-byte version: for DataPts it is 8 + 2 = 10 bytes into the entry. The name must be in the
    // Map, or the position returned lies past the end of the file.
    const std::string key = name + std::string(1, '\0');
    const auto it = std::search(f.begin() + 12, f.end(), key.begin(), key.end());
    return static_cast<size_t>(it - f.begin()) + key.size() + 2;
}

// Low byte first, as SOR files store numbers: 1000 is written as E8 03 00 00. The four bytes must
// already exist, since the vector is not grown.
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t Get32(const std::vector<uint8_t>& f, size_t at) {
    // The top byte is made unsigned before its shift: as a plain int, a byte of 0x80 or more
    // shifted by 24 would not fit.
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
}

std::vector<SorEventSpec> Events(int n) {
    std::vector<SorEventSpec> e(static_cast<size_t>(n));
    // Times of 1000, 2000, 3000 and so on make the distances multiples of the first, which the
    // check on cut event records relies on.
    for (int i = 0; i < n; ++i) e[i].time = 1000u * (i + 1);
    return e;
}

// A file with every kind of block the reader knows, and one it does not.
std::vector<uint8_t> FullFile() {
    SorSpec s;
    s.events = Events(3);
    auto blocks = StandardBlocks(s);
    // Position 3 is where KeyEvents stands in the standard blocks, after FxdParams, so the
    // landmarks go in just ahead of the events.
    blocks.insert(blocks.begin() + 3, {"LnkParams", LnkParamsBlock(2)});
    UsrSpec u;
    u.events = {{1, 1, 10, 20, 30}, {2, 2, 40, 50, 60}, {3, 3, 70, 80, 90}};
    blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
    blocks.push_back({"RM6KEX", RM6KEXBlock(1, 1, 2.5f, 0.5f)});
    Rm6Spec r;
    r.texts = {"EN", "f", "c", "o", "id", "3", "", "a", "b", "E->O", "x", ""};
    r.events.resize(2);
    blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
    Bytes other;
    other.text("Other").zeros(9);
    blocks.push_back({"Other", other.v});
    return BuildSor(blocks);
}

class SorDamagedTest : public SorTest {
protected:
    // Reads bytes straight from memory under a made-up name, with no file written, which keeps the
    // thousands of reads in the later tests quick. It gives 1 or 0 as ReadSor does for a path.
    int ReadImage(const std::vector<uint8_t>& bytes) {
        const SorRead read =
            sor.ReadSor({SorLoad::Loaded, bytes}, "damaged.sor", Slot(), SorReadMode::View);
        // The read only returns its messages; they have to be shown before the fixture's message
        // counter can see them.
        ShowSorMessages(read.messages);
        return read.Ok() ? 1 : 0;
    }
    // What must hold after any read, good or bad.
    void ExpectSlotWithinItsTables() {
        const TraceSlot& s = Slot();
        EXPECT_GE(s.nPointCount, 0);
        EXPECT_LE(s.nPointCount, TRACE_MAX_SAMPLES);
        // The three counts are checked apart because each is a separate field of the slot, and one
        // could be left too large while the others are right.
        for (int n : {s.nEventCount, s.nShownEventCount, s.nOrigEventCount}) {
            EXPECT_GE(n, 0);
            EXPECT_LE(n, TRACE_MAX_EVENTS);
        }
    }
};

// One damaged file and what its reading must give: result is 1 when the file opens and 0 when it
// is refused, whatever the number of messages. The text in what is also the key of the sets after
// the table, so a case renamed here must be renamed there, or the wrong message is expected.
struct DamagedCase {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    int result;
    size_t messages;
    std::function<void(const TraceSlot&)> check = nullptr;
};

SorSpec WithPoints(size_t n) {
    SorSpec s;
    s.points.assign(n, 60000);
    return s;
}

}  // namespace

TEST_F(SorDamagedTest, TableOfDamagedFiles) {
    const std::vector<DamagedCase> cases = {
        {"empty file", [] { return std::vector<uint8_t>(); }, 0, 1},
        {"Map header cut", [] { return std::vector<uint8_t>{'M', 'a', 'p', 0, 200, 0, 30}; }, 0, 1},
        {"Map entry name without NUL",
         [] {
             Bytes b;
             // The Map promises 40 bytes and two entries, but the file stops inside the first
             // name, so a search for its NUL would run off the end.
             b.text("Map").u16(200).u32(40).u16(2).chars("GenPar");
             return b.v;
         },
         0, 1},
        {"Map says no blocks",
         [] {
             Bytes b;
             // A size of 12 is just the header, so the size and the file agree and the count of 0
             // is what must be refused.
             b.text("Map").u16(200).u32(12).u16(0);
             return b.v;
         },
         0, 1},
        {"Map of 65 entries",
         [] {
             // Filled up to 63 blocks; BuildSor adds the Cksum block and the Map's own entry,
             // which makes 65.
             std::vector<SorBlock> blocks = StandardBlocks(SorSpec());
             while (blocks.size() < 63) blocks.push_back({"Pad", Bytes().text("Pad").v});
             return BuildSor(blocks);
         },
         0, 1},
        // A save lists the Map, its six blocks and these: 65 entries.
        {"58 blocks a save keeps as read",
         [] {
             std::vector<SorBlock> blocks = {StandardBlocks(SorSpec())[2],
                                             StandardBlocks(SorSpec())[4]};
             while (blocks.size() < 60) blocks.push_back({"Pad", Bytes().text("Pad").v});
             // Built without a Cksum block, this file's own Map has 61 entries, fewer than the
             // case above. It is the list a later save would need that is too long.
             return BuildSor(blocks, false);
         },
         0, 1},
        {"Map entries past the Map's size",
         [] {
             auto f = BuildSor(StandardBlocks(SorSpec()));
             // The Map's size is at byte 6, after its ID and version. One byte less leaves the
             // last entry ending just outside the Map.
             Put32(f, 6, Get32(f, 6) - 1);
             return f;
         },
         0, 1},
        {"block size past the end of the file",
         [] {
             auto f = BuildSor(StandardBlocks(SorSpec()));
             const size_t at = MapSizeField(f, "DataPts");
             // The Cksum block after DataPts is far shorter than 1000 bytes, so the larger size
             // runs past the file and not just into the next block.
             Put32(f, at, Get32(f, at) + 1000);
             return f;
         },
         0, 1},
        {"block size of 4 GB",
         [] {
             auto f = BuildSor(StandardBlocks(SorSpec()));
             // Added to a block's start in 32 bits this size would wrap: a block at 200 would seem
             // to end at 199, inside the file. The bound has to be checked without that sum.
             Put32(f, MapSizeField(f, "GenParams"), 0xFFFFFFFF);
             return f;
         },
         0, 1},
        {"more than 200 events",
         [] {
             SorSpec s;
             // One event too many costs the event table alone: the trace still opens, with no
             // events instead of the first 200.
             s.events = Events(201);
             return BuildSor(StandardBlocks(s));
         },
         1, 1,
         [](const TraceSlot& s) {
             EXPECT_EQ(s.nEventCount, 0);
             EXPECT_EQ(s.bHasEvents, 0);
         }},
        {"exactly 200 events",
         [] {
             SorSpec s;
             // The limit itself is accepted without a message, so the check must be for more than
             // 200, not for 200 or more.
             s.events = Events(200);
             return BuildSor(StandardBlocks(s));
         },
         1, 0, [](const TraceSlot& s) { EXPECT_EQ(s.nEventCount, 200); }},
        {"more than 65,535 points", [] { return BuildSor(StandardBlocks(WithPoints(65536))); }, 0,
         1},
        {"exactly 65,535 points", [] { return BuildSor(StandardBlocks(WithPoints(65535))); }, 1, 0,
         [](const TraceSlot& s) { EXPECT_EQ(s.nPointCount, 65535); }},
        {"joined traces past 65,535 points",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             Bytes d;
             d.text("DataPts").u32(65536).u16(2);
             // Neither trace is too long by itself: 65,535 samples (131,070 zero bytes) and then 1
             // sample. It is their sum, 65,536, that no longer fits a slot.
             d.u32(65535).u16(1000).zeros(2 * 65535).u32(1).u16(1000).u16(0);
             blocks.back() = {"DataPts", d.v};
             return BuildSor(blocks);
         },
         0, 1},
        {"joined traces whose total is not their sum",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             Bytes d;
             // The header claims 9 samples while the two traces hold 1 each. The samples really
             // present count, so the slot gets 2 points.
             d.text("DataPts").u32(9).u16(2).u32(1).u16(1000).u16(0).u32(1).u16(1000).u16(0);
             blocks.back() = {"DataPts", d.v};
             return BuildSor(blocks);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.nPointCount, 2); }},
        // A count past 65,535 that runs past the block is no sample, as any
        // count past the block: the file is not too large.
        {"one trace counting past 65,535 in a block of 100 samples",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             Bytes d;
             // The 200 zero bytes are 100 samples of 2 bytes, and that is what the trace keeps,
             // whatever its count of 70,000 says.
             d.text("DataPts").u32(100).u16(1).u32(70000).u16(1000).zeros(200);
             blocks.back() = {"DataPts", d.v};
             return BuildSor(blocks);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.nPointCount, 100); }},
        // A trace header cut by the block's end gives no trace: the file
        // cannot be opened, and nothing of it is shown.
        {"one trace header cut by the block's end",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             // The block ends after the trace's 4-byte count, before its 2-byte scale factor.
             blocks.back() = {"DataPts", Bytes().text("DataPts").u32(100).u16(1).u32(100).v};
             return BuildSor(blocks);
         },
         0, 1, [](const TraceSlot& s) { EXPECT_TRUE(s.strFileName.empty()); }},
        {"first of two trace headers cut by the block's end",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             // Here just 2 of the count's 4 bytes are present, and the second trace is missing
             // altogether.
             blocks.back() = {"DataPts", Bytes().text("DataPts").u32(100).u16(2).u16(100).v};
             return BuildSor(blocks);
         },
         0, 1, [](const TraceSlot& s) { EXPECT_TRUE(s.strFileName.empty()); }},
        {"more than 10 data traces",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             Bytes d;
             d.text("DataPts").u32(0).u16(11);
             // The traces are empty, so the refusal cannot come from the limit on points.
             for (int i = 0; i < 11; ++i) d.u32(0).u16(1000);
             blocks.back() = {"DataPts", d.v};
             return BuildSor(blocks);
         },
         0, 1},
        {"scale factor 0",
         [] {
             SorSpec s;
             s.scale = 0;
             return BuildSor(StandardBlocks(s));
         },
         0, 1},
        {"data spacing 0",
         [] {
             SorSpec s;
             s.spacing = 0;
             return BuildSor(StandardBlocks(s));
         },
         0, 1},
        {"data spacing giving a rate of 0",
         [] {
             SorSpec s;
             // A spacing that is not 0 can still give a rate of 0 when it is large enough, so the
             // rate has to be checked after it is worked out, besides the spacing itself.
             s.spacing = 50000001;
             return BuildSor(StandardBlocks(s));
         },
         0, 1},
        {"group index 0",
         [] {
             SorSpec s;
             // Distance is light's travel time divided by this index, so 0 cannot be used.
             s.groupIndex = 0;
             return BuildSor(StandardBlocks(s));
         },
         0, 1},
        {"negative group index",
         [] {
             SorSpec s;
             // This is an ordinary index, 1.46750 times 100,000, with its sign turned: a test for
             // 0 alone would let it through and give negative distances.
             s.groupIndex = -146750;
             return BuildSor(StandardBlocks(s));
         },
         0, 1},
        {"sample step 0",
         [] {
             UsrSpec u;
             // A bad step refuses the whole file, though it comes from an optional block: without
             // a usable step the samples have no distance.
             u.step = 0;
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
             return BuildSor(blocks);
         },
         0, 1},
        {"negative sample step",
         [] {
             Rm6Spec r;
             // The same rule by another way in: RM6KDT carries a step too, and here it is below 0
             // instead of 0.
             r.step = -2;
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
             return BuildSor(blocks);
         },
         0, 1},
        {"no pulse width",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             // Byte 26 follows the 10 bytes of the block's ID and 16 bytes of date, units,
             // wavelength and offsets.
             blocks[2].bytes[26] = 0;  // count of pulse widths
             return BuildSor(blocks);
         },
         0, 1},
        {"more than 20 pulse widths",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             blocks[2].bytes[26] = 21;
             return BuildSor(blocks);
         },
         0, 1},
        {"wavelength index with no refractive index",
         [] {
             Rm5Spec r;
             // The wavelength is spoiled in both places that give one, the RM5KDT block and the
             // general parameters, so neither leads to a refractive index.
             r.wavelength = 'x';
             SorSpec s;
             s.withKeyEvents = false;
             s.wavelength = 1490;
             return FileWithRM5KDT(s, r);
         },
         0, 1},
        {"no FxdParams",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             // FxdParams is third in the standard blocks. Without it or DataPts there is no trace
             // to show, so both cases are refused, while a lost event table is not.
             blocks.erase(blocks.begin() + 2);
             return BuildSor(blocks);
         },
         0, 1},
        {"no DataPts",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             blocks.pop_back();
             return BuildSor(blocks);
         },
         0, 1},
        {"text with no NUL up to the end of the file",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             // A second GenParams block stands last, with no Cksum behind it, so its text meets
             // the end of the file and not another block's bytes. The cable ID of the first, C1,
             // must survive the failure of this one.
             Bytes g;
             g.text("GenParams").chars("EN").chars("a cable id that never ends");
             blocks.push_back({"GenParams", g.v});
             return BuildSor(blocks, false);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.Info.strCableId, "C1"); }},
        // Its last sample would be the Cksum block's ID: the trace ends with
        // the block, and the note says its counts disagree.
        {"block running past its size",
         [] {
             auto f = BuildSor(StandardBlocks(SorSpec()));
             const size_t at = MapSizeField(f, "DataPts");
             // Two bytes less is one sample less, 99 of the 100.
             Put32(f, at, Get32(f, at) - 2);
             return f;
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.nPointCount, 99); }},
        // The events wholly inside the block are read, no byte past it.
        {"event records cut by the end of the file",
         [] {
             SorSpec s;
             s.events = Events(5);
             auto blocks = StandardBlocks(s);
             auto key = blocks[3].bytes;
             // Of the fifth 43-byte record 20 bytes are left, so four records are whole. The block
             // is then moved to the end, without a Cksum block, so that the cut is the end of the
             // file too.
             key.resize(key.size() - 22 - 43 + 20);  // trailer and most of a record gone
             blocks.erase(blocks.begin() + 3);
             blocks.push_back({"KeyEvents", key});
             return BuildSor(blocks, false);
         },
         1, 2,
         [](const TraceSlot& s) {
             EXPECT_EQ(s.bHasEvents, 1);
             EXPECT_EQ(s.nEventCount, 4);
             // The fourth event's time is 4000 against 1000 for the first, so its distance must be
             // four times as large. This shows that the last whole record was read properly.
             EXPECT_DOUBLE_EQ(s.Events[3].dDistance, s.Events[0].dDistance * 4);
         }},
        {"more than 20 landmarks",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"LnkParams", LnkParamsBlock(21)});
             return BuildSor(blocks);
         },
         1, 1},
        {"more than 200 own event records",
         [] {
             UsrSpec u;
             // One record too many fails this block and no other. The corporation is checked to be
             // empty, so that a block given up on leaves no text behind in the slot.
             u.events.resize(201);
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
             return BuildSor(blocks);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.Info.strCorporation, ""); }},
        {"RM6KDT text longer than the file",
         [] {
             // The step is checked afterwards because the file still opens: a block that fails on
             // a text length must leave a step of 1 in force.
             Rm6Spec r;
             auto block = RM6KDTBlock(r);
             block[6 + 4 * 10 + 2] = 0x7F;  // L10's high half: about 8 GB
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"RM6KDT", block});
             return BuildSor(blocks);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.Params.nSampleStep, 1); }},
        {"RM6KDT point count past a slot",
         [] {
             Rm6Spec r;
             // The same count in DataPts refuses the file. Here it costs the block alone, since
             // the samples come from DataPts.
             r.points = 65536;
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
             return BuildSor(blocks);
         },
         1, 1},
        {"RM6KDT wavelength index past the table",
         [] {
             Rm6Spec r;
             // The table's indexes run from 0 to 2, so 3 is the first that would read past it.
             r.wavelength = 3;
             auto blocks = StandardBlocks(SorSpec());
             blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
             return BuildSor(blocks);
         },
         1, 1},
        {"RM6KEX offset that is no number",
         [] {
             auto blocks = StandardBlocks(SorSpec());
             // A NaN compares false with both ends of a range, so a test for too small or too
             // large would let it pass. The block also asks for the offset to be on, yet it must
             // stay off.
             blocks.push_back({"RM6KEX", RM6KEXBlock(1, 1, std::nanf(""), 0.0f)});
             return BuildSor(blocks);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.bDistanceOffsetOn, 0); }},
        {"RM5KDT with more than 65,535 samples",
         [] {
             Rm5Spec r;
             r.samples = 65536;
             SorSpec s;
             s.withKeyEvents = false;
             return FileWithRM5KDT(s, r);
         },
         1, 1},
        {"RM5KDT with a negative sample count",
         [] {
             Rm5Spec r;
             // Taken as unsigned, -5 would be 4,294,967,291; taken as signed, it passes a test for
             // more than 65,535. The count needs a lower bound as well.
             r.samples = -5;
             SorSpec s;
             s.withKeyEvents = false;
             return FileWithRM5KDT(s, r);
         },
         1, 1},
        {"RM5KDT with more than 200 events",
         [] {
             Rm5Spec r;
             r.events.resize(201);
             SorSpec s;
             s.withKeyEvents = false;
             // The fibre start must remain 0, so the block is not left half taken over when its
             // event count is refused.
             return FileWithRM5KDT(s, r);
         },
         1, 1, [](const TraceSlot& s) { EXPECT_EQ(s.Params.nFiberStart, 0); }},
        {"RM5KDT samples past the end of the file",
         [] {
             Rm5Spec r;
             // 60,000 is within the limit on samples, so it is the length of the data and not the
             // count that must stop the read.
             r.samples = 60000;
             SorSpec s;
             s.withKeyEvents = false;
             return FileWithRM5KDT(s, r);
         },
         1, 1},
        {"file longer than the image",
         [] {
             auto f = BuildSor(StandardBlocks(SorSpec()));
             // The file is sound up to its padding of zeros; it is refused for being one byte
             // longer than the read buffer.
             f.resize(SOR_READ_BUFFER_SIZE + 1);
             return f;
         },
         0, 1},
    };
    // Files beyond what the program holds say so; every other refusal is the
    // usual one.
    const std::set<std::string> tooLarge = {"more than 65,535 points",
                                            "joined traces past 65,535 points",
                                            "file longer than the image"};
    const std::set<std::string> eventsUnread = {"more than 200 events"};
    const std::set<std::string> eventsCut = {"event records cut by the end of the file"};
    const std::set<std::string> countsDisagree = {
        "block running past its size", "joined traces whose total is not their sum",
        "one trace counting past 65,535 in a block of 100 samples"};
    for (const auto& c : cases) {
        // The test framework prepares the fixture once for the whole table, so it is prepared
        // again here, or a case could pass on values the case before left in the slot.
        SetUp();
        messages.Clear();
        // The cases go through a real file, so loading is tested too: the file longer than the
        // buffer depends on it.
        const std::string path = Save("damaged.sor", c.make());
        EXPECT_EQ(ReadSor(path), c.result) << c.what;
        EXPECT_EQ(messages.Count(), c.messages) << c.what;
        // A file whose event table cannot be read opens without events and
        // says so; every message ends with the file's path.
        std::string expected = tooLarge.count(c.what) ? kTooLarge : kCannotOpen;
        if (eventsUnread.count(c.what)) expected = kEventsUnreadable;
        if (countsDisagree.count(c.what)) expected = kCountsDisagree;
        // As many copies as messages came: their number was checked above, and this comparison is
        // about the wording. A case without messages compares two empty lists.
        std::vector<std::string> texts(messages.Texts().size(), expected + " " + path);
        // One whose table counts more events than it holds shows those it
        // holds, and says both.
        if (eventsCut.count(c.what)) texts = {kCannotOpen + " " + path, kEventsCut + " " + path};
        EXPECT_EQ(messages.Texts(), texts) << c.what;
        ExpectSlotWithinItsTables();
        if (c.check) c.check(Slot());
    }
}

TEST_F(SorDamagedTest, FileCutAnywhereIsRefusedWithOneMessage) {
    const auto full = FullFile();
    // The uncut file must open without a message first; otherwise the refusals below would prove
    // nothing about the cuts.
    ASSERT_EQ(ReadImage(full), 1);
    ASSERT_EQ(messages.Count(), 0u);
    for (size_t len = 0; len < full.size(); ++len) {
        messages.Clear();
        // The cut is copied into a vector of exactly len bytes, so AddressSanitizer notices a read
        // one byte past it. A shorter length over the full file would hide that.
        const std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(len));
        // Even the loss of the last byte is refused, because the sizes in the Map then add up to
        // more than the file.
        ASSERT_EQ(ReadImage(cut), 0) << len;
        ASSERT_EQ(messages.Count(), 1u) << len;
        ExpectSlotWithinItsTables();
    }
}

TEST_F(SorDamagedTest, RandomlyDamagedFilesNeverEscapeTheirTables) {
    // The seed is fixed and the draws are reduced with %, not by a library distribution, so the
    // same 3000 files are made on each run and platform.
    std::mt19937 rng(20240611);
    SorSpec s;
    s.withKeyEvents = false;
    Rm5Spec r5;
    r5.events.resize(2);
    // The second base brings in the RM5KDT block, which FullFile does not hold.
    const std::vector<std::vector<uint8_t>> bases = {FullFile(), FileWithRM5KDT(s, r5)};
    for (const auto& base : bases) {
        for (int n = 0; n < 1500; ++n) {
            auto f = base;
            const int changes = 1 + static_cast<int>(rng() % 8);
            for (int k = 0; k < changes; ++k) {
                const size_t at = rng() % f.size();
                // A random byte, one flipped bit, or an extreme value. The extremes matter most in
                // counts and sizes, where 0xFF gives huge or negative numbers that random bytes
                // seldom hit.
                switch (rng() % 3) {
                    case 0:
                        f[at] = static_cast<uint8_t>(rng());
                        break;
                    case 1:
                        f[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                        break;
                    default:
                        f[at] = (rng() % 2) ? 0xFF : 0x00;
                }
            }
            messages.Clear();
            const int result = ReadImage(f);
            // Both outcomes are allowed: damage to a sample or a text can leave a file that still
            // opens.
            ASSERT_TRUE(result == 0 || result == 1);
            ExpectSlotWithinItsTables();
            // An opened file's values are used later without another check, as an index, a
            // distance or a step, so they must be usable as soon as the read accepts it.
            if (result == 1) {
                const TraceSlot& slot = Slot();
                EXPECT_LT(slot.Params.byWavelength, TRACE_WAVELENGTH_COUNT);
                EXPECT_TRUE(std::isfinite(slot.dTraceLength));
                EXPECT_TRUE(std::isfinite(slot.fSamplingRate));
                EXPECT_GE(slot.Params.nSampleStep, 1);
            }
        }
    }
}

// Every command the program sends, against replies that the link splits:
// the simulator's reply in two pieces, split after its first byte, in the
// middle of its payload and one byte before its end. A pause shorter than
// the program's wait gives the same result as the whole reply. A longer one
// fails a reply of fixed length and takes nothing of it; a reply of no fixed
// length (read until it pauses) is cut where it paused, and so is one whose
// status digits may be missing, right after its answer. Either way, the late
// rest answers no later request: the command asked again gives the whole
// result.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "appstate/verdanex.h"
#include "link/otdrcommand.h"
#include "support/simulatorfixture.h"

namespace {

using Run = std::function<std::string(COTDRCommand&)>;

struct Row {
    const char* name;
    const char* code;      // the faulted request's keyword starts with it
    const char* argument;  // ... and its argument with this
    bool open;             // the reply has no fixed length
    Run run;               // "rc|outputs"; outputs start from fixed values
    const char* model = "SK7710";
    // The reply is an answer character and two status digits, which the
    // read does without where none follow the answer: cut after the answer,
    // it is an answer without status.
    bool statusAfterAnswer = false;
};

template <class Record>
std::string Fields(const Record& rec) {
    std::string text;
    for (int i = 0; i < Record::FIELD_COUNT; ++i) text += rec.Field(i) + ",";
    return text;
}

// "rc|outputs". Each row calls its read in a statement of its own before
// this: as another argument of the same call the outputs could be read
// before the read fills them (the order of arguments is unspecified).
std::string Result(int rc, const std::string& outputs) {
    return std::to_string(rc) + "|" + outputs;
}

std::string Floats(std::initializer_list<float> values) {
    std::string text;
    for (float v : values) text += std::to_string(v) + ",";
    return text;
}

// A read of one text: free (open) or of a fixed number of characters.
Row TextRead(const char* name, const char* code, int (COTDRCommand::*read)(std::string*),
             bool open = true) {
    return {name, code, "", open, [read](COTDRCommand& c) {
                std::string out = "kept";
                const int rc = (c.*read)(&out);
                return Result(rc, out);
            }};
}

Row WithStatusAfterAnswer(Row row) {
    row.statusAfterAnswer = true;
    return row;
}

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// A write whose only result is its success.
Row Write(const char* name, const char* code, std::function<int(COTDRCommand&)> write,
          const char* model = "SK7710") {
    return {name, code, "", false, [write](COTDRCommand& c) { return Result(write(c), ""); },
            model};
}

SamplingParamRecord PlainSampling() {
    return {"0",    "0", "3", "5",    "0", "0030", "2625a", "1",
            "0400", "0", "0", "0000", "",  "",     "",      0.0f};
}

std::string SamplingText(const SamplingParamRecord& r) {
    return r.strMode + r.strWavelength + r.strPulseWidth + r.strDistanceRange + r.strAcqTime +
           r.strRefractiveIndex + r.strNoiseOffset + "," + std::to_string(r.fScatterCoeff);
}

std::vector<Row> Rows() {
    using C = COTDRCommand;
    std::vector<Row> rows = {
        Write("Handshake", "0010", [](C& c) { return c.Handshake(); }),
        Write("Exit", "0020", [](C& c) { return c.Exit(); }),
        TextRead("ReadModelName", "0290", &C::ReadModelName),
        TextRead("ReadSerial", "0110", &C::ReadSerial),
        TextRead("ReadSoftwareVersion", "0120", &C::ReadSoftwareVersion),
        TextRead("ReadHardwareVersion", "0130", &C::ReadHardwareVersion),
        TextRead("ReadDSPVersion", "0140", &C::ReadDSPVersion),
        TextRead("ReadBIOSVersion", "0150", &C::ReadBIOSVersion),
        TextRead("ReadKernelVersion", "0160", &C::ReadKernelVersion),
        TextRead("ReadFPGAVersion", "0170", &C::ReadFPGAVersion),
        TextRead("ReadQTVersion", "0180", &C::ReadQTVersion),
        TextRead("ReadQuorlixVersion", "0190", &C::ReadQuorlixVersion),
        TextRead("ReadFileSystemVersion", "0210", &C::ReadFileSystemVersion),
        {"ReadIPGatewayMask", "0250", "", false,
         [](C& c) {
             std::string out = "kept";
             const int rc = c.ReadIPGatewayMask(&out);
             return Result(rc, out);
         }},
        Write("WriteSerial", "0111", [](C& c) { return c.WriteSerial("SN-1"); }),
        Write("WriteHardwareVersion", "0131", [](C& c) { return c.WriteHardwareVersion("H2"); }),
        Write("WriteFPGAVersion", "0171", [](C& c) { return c.WriteFPGAVersion("F2"); }),
        Write("WriteQuorlixVersion", "0191", [](C& c) { return c.WriteQuorlixVersion("Q2"); }),
        Write("WriteIPGatewayMask", "0260",
              [](C& c) {
                  return c.WriteIPGatewayMask("192.168.001.100192.168.001.001255.255.255.000");
              }),
        {"ReadCPLDVersion", "0200", "", false,
         [](C& c) {
             std::string v[4] = {"k", "k", "k", "k"};
             const int rc = c.ReadCPLDVersion(&v[0], &v[1], &v[2], &v[3]);
             return Result(rc, v[0] + v[1] + v[2] + v[3]);
         }},
        Write("WriteCPLDVersion", "0201",
              [](C& c) { return c.WriteCPLDVersion("C001", "C002", "C003", "C004"); }),
        {"ReadMACAddress", "0300", "", false,
         [](C& c) {
             std::string out = "kept";
             const int rc = c.ReadMACAddress(&out);
             return Result(rc, out);
         }},
        Write("WriteMACAddress", "0310",
              [](C& c) { return c.WriteMACAddress("00:11:22:33:44:55"); }),
        {"ReadSystemParameter", "0230", "", false,
         [](C& c) {
             SystemParamRecord r{"k", "k", "k", "k", "k", "k", "k", "k", "k"};
             const int rc = c.ReadSystemParameter(&r);
             return Result(rc, r.strLanguage + r.strTime + r.strDate + r.strDateFormat);
         }},
        Write("WriteSystemParameter", "0240",
              [](C& c) {
                  return c.WriteSystemParameter(
                      {"1", "0", "08:30:15", "2027-12-31", "0a", "5", "3", "1", "0"});
              }),
        Write(
            "WriteSamplingParameter", "1030",
            [](C& c) { return c.WriteSamplingParameter(PlainSampling()); }, "RM5100"),
        Write("WriteSamplingParameterEx", "1030",
              [](C& c) {
                  SamplingParamRecord r = PlainSampling();
                  r.strPulseWidth = "03";
                  r.strDistanceRange = "05";
                  r.strResolution = "0";
                  return c.WriteSamplingParameterEx(r);
              }),
        // Of no fixed length: its length tells the two families' layouts apart.
        {"ReadSamplingParameter", "1040", "", true,
         [](C& c) {
             SamplingParamRecord r;
             r.strMode = "k";
             const int rc = c.ReadSamplingParameter(&r);
             return Result(rc, SamplingText(r));
         },
         "RM5100"},
        {"ReadSamplingParameterEx", "1040", "", true,
         [](C& c) {
             SamplingParamRecord r;
             r.strMode = "k";
             const int rc = c.ReadSamplingParameterEx(&r);
             return Result(rc, SamplingText(r));
         }},
        Write("StartSamplingEx", "1050", [](C& c) { return c.StartSamplingEx("1"); }),
        Write("StopSampling", "1060", [](C& c) { return c.StopSampling(); }),
        TextRead("SamplingStartOk", "1110", &C::SamplingStartOk, false),
        TextRead("CompletePreSampling", "1130", &C::CompletePreSampling),
        TextRead("CompleteSampling", "1070", &C::CompleteSampling),
        WithStatusAfterAnswer(TextRead("SamplingReadOk", "1120", &C::SamplingReadOk, false)),
        TextRead("ReadEventOk", "1140", &C::ReadEventOk, false),
        {"SamplingReadOkEx", "1120", "", false,
         [](C& c) {
             std::string a = "k", d = "k";
             const int rc = c.SamplingReadOkEx(&a, &d);
             return Result(rc, a + d);
         }},
        {"ReadSamplingPacksumEx", "1080", "", false,
         [](C& c) {
             std::string a = "k", b = "k", p = "k", r = "k";
             float slope = -1;
             const int rc = c.ReadSamplingPacksumEx(&a, &b, &p, &r, &slope);
             return Result(rc, a + b + p + r + Floats({slope}));
         }},
        {"ReadSamplingData", "1090", "", false,
         [](C& c) {
             theApp.m_byCurSlot = 0;
             std::fill_n(g_TraceSamples[0], 2000, -1.0);
             std::string payload = "k";
             const int rc = c.ReadSamplingData("0001", &payload);
             std::string values;
             for (int i = 0; i < 2000; i += 97) values += std::to_string(g_TraceSamples[0][i]);
             return Result(rc, values + payload.substr(0, 4));
         }},
        {"ReadEventPacksum", "1100", "", false,
         [](C& c) {
             std::string a = "k", b = "k";
             const int rc = c.ReadEventPacksum(&a, &b);
             return Result(rc, a + b);
         },
         "RM5100"},
        {"ReadEventPacksumEx", "1100", "", false,
         [](C& c) {
             std::string a = "k", b = "k", s = "k";
             const int rc = c.ReadEventPacksumEx(&a, &b, &s);
             return Result(rc, a + b + s);
         }},
        {"ReadEventData", "1101", "", false,
         [](C& c) {
             uint8_t events[C::EVENT_PACKET_BYTES];
             std::fill(std::begin(events), std::end(events), 0xAA);
             std::string payload = "k";
             int count = -1;
             const int rc = c.ReadEventData("0", events, &payload, &count);
             return Result(
                 rc, std::to_string(count) + std::string(reinterpret_cast<char*>(events), 64));
         }},
        {"ReadDistanceOffset", "1150", "", false,
         [](C& c) {
             std::string e = "k", m = "k";
             float a = -1, b = -1;
             const int rc = c.ReadDistanceOffset(&e, &m, &a, &b);
             return Result(rc, e + m + Floats({a, b}));
         }},
        Write("WriteDistanceOffset", "1160",
              [](C& c) { return c.WriteDistanceOffset(1, 0, 12.5f, 0.25f); }),
        Write("ProductSampling", "1170", [](C& c) { return c.ProductSampling("0", "1", "0"); }),
        TextRead("ReadImagePacksum", "1010", &C::ReadImagePacksum),
        {"ReadImageDataEx", "1020", "", false,
         [](C& c) {
             std::vector<uint8_t> raw(C::IMAGE_PACKET_RAW_BYTES, 0xAA);
             std::string payload = "k";
             int len = -1;
             const int rc = c.ReadImageDataEx("0007", raw.data(), &payload, &len);
             return Result(rc, std::to_string(len) + std::string(raw.begin(), raw.end()));
         }},
        Write("WriteImageData", "1021",
              [](C& c) {
                  const std::vector<uint8_t> data(1024, 7);
                  return c.WriteImageData("0003", data.data(), data.size());
              }),
        {"ReadFilePathSum", "2050", "", false,
         [](C& c) {
             int n = -1;
             const int rc = c.ReadFilePathSum(0, &n);
             return Result(rc, std::to_string(n));
         }},
        {"ReadFilePathContent", "2060", "", true,
         [](C& c) {
             std::string path = "kept";
             const int rc = c.ReadFilePathContent(0, 0, &path);
             return Result(rc, path);
         }},
        Write("SendFilePath", "2070",
              [](C& c) { return c.SendFilePath(0, 0, "/mnt/sdcard/OTDR"); }),
        {"ReadFileSum", "2010", "", false,
         [](C& c) {
             int files = -1, pages = -1;
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileSum(0, &files, &pages);
             return Result(rc, std::to_string(files) + "," + std::to_string(pages));
         }},
        {"ReadFileList", "2020", "", true,
         [](C& c) {
             std::vector<std::string> names;
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileList(0, 0, &names);
             std::string text;
             for (const std::string& n : names) text += n + ",";
             return Result(rc, text);
         }},
        {"ReadFileSize", "2030", "", false,
         [](C& c) {
             long size = -1;
             int blocks = -1;
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileSize(0, "T3000.SOR", &size, &blocks);
             return Result(rc, std::to_string(size) + "," + std::to_string(blocks));
         }},
        {"ReadFileContent", "2040", "", false,
         [](C& c) {
             uint8_t block[C::FILE_BLOCK_BYTES];
             std::fill(std::begin(block), std::end(block), 0xAA);
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileContent(0, "T3000.SOR", 2, block);
             return Result(rc, std::string(std::begin(block), std::end(block)));
         }},
        Write("WriteRespondParameter", "3010",
              [](C& c) {
                  RespondRecord r;
                  for (int i = 0; i < RespondRecord::FIELD_COUNT; ++i) r.Field(i) = "1";
                  for (int i = 35; i <= 40; ++i) r.Field(i) = "0155";
                  for (int i = 41; i <= 43; ++i) r.Field(i) = "0000300";
                  return c.WriteRespondParameter(r);
              }),
        {"ReadRespondParameter", "3020", "", false,
         [](C& c) {
             RespondRecord r;
             for (int i = 0; i < RespondRecord::FIELD_COUNT; ++i) r.Field(i) = "k";
             r.WaveLength = "0";
             r.Range = "7";
             r.PulseWidth = "2";
             const int rc = c.ReadRespondParameter(&r);
             return Result(rc, Fields(r));
         }},
        {"ReadSpliceRespondParameter", "3120", "", false,
         [](C& c) {
             SpliceRespondRecord r;
             for (int i = 0; i < SpliceRespondRecord::FIELD_COUNT; ++i) r.Field(i) = "k";
             r.WaveLength = "1";
             r.Range = "0B";
             r.PulseWidth = "05";
             const int rc = c.ReadSpliceRespondParameter(&r);
             return Result(rc, Fields(r));
         }},
        Write("WriteSpliceRespondParameter", "3110",
              [](C& c) {
                  SpliceRespondRecord r;
                  for (int i = 0; i < SpliceRespondRecord::FIELD_COUNT; ++i) r.Field(i) = "1";
                  r.Range = "0B";
                  r.PulseWidth = "05";
                  for (int i = 53; i <= 60; ++i) r.Field(i) = "0155";
                  for (int i = 61; i <= 65; ++i) r.Field(i) = "0000300";
                  return c.WriteSpliceRespondParameter(r);
              }),
        TextRead("ReadZeroRespondPacksum", "3030MODIfy:RPARameter:ZERO:PACKsum",
                 &C::ReadZeroRespondPacksum),
        Write("WriteZeroRespondPacksum", "3031",
              [](C& c) { return c.WriteZeroRespondPacksum("04"); }),
        {"ReadZeroRespondPackets", "3032", "01", false,
         [](C& c) {
             std::vector<ZeroRespondRecord> table(256);
             for (ZeroRespondRecord& e : table) e.ListNum = "k";
             const int rc = c.ReadZeroRespondPackets(table, 4);
             return Result(rc, Fields(table[70]) + Fields(table[200]));
         }},
        {"ReadZeroRespondParameter", "3030MODIfy:RPARameter:ZERO?", "", false,
         [](C& c) {
             std::vector<ZeroRespondRecord> table(64);
             for (ZeroRespondRecord& e : table) e.ListNum = "k";
             const int rc = c.ReadZeroRespondParameter(table);
             return Result(rc, Fields(table[0]) + Fields(table[63]));
         },
         "RM5100"},
        {"ReadTemperatureRespondParameter", "3040", "", false,
         [](C& c) {
             TempRespondRecord r;
             for (std::string& v : r.Value) v = "k";
             const int rc = c.ReadTemperatureRespondParameter(&r);
             return Result(rc, Fields(r));
         }},
        Write("WriteTemperatureRespondParameter", "3041",
              [](C& c) {
                  TempRespondRecord r;
                  for (int k = 0; k < TempRespondRecord::FIELD_COUNT; ++k)
                      r.Value[k] = std::to_string(10 * (k + 1));
                  return c.WriteTemperatureRespondParameter(r);
              }),
        {"ReadDistance", "3050", "", true,
         [](C& c) {
             std::vector<uint8_t> table(C::DISTANCE_BLOCK_BYTES, 0xAA);
             std::string payload = "k";
             const int rc = c.ReadDistance(&payload, table.data());
             return Result(rc, std::string(table.begin(), table.end()));
         },
         "RM5100"},
        TextRead("ReadDistancePacksum", "3090", &C::ReadDistancePacksum),
        Write("WriteDistancePacksum", "3091", [](C& c) { return c.WriteDistancePacksum("04"); }),
        {"ReadDistanceParameter", "3092", "02", false,
         [](C& c) {
             std::vector<uint8_t> table(2400, 0xAA);
             std::string payload = "k";
             const int rc = c.ReadDistanceParameter(&payload, table, 4);
             return Result(rc, std::string(table.begin(), table.end()));
         }},
        Write("OpenPortReflect", "3060", [](C& c) { return c.OpenPortReflect(); }),
        {"ReadReflectSetup", "3070", "", false,
         [](C& c) {
             int a = -1, b = -1, r = -1;
             const int rc = c.ReadReflectSetup(&a, &b, &r);
             return Result(rc,
                           std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(r));
         }},
        Write("WriteReflectSetup", "3071", [](C& c) { return c.WriteReflectSetup(10, 20, 30); }),
        Write("OpenTestParam", "3080", [](C& c) { return c.OpenTestParam(); }),
        {"ReadColorData", "4010", "", false,
         [](C& c) {
             std::array<std::string, 64> colors;
             colors.fill("k");
             const int rc = c.ReadColorData(&colors);
             return Result(rc, colors[0] + colors[31] + colors[63]);
         }},
        Write("WriteColorData", "4011",
              [](C& c) {
                  std::array<std::string, 64> colors;
                  colors.fill("00ff00");
                  return c.WriteColorData(colors);
              }),
    };
    return rows;
}

// Where a reply is split: after its first byte, in the middle of its payload
// (of the whole reply where it is only an echo), one byte before its end.
enum class Split { First, Middle, BeforeEnd };

size_t SplitPoint(Split split, const std::string& reply) {
    switch (split) {
        case Split::First:
            return 1;
        case Split::BeforeEnd:
            return reply.size() - 1;
        case Split::Middle:
            break;
    }
    // The echo ends at the first '.': keywords hold none.
    const size_t echo = reply.find('.') + 1;
    if (echo == 0 || echo >= reply.size()) return reply.size() / 2;
    return echo + (reply.size() - echo) / 2;
}

class SlowLinkTable : public SimulatorTest, public ::testing::WithParamInterface<Row> {
protected:
    SlowLinkTable() : SimulatorTest(GetParam().model) {}

    std::string RunRow() { return GetParam().run(theApp.m_Command); }

    void SplitNext(Split split, int pauseMs) {
        otdrsim::FaultPlan plan;
        plan.code = GetParam().code;
        plan.argument = GetParam().argument;
        plan.splitAtOf = [split](const std::string& reply) { return SplitPoint(split, reply); };
        plan.splitDelayMs = pauseMs;
        sim.AddFault(plan);
    }
};

TEST_P(SlowLinkTable, SplitRepliesGiveTheWholeResultOrFailTakingNothing) {
    const Row& row = GetParam();
    // A reply of fixed length waits for its rest 5,000 ms; one of no fixed
    // length ends after a pause of 200 ms. On a loaded machine a thread may
    // wait its turn for a second and more: every read that is to give the
    // whole result runs at the real times, with a short pause far inside
    // either wait. A long pause ends seconds after the wait it is to miss, so
    // that a late test thread still finds the rest missing; the read that
    // fails on it has its fixed-length wait shortened (1,000 ms), the only
    // wait of that read. The model reply is read on past a pause within its
    // 2,000 ms time-out, and the distance table until it is a whole table
    // within its 5,000 ms: their long pauses stay well inside these.
    const bool model = std::string_view(row.name) == "ReadModelName";
    const bool readOn = model || std::string_view(row.name) == "ReadDistance";
    const bool shortened = !row.open && !model;
    const int waitMs = row.open ? 200 : ScaledForTests(5000);
    // A reply that may end after its answer character ends there after a
    // pause of 200 ms as well.
    const int shortPauseMs = row.open || row.statusAfterAnswer ? 10 : 40;
    const int longPauseMs = model ? 700 : waitMs + 2000;

    // Without a connection nothing is asked: the outputs as they were.
    const std::string kept = RunRow();
    ASSERT_EQ(kept.substr(0, 2), "0|");
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    theApp.m_Socket.m_nDiscardedBytes = 0;
    const std::string whole = RunRow();
    ASSERT_EQ(whole.substr(0, 2), "1|") << whole.substr(0, 200);
    // The instrument's own whole reply is all this request's: nothing of it
    // counts as sent unasked, which would withdraw a model named from no
    // answer.
    EXPECT_EQ(theApp.m_Socket.m_nDiscardedBytes, 0u);

    for (Split split : {Split::First, Split::Middle, Split::BeforeEnd}) {
        SCOPED_TRACE(static_cast<int>(split));
        SplitNext(split, shortPauseMs);
        EXPECT_EQ(RunRow(), whole);

        SplitNext(split, longPauseMs);
        const unsigned long asked = platform::GetTickCount();
        std::optional<ShortTimeOuts> shortWaits;
        if (shortened) shortWaits.emplace();
        const std::string late = RunRow();
        shortWaits.reset();
        // Within its time-out the model reply, and the distance table, come
        // whole however they are split. Cut in its middle, right after its
        // answer character, the read-ready reply is the answer of an
        // instrument that sends no status.
        if (readOn || (row.statusAfterAnswer && split == Split::Middle)) {
            EXPECT_EQ(late, whole);
        } else if (!row.open || split == Split::First) {
            EXPECT_EQ(late, kept);
        }
        // Once the rest has come (a second after it is due), it answers
        // nothing asked later.
        const unsigned long restCame = asked + static_cast<unsigned long>(longPauseMs) + 1000;
        const unsigned long now = platform::GetTickCount();
        if (now < restCame) std::this_thread::sleep_for(std::chrono::milliseconds(restCame - now));
        EXPECT_EQ(RunRow(), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, SlowLinkTable, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// Every command whose reply has a fixed length (its status digits aside)
// over links that carry replies in pieces of 1, 2, 4, 8 and 33 bytes, with
// every answer character followed by its two status digits (as the
// read-ready poll always sends them): the reply is read whole however its
// pieces fall, its status digits included, so the exchange after it starts
// clean. Its reply is right, nothing of either counts as sent unasked, and a
// model named from no answer stays named. The pieces come 5 ms apart, far
// inside the 200 ms after which an answer without status has ended, even
// where a loaded machine holds up the instrument; a long reply's pieces come
// faster, all within half a second, far inside its wait. A reply of no fixed
// length ends at any such pause, so over many small pieces what it reads
// tells more of the machine's load than of its bytes: the split replies
// above and the slow session below hold those.
class SlowLinkPieces : public SlowLinkTable {};

std::vector<Row> FixedLengthRows() {
    std::vector<Row> rows;
    for (const Row& row : Rows())
        if (!row.open) rows.push_back(row);
    return rows;
}

TEST_P(SlowLinkPieces, StatusDigitsInAnyPieceLeaveTheNextExchangeClean) {
    sim.Update([](otdrsim::InstrumentState& s) { s.answerStatus = "00"; });
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    const std::string model = theApp.m_strModel;
    theApp.m_bModelByFallback = true;
    theApp.m_Socket.m_nDiscardedBytes = 0;
    const std::string whole = RunRow();
    ASSERT_EQ(whole.substr(0, 2), "1|") << whole.substr(0, 200);
    for (size_t piece : {1u, 2u, 4u, 8u, 33u}) {
        SCOPED_TRACE(piece);
        sim.SetSlowLink({piece, 5, 500});
        EXPECT_EQ(RunRow(), whole);
        sim.SetSlowLink({});
        EXPECT_EQ(RunRow(), whole);
        EXPECT_EQ(theApp.m_Socket.m_nDiscardedBytes, 0u);
        theApp.WithdrawUnansweredModel();
        EXPECT_TRUE(theApp.m_bModelByFallback);
        EXPECT_EQ(theApp.m_strModel, model);
    }
    theApp.m_bModelByFallback = false;
}

INSTANTIATE_TEST_SUITE_P(EveryFixedLengthCommand, SlowLinkPieces,
                         ::testing::ValuesIn(FixedLengthRows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

// Connect names the model from its reply however it is split: in two pieces
// 50 ms apart, at the real time scale, the whole name.
TEST_F(SimulatorTest, ModelReplyInTwoPiecesNamesTheModel) {
    platform::SetTimeScaleForTests(1.0);
    for (size_t at : {3u, 17u, 20u}) {
        SCOPED_TRACE(at);
        otdrsim::FaultPlan split;
        split.code = "0290";
        split.splitAt = at;
        split.splitDelayMs = 50;
        sim.AddFault(split);
        theApp.m_strModel.clear();
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
        EXPECT_EQ(theApp.m_strModel, "SK7710");
        theApp.m_Socket.StopComm();
    }
    theApp.m_strModel.clear();
}

// A slow link played for the whole session: every reply in pieces of 7
// bytes, 5 ms apart; the session reads as over a fast one. The pause stays
// far inside the 200 ms after which a reply of no fixed length has ended,
// even where a loaded machine holds up the instrument between two pieces.
TEST_F(SimulatorTest, SessionOverASlowLinkReadsAsOverAFastOne) {
    platform::SetTimeScaleForTests(1.0);
    PlaySlowLink(7, 5);
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    EXPECT_EQ(theApp.m_strModel, "SK7710");
    COTDRCommand& command = theApp.m_Command;
    EXPECT_EQ(command.Handshake(), 1);
    SamplingParamRecord rec;
    ASSERT_EQ(command.ReadSamplingParameterEx(&rec), 1);
    EXPECT_EQ(rec.strPulseWidth, "03");
    std::string serial;
    ASSERT_EQ(command.ReadSerial(&serial), 1);
    EXPECT_EQ(serial, sim.State().serial);
    theApp.m_strModel.clear();
}

}  // namespace

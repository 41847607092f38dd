// Every reader takes a reply only when the whole of it is what its layout
// says: a NUL inside it, a letter in a number field, another packet's, row's
// or block's reply and a close in its middle each fail the read and leave
// the caller's values as they were. The model is named only from a whole
// known name, and after a time-out no late reply passes for a later one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "appstate/verdanex.h"
#include "core/models.h"
#include "link/otdrcommand.h"
#include "support/simulatorfixture.h"

namespace {

using C = COTDRCommand;
using Run = std::function<std::string(C&)>;

// "rc|outputs". Each row calls its read in a statement of its own before
// this: as another argument of the same call the outputs could be read
// before the read fills them (the order of arguments is unspecified).
std::string Result(int rc, const std::string& outputs) {
    return std::to_string(rc) + "|" + outputs;
}

template <class Record>
std::string Fields(const Record& rec) {
    std::string text;
    for (int i = 0; i < Record::FIELD_COUNT; ++i) text += rec.Field(i) + ",";
    return text;
}

std::string Numbers(std::initializer_list<long long> values) {
    std::string text;
    for (long long v : values) text += std::to_string(v) + ",";
    return text;
}

std::string SamplingText(const SamplingParamRecord& r) {
    return r.strMode + r.strWavelength + r.strPulseWidth + r.strDistanceRange + r.strSmoothing +
           r.strAcqTime + r.strRefractiveIndex + r.strSamplingFields + r.strNoiseOffset + "," +
           std::to_string(r.fScatterCoeff);
}

struct Reader {
    const char* name;
    std::string request;  // the faulted request, as the program sends it
    Run run;              // "rc|outputs"; the outputs start from fixed values
    // Where a number field has a digit (counted in the payload after the
    // echo) and the letter put there: one for each kind of number field.
    std::vector<std::pair<size_t, char>> letters = {};
    // The request of another packet, row or block, whose reply must not
    // answer this one; empty where the request carries no such number.
    std::string other = {};
    // The reply is text of fixed length, so a NUL in the middle of its
    // payload cuts its fields (binary payloads may hold any byte).
    bool text = true;
    const char* model = "SK7710";
    // Where a code field, a time or a bounded number starts (in the payload)
    // and a value put there that is none of its list's (a letter, a digit
    // outside the list, seconds or minutes past 59, a contrast past 100 %).
    std::vector<std::pair<size_t, std::string>> unlisted = {};
    // The same for the last value each bound still holds (hour 23, minute
    // and second 59): a reply holding it is read.
    std::vector<std::pair<size_t, std::string>> bounds = {};
};

void PrintTo(const Reader& r, std::ostream* os) {
    *os << r.name;
}

std::vector<Reader> Readers() {
    std::vector<Reader> rows = {
        {"ReadSerial",
         "0110RIDN?",
         [](C& c) {
             std::string s = "kept";
             const int rc = c.ReadSerial(&s);
             return Result(rc, s);
         },
         {},
         {},
         false},
        {"ReadIPGatewayMask",
         "0250RIPAddr?",
         [](C& c) {
             std::string s = "kept";
             const int rc = c.ReadIPGatewayMask(&s);
             return Result(rc, s);
         },
         {{5, 'x'}}},
        {"ReadSystemParameter",
         "0230SYSTem:RPARameter?",
         [](C& c) {
             SystemParamRecord r{"k", "k", "k", "k", "k", "k", "k", "k", "k"};
             const int rc = c.ReadSystemParameter(&r);
             return Result(rc, r.strLanguage + r.strTime + r.strDate + r.strContrast);
         },
         {{3, 'x'}, {20, 'g'}},
         {},
         true,
         "SK7710",
         // language, unit, hours, minutes, seconds, contrast, auto-off,
         // standby, interface style, date format
         {{0, "z"},
          {0, "2"},
          {1, "z"},
          {1, "3"},
          {2, "24"},
          {5, "60"},
          {8, "60"},
          {20, "65"},
          {20, "ff"},
          {22, "z"},
          {22, "6"},
          {23, "z"},
          {23, "2"},
          {24, "z"},
          {24, "4"},
          {25, "z"},
          {25, "3"}},
         {{2, "23"}, {5, "59"}, {8, "59"}}},
        {"ReadCPLDVersion", "0200RCVEr?",
         [](C& c) {
             std::string parts[4] = {"k", "k", "k", "k"};
             const int rc = c.ReadCPLDVersion(&parts[0], &parts[1], &parts[2], &parts[3]);
             return Result(rc, parts[0] + "|" + parts[1] + "|" + parts[2] + "|" + parts[3]);
         }},
        {"ReadSamplingParameter",
         "1040CURRent:SAMPling:RPARameter?",
         [](C& c) {
             SamplingParamRecord r;
             r.strMode = "k";
             const int rc = c.ReadSamplingParameter(&r);
             return Result(rc, SamplingText(r));
         },
         {{2, 'g'}, {5, 'z'}},
         {},
         true,
         "RM5100",
         // mode, wavelength, pulse width, range, smoothing, seconds of the
         // acquisition time, resolution
         {{0, "z"},
          {0, "2"},
          {1, "z"},
          {1, "2"},
          {2, "z"},
          {2, "C"},
          {3, "G"},
          {4, "z"},
          {4, "4"},
          {7, "60"},
          {25, "z"},
          {25, "9"}},
         {{7, "59"}}},
        {"ReadSamplingParameterEx",
         "1040CURRent:SAMPling:RPARameter?",
         [](C& c) {
             SamplingParamRecord r;
             r.strMode = "k";
             const int rc = c.ReadSamplingParameterEx(&r);
             return Result(rc, SamplingText(r));
         },
         {{3, 'z'}, {7, 'z'}, {12, 'z'}},
         {},
         true,
         "SK7710",
         {{0, "z"},
          {0, "2"},
          {1, "z"},
          {1, "3"},
          {2, "0G"},
          {2, "11"},
          {4, "0G"},
          {4, "14"},
          {6, "z"},
          {6, "4"},
          {9, "60"},
          {27, "z"},
          {27, "9"}},
         {{9, "59"}}},
        {"ReadSamplingPacksumEx",
         "1080CURRent:SAMPling:DATAs:PACKsum?",
         [](C& c) {
             std::string a = "k", b = "k", p = "k", r = "k";
             float slope = -1;
             const int rc = c.ReadSamplingPacksumEx(&a, &b, &p, &r, &slope);
             return Result(rc, a + b + p + r + std::to_string(slope));
         },
         {{1, 'g'}, {13, 'g'}}},
        {"ReadEventPacksumEx",
         "1100CURRent:SAMPling:EVENts:PACKsum?",
         [](C& c) {
             std::string a = "k", b = "k", s = "k";
             const int rc = c.ReadEventPacksumEx(&a, &b, &s);
             return Result(rc, a + b + s);
         },
         {{1, 'g'}, {6, 'g'}}},
        {"ReadImageDataEx",
         "1020SCREen:IMAGe:BMP:DATAs?0007",
         [](C& c) {
             std::vector<uint8_t> raw(C::IMAGE_PACKET_RAW_BYTES, 0xAA);
             std::string payload = "k";
             int len = -1;
             const int rc = c.ReadImageDataEx("0007", raw.data(), &payload, &len);
             return Result(rc, std::to_string(len) + std::string(raw.begin(), raw.end()));
         },
         {{5, 'g'}},
         "1020SCREen:IMAGe:BMP:DATAs?0008",
         false},
        {"ReadZeroRespondPackets",
         "3032MODIfy:RPARameter:ZERO?01",
         [](C& c) {
             std::vector<ZeroRespondRecord> table(256);
             for (ZeroRespondRecord& e : table) e.ListNum = "k";
             const int rc = c.ReadZeroRespondPackets(table, 4);
             return Result(rc, Fields(table[0]) + Fields(table[70]) + Fields(table[200]));
         },
         {{4, 'g'}, {300, 'z'}},
         "3032MODIfy:RPARameter:ZERO?02"},
        {"ReadZeroRespondParameter",
         "3030MODIfy:RPARameter:ZERO?",
         [](C& c) {
             std::vector<ZeroRespondRecord> table(64);
             for (ZeroRespondRecord& e : table) e.ListNum = "k";
             const int rc = c.ReadZeroRespondParameter(table);
             return Result(rc, Fields(table[0]) + Fields(table[63]));
         },
         {{2, 'g'}},
         {},
         true,
         "RM5100"},
        {"ReadTemperatureRespondParameter",
         "3040MODIfy:RPARameter:TEMPerature?",
         [](C& c) {
             TempRespondRecord r;
             for (std::string& v : r.Value) v = "k";
             const int rc = c.ReadTemperatureRespondParameter(&r);
             return Result(rc, Fields(r));
         },
         {{19, 'g'}}},
        {"ReadRespondParameter",
         "3020MODIfy:RPARameter?072",
         [](C& c) {
             RespondRecord r;
             for (int i = 0; i < RespondRecord::FIELD_COUNT; ++i) r.Field(i) = "k";
             r.WaveLength = "0";
             r.Range = "7";
             r.PulseWidth = "2";
             const int rc = c.ReadRespondParameter(&r);
             return Result(rc, Fields(r));
         },
         {{36, 'g'}, {60, 'g'}},
         "3020MODIfy:RPARameter?073"},
        {"ReadSpliceRespondParameter",
         "3120MODIfy:RPARameter?10B05",
         [](C& c) {
             SpliceRespondRecord r;
             for (int i = 0; i < SpliceRespondRecord::FIELD_COUNT; ++i) r.Field(i) = "k";
             r.WaveLength = "1";
             r.Range = "0B";
             r.PulseWidth = "05";
             const int rc = c.ReadSpliceRespondParameter(&r);
             return Result(rc, Fields(r));
         },
         {{54, 'g'}, {80, 'g'}},
         "3120MODIfy:RPARameter?10B06",
         true,
         "SK7710",
         // the first level's G1 and F1, the last level's G4 and F4
         {{5, "z"}, {5, "8"}, {9, "z"}, {9, "2"}, {48, "8"}, {52, "2"}}},
        {"ReadDistanceParameter",
         "3092MODIfy:RPARameter:DISTance?01",
         [](C& c) {
             std::vector<uint8_t> table(2400, 0xAA);
             std::string payload = "k";
             const int rc = c.ReadDistanceParameter(&payload, table, 4);
             return Result(rc, std::string(table.begin(), table.end()));
         },
         {},
         "3092MODIfy:RPARameter:DISTance?02",
         false},
        {"ReadReflectSetup",
         "3070MODIfy:RPARameter:REFLectsetup?",
         [](C& c) {
             int a = -1, b = -1, r = -1;
             const int rc = c.ReadReflectSetup(&a, &b, &r);
             return Result(rc, Numbers({a, b, r}));
         },
         {{4, 'g'}}},
        {"ReadColorData",
         "4010COLor:RINTerface?",
         [](C& c) {
             std::array<std::string, 64> colors;
             colors.fill("k");
             const int rc = c.ReadColorData(&colors);
             return Result(rc, colors[0] + colors[31] + colors[63]);
         },
         {{1, 'g'}, {200, 'g'}}},
        {"ReadFileSum",
         "2010FILE:RSUM?0",
         [](C& c) {
             int files = -1, pages = -1;
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileSum(0, &files, &pages);
             return Result(rc, Numbers({files, pages}));
         },
         {{3, 'g'}}},
        {"ReadFileList",
         "2020FILE:RFLIst?0000",
         [](C& c) {
             std::vector<std::string> names;
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileList(0, 0, &names);
             std::string text;
             for (const std::string& n : names) text += n + ",";
             return Result(rc, text);
         },
         {},
         "2020FILE:RFLIst?0001",
         false},
        {"ReadFilePathContent",
         "2060FILE:PATHCONTENT?0000",
         [](C& c) {
             std::string path = "kept";
             const int rc = c.ReadFilePathContent(0, 0, &path);
             return Result(rc, path);
         },
         {},
         "2060FILE:PATHCONTENT?0001",
         false},
        {"ReadFileContent",
         "2040FILE:RFILecontent?0T3000.SOR002",
         [](C& c) {
             uint8_t block[C::FILE_BLOCK_BYTES];
             std::fill(std::begin(block), std::end(block), 0xAA);
             c.SendFilePath(0, 0, "/mnt/sdcard/OTDR");
             const int rc = c.ReadFileContent(0, "T3000.SOR", 2, block);
             return Result(rc, std::string(std::begin(block), std::end(block)));
         },
         {},
         "2040FILE:RFILecontent?0T3000.SOR003",
         false},
    };
    return rows;
}

class ReplyContentTable : public SimulatorTest, public ::testing::WithParamInterface<Reader> {
protected:
    ReplyContentTable() : SimulatorTest(GetParam().model) {}

    std::string RunRow() { return GetParam().run(theApp.m_Command); }

    // The simulator's own reply to a request.
    std::string ReplyTo(const std::string& request) {
        const std::vector<std::string> replies = sim.AnswerStream(request + Bytes("\0\r\n", 3));
        return replies.empty() ? std::string() : replies.front();
    }

    otdrsim::FaultPlan Plan() const {
        const std::string& request = GetParam().request;
        const size_t mark = request.find('?');
        otdrsim::FaultPlan plan;
        plan.code = request.substr(0, mark + 1);
        plan.argument = request.substr(mark + 1);
        return plan;
    }

    void ExpectFailsWith(const otdrsim::FaultPlan& plan, const std::string& kept) {
        sim.AddFault(plan);
        EXPECT_EQ(RunRow(), kept);
        sim.ClearFaults();
    }
};

TEST_P(ReplyContentTable, OnlyAWholeReplyOfItsLayoutIsTaken) {
    const Reader& row = GetParam();
    const std::string kept = RunRow();
    ASSERT_EQ(kept.substr(0, 2), "0|");
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    const std::string whole = RunRow();
    ASSERT_EQ(whole.substr(0, 2), "1|") << whole.substr(0, 200);

    const std::string reply = ReplyTo(row.request);
    const size_t echo = row.request.find('?') + 1;
    ASSERT_GT(reply.size(), echo);

    if (row.text) {
        SCOPED_TRACE("a NUL in the middle of the payload");
        otdrsim::FaultPlan plan = Plan();
        plan.reply = reply;
        (*plan.reply)[echo + (reply.size() - echo) / 2] = '\0';
        ExpectFailsWith(plan, kept);
    }
    for (const auto& [at, letter] : row.letters) {
        SCOPED_TRACE("a letter at payload character " + std::to_string(at));
        ASSERT_LT(echo + at, reply.size());
        otdrsim::FaultPlan plan = Plan();
        plan.reply = reply;
        (*plan.reply)[echo + at] = letter;
        ExpectFailsWith(plan, kept);
    }
    for (const auto& [at, value] : row.unlisted) {
        SCOPED_TRACE("\"" + value + "\" at payload character " + std::to_string(at));
        ASSERT_LE(echo + at + value.size(), reply.size());
        otdrsim::FaultPlan plan = Plan();
        plan.reply = reply;
        plan.reply->replace(echo + at, value.size(), value);
        ExpectFailsWith(plan, kept);
    }
    for (const auto& [at, value] : row.bounds) {
        SCOPED_TRACE("\"" + value + "\" at payload character " + std::to_string(at));
        ASSERT_LE(echo + at + value.size(), reply.size());
        otdrsim::FaultPlan plan = Plan();
        plan.reply = reply;
        plan.reply->replace(echo + at, value.size(), value);
        sim.AddFault(plan);
        const std::string read = RunRow();
        sim.ClearFaults();
        EXPECT_EQ(read.substr(0, 2), "1|");
        EXPECT_NE(read, whole);
        EXPECT_NE(read.find(value), std::string::npos) << read;
    }
    if (!row.other.empty()) {
        SCOPED_TRACE("the reply to " + row.other);
        otdrsim::FaultPlan plan = Plan();
        plan.reply = ReplyTo(row.other);
        ExpectFailsWith(plan, kept);
    }
    {
        SCOPED_TRACE("a close in the middle");
        otdrsim::FaultPlan plan = Plan();
        plan.splitAt = reply.size() / 2;
        plan.closeConnection = true;
        ExpectFailsWith(plan, kept);
        theApp.m_Socket.StopComm();
        ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    }
    // The whole reply still reads as before.
    EXPECT_EQ(RunRow(), whole);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, ReplyContentTable, ::testing::ValuesIn(Readers()),
                         [](const ::testing::TestParamInfo<Reader>& info) {
                             return std::string(info.param.name);
                         });

// A row reply of its full length whose text a NUL ends early is short.
TEST_F(ConnectedTest, RowReplyWhoseTextEndsEarlyFails) {
    const std::string echo = "3020MODIfy:RPARameter.";
    std::string row = "072" + std::string(66, '1');
    row[40] = '\0';
    Script("3020", echo + row);
    RespondRecord r;
    for (int i = 0; i < RespondRecord::FIELD_COUNT; ++i) r.Field(i) = "k";
    r.WaveLength = "0";
    r.Range = "7";
    r.PulseWidth = "2";
    const RespondRecord before = r;
    EXPECT_EQ(command.ReadRespondParameter(&r), 0);
    EXPECT_EQ(r, before);
}

// After a time-out the next two requests first discard what is waiting: the
// late reply answers neither the retry nor the command after it.
TEST_F(ConnectedTest, AfterATimeOutNoLateReplyPassesForALaterOne) {
    // At the real times (the time-out 5,000 ms): the first late reply comes
    // two and a half seconds after its wait ended, the second just as the
    // retry is asked, so that a loaded machine that holds up the test or the
    // instrument does not move either to the other side.
    const std::string echo = "0250RIPAddr.";
    const std::string late = "010.000.000.001010.000.000.002255.000.000.000";
    otdrsim::FaultPlan slow;
    slow.code = "0250";
    slow.delayMs = 7500;
    slow.reply = echo + late;
    sim.AddFault(slow);
    std::string network = "kept";
    EXPECT_EQ(command.ReadIPGatewayMask(&network), 0);
    EXPECT_EQ(network, "kept");
    // The late reply comes while nothing is asked; the retry takes its own.
    ASSERT_TRUE(LateBytesCame());
    ASSERT_EQ(command.ReadIPGatewayMask(&network), 1);
    EXPECT_NE(network, late);
    const std::string own = network;

    // Asked again at once, the retry may take the late reply (it cannot be
    // told from its own), but its own reply, coming after it, must not
    // answer the command after that.
    slow.delayMs = 0;
    slow.untilNextRequest = true;  // sent as the retry is asked
    sim.AddFault(slow);
    otdrsim::FaultPlan after;  // the retry's own reply a little after the late one
    after.code = "0250";
    after.delayMs = 150;
    sim.AddFault(after);
    EXPECT_EQ(command.ReadIPGatewayMask(&network), 0);
    network = "kept";
    EXPECT_EQ(command.ReadIPGatewayMask(&network), 1);
    // The retry's own reply has come (unless a held-up test read it with
    // the late one).
    LateBytesCame(3000);
    std::string parts[4];
    EXPECT_EQ(command.ReadCPLDVersion(&parts[0], &parts[1], &parts[2], &parts[3]), 1);
    EXPECT_EQ(command.ReadIPGatewayMask(&network), 1);
    EXPECT_EQ(network, own);
}

// The model is named only from a whole known name, however its reply is
// split or cut; the fallback is not asked once the reply began with its echo.
TEST_F(SimulatorTest, ModelIsAWholeKnownNameOrNone) {
    struct Case {
        const char* label;
        size_t splitAt;
        int pauseMs;  // the instrument's time
        bool close;
        size_t piece;  // bytes per piece of a slow link (0: none)
    };
    const Case cases[] = {
        {"after 3, 50 ms", 3, 50, false, 0},
        {"after 17, 50 ms", 17, 50, false, 0},
        {"after 3, 300 ms", 3, 300, false, 0},
        {"after 17, 300 ms", 17, 300, false, 0},
        {"after 3, 1600 ms", 3, 1600, false, 0},
        {"after 17, 1600 ms", 17, 1600, false, 0},
        {"1-byte pieces 150 ms apart", 0, 150, false, 1},
        {"closed after 3", 3, 0, true, 0},
        {"closed after 17", 17, 0, true, 0},
    };
    // At the real time-out of 2,000 ms: a pause of 300 ms stays far inside it
    // even where a loaded machine holds up the instrument or the reader.
    platform::SetTimeScaleForTests(1.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sim.SetSlowLink({c.piece, c.piece ? c.pauseMs : 0});
        if (!c.piece) {
            otdrsim::FaultPlan plan;
            plan.code = "0290";
            plan.splitAt = c.splitAt;
            plan.splitDelayMs = c.pauseMs;
            plan.closeConnection = c.close;
            sim.AddFault(plan);
        }
        ASSERT_TRUE(
            theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
        sim.ClearRequests();
        std::string model = "kept";
        bool answered = false;
        const int rc = theApp.m_Command.ReadModelName(&model, &answered);
        if (rc == 1) {
            EXPECT_EQ(model, "SK7710");
        } else {
            EXPECT_EQ(model, "kept");
            EXPECT_TRUE(answered);
        }
        // Below the time-out the name comes whole.
        if (!c.close && !c.piece && c.pauseMs <= 300) {
            EXPECT_EQ(rc, 1);
        }
        EXPECT_EQ(SentCodes(sim), std::vector<std::string>{"0290"});
        theApp.m_Socket.StopComm();
        sim.ClearFaults();
    }
    sim.SetSlowLink({});
}

TEST_F(SimulatorTest, ModelReplyOfAnotherTextNamesNone) {
    struct Case {
        std::string reply;
        int rc;
        std::string model;
        bool answered;
    };
    const std::string echo = "0290RMODelname.";
    const Case cases[] = {
        {echo + "RM5400", 1, "RM5400", true},
        {echo + Bytes("RM6100 \0\0", 9), 1, "RM6100", true},
        {echo, 1, "", true},  // a plain instrument that names no model
        {echo + "SK77", 0, "kept", true},
        {echo + "SK77100", 0, "kept", true},
        {echo + "OTDR", 0, "kept", true},
        // A spoilt echo that carries a known name is still the instrument's
        // answer; a reply of neither echo nor name is none, and the fallback
        // may ask.
        {"0290RMODELNAME.SK7710", 0, "kept", true},
        {"0290RMODELNAME.", 0, "kept", false},
    };
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        otdrsim::FaultPlan plan;
        plan.code = "0290";
        plan.reply = c.reply;
        sim.AddFault(plan);
        std::string model = "kept";
        bool answered = !c.answered;
        EXPECT_EQ(theApp.m_Command.ReadModelName(&model, &answered), c.rc);
        EXPECT_EQ(model, c.model);
        EXPECT_EQ(answered, c.answered);
    }
}

// A NUL inside the name, with more of it after, names no model: read up to
// its NUL, the reply would be the bare echo of a plain instrument. Every
// known model with a NUL in place of each of its bytes (but the last, which
// leaves a name cut short) and before it, or after it with more text; the
// same names followed by NULs and blanks alone are named.
TEST_F(SimulatorTest, ModelReplyWithANulInsideItsNameNamesNone) {
    struct Case {
        std::string reply;
        int rc;
        std::string model;
    };
    const std::string echo = "0290RMODelname.";
    std::vector<Case> cases;
    for (const std::string_view known : kKnownModels) {
        const std::string name(known);
        for (size_t at = 0; at + 1 < name.size(); ++at) {
            std::string spoilt = name;
            spoilt[at] = '\0';
            cases.push_back({echo + spoilt, 0, "kept"});
        }
        cases.push_back({echo + Bytes("\0", 1) + name, 0, "kept"});
        cases.push_back({echo + name + Bytes("\0 \0", 3) + "x", 0, "kept"});
        cases.push_back({echo + name + Bytes("\0 \0", 3), 1, name});
    }
    cases.push_back({echo + Bytes("\0\0", 2), 1, ""});
    ASSERT_TRUE(ConnectAsTheProgramDoes(sim));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.reply));
        otdrsim::FaultPlan plan;
        plan.code = "0290";
        plan.reply = c.reply;
        sim.AddFault(plan);
        std::string model = "kept";
        bool answered = false;
        EXPECT_EQ(theApp.m_Command.ReadModelName(&model, &answered), c.rc);
        EXPECT_EQ(model, c.model);
        EXPECT_TRUE(answered);
    }
}

}  // namespace

// The splice parameter editor's "OTDR-->PC" and "PC-->OTDR" against the
// simulated instrument.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>
#include <tuple>

#include "calibration/juncturerules.h"
#include "juncturefixture.h"
#include "platform/core/text.h"
#include "support/simulatorfixture.h"

namespace {

using namespace jt;

const std::string kReadOk = "Read the success of the respond parameter";
const std::string kReadFailed = "Read the failure of the respond parameter";
const std::string kWriteOk = "Write the success of the respond parameter";
const std::string kReadAgain =
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.";
const std::string kWriteFailed = "Write the failure of the respond parameter";
const std::string kReadKeyword = "3120MODIfy:RPARameter?";
const std::string kWriteKeyword = "3110MODIfy:WPARameter?";

// A 102-character set: the key, 48 gain digits, eight DA groups of three
// hexadecimal digits and five splice points of five.
std::string SpliceSet(const std::string& key, const std::string& gains,
                      const std::string& das = "0ff100200300400500600700",
                      const std::string& points = "0030e0000a00fff00001000ff") {
    return key + gains + das + points;
}
// Level by level G1..G4 F1..F4, every value inside its list.
const std::string kGains =
    "12340101"
    "23451010"
    "34560110"
    "45671001"
    "56700011"
    "67011100";

class JunctureExchange : public ConnectedTest, protected JunctureSetUp {
protected:
    // The set of key 10901 with option digits off their lists: 1stG2 9,
    // 1stF1 4, 1stF4 2.
    static std::string SetOffTheLists() {
        std::string gains = kGains;
        gains.replace(0, 8, "19344102");
        return SpliceSet("10901", gains);
    }
    // OTDR-->PC that must succeed.
    void ReadWhole(CJuncture& d) {
        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{kReadOk});
    }
    void SetSet(const std::string& set) {
        sim.Update(
            [&](otdrsim::InstrumentState& s) { s.storage.spliceSets[set.substr(0, 5)] = set; });
    }
    std::string HeldSet(const std::string& key) {
        const auto sets = sim.State().storage.spliceSets;
        auto it = sets.find(key);
        return it == sets.end() ? std::string("<none>") : it->second;
    }
    // The requests with keyword, each cut at its NUL.
    std::vector<std::string> Sent(const std::string& keyword) {
        std::vector<std::string> out;
        for (const std::string& r : SimulatorTest::Sent())
            if (r.rfind(keyword, 0) == 0) out.push_back(r);
        return out;
    }
    // The payload of the last 3110 sent.
    std::string LastWritten() {
        const auto sent = Sent(kWriteKeyword);
        return sent.empty() ? std::string() : sent.back().substr(kWriteKeyword.size());
    }
    void PlanFault(const std::string& code, bool silent, bool wrongEcho) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.silent = silent;
        plan.wrongEcho = wrongEcho;
        sim.AddFault(plan);
    }
};

TEST_F(JunctureExchange, SplicePointsTravelAsSampleCountsOfTheCellsRange) {
    struct Case {
        const char* n;
        int rangeRadio;
        const char* key;
        const char* metres;
        const char* count;
        const char* wire;
        const char* readBack;
    } cases[] = {
        {"1.46600", IDC_RANGE_FIRST + 5, "10901", "1000", "0000782", "0030e", "999.48"},
        {"1.46800", IDC_RANGE_FIRST + 5, "10901", "1000", "0000783", "0030f", "999.39"},
        {"1.46600", IDC_RANGE_FIRST + 3, "10501", "25", "0000117", "00075", "24.92"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.n) + " " + c.metres);
        Test1550(c.n);
        SetSet(SpliceSet(c.key, kGains));
        RunJuncture([&](CJuncture& d) {
            d.Click(c.rangeRadio);
            d.Click(IDC_READ_INSTRUMENT);
            messages.Clear();
            d.SetItemText(IDC_JUNC1, c.metres);
            d.Click(IDC_WRITE_INSTRUMENT);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteOk});
            const std::string sent = LastWritten();
            ASSERT_EQ(sent.size(), 102u);
            EXPECT_EQ(sent.substr(77, 5), c.wire);
            EXPECT_EQ(d.Cell(1, c.rangeRadio - IDC_RANGE_FIRST, 0).Juncture[0], c.count);
            EXPECT_EQ(d.ItemText(IDC_JUNC1), c.readBack);
            EXPECT_EQ(HeldSet(c.key), sent);
            // The read-back came after the write.
            EXPECT_EQ(Sent(kReadKeyword).size(), 2u);
        });
        sim.ClearRequests();
    }
}

TEST_F(JunctureExchange, ReadShowsTheShownLevelAndWriteSendsEveryLevel) {
    Test1550("1.46600");
    const std::string set = SpliceSet("10B05", kGains);
    SetSet(set);
    RunJuncture([&](CJuncture& d) {
        d.Click(IDC_RANGE_FIRST + 6);  // 30 km
        d.Click(IDC_PULSE_FIRST + 3);  // 50ns
        d.ChooseItem(IDC_LEVEL, 2);    // 三级
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(Sent(kReadKeyword), std::vector<std::string>{kReadKeyword + "10B05"});
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadOk});
        const std::string shown[] = {"G13", "G24", "G35", "G46", "F10", "F21", "F31", "F40"};
        for (int j = 0; j < 8; ++j) EXPECT_EQ(SelectedText(d, IDC_G1 + j), shown[j]) << j;
        EXPECT_EQ(d.ItemText(IDC_DA), "200");
        EXPECT_EQ(d.ItemText(IDC_ZERO_DA_MIN), "600");
        EXPECT_EQ(d.ItemText(IDC_ZERO_DA_MAX), "700");
        EXPECT_EQ(d.Cell(1, 6, 3).DAValue[2], "0512");

        // Read, then at once written back: the same characters travel.
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(LastWritten(), set);

        // A change of the shown level goes into its own fields only.
        d.ChooseItem(IDC_G1, 7);
        d.ChooseItem(IDC_F1 + 3, 1);
        d.SetItemText(IDC_DA, "abc");
        d.Click(IDC_WRITE_INSTRUMENT);
        std::string expected = set;
        expected[5 + 16] = '7';
        expected[5 + 16 + 7] = '1';
        expected.replace(53 + 6, 3, "abc");
        EXPECT_EQ(LastWritten(), expected);
        EXPECT_EQ(d.Cell(1, 6, 3).DAValue[2], "2748");
    });
}

TEST_F(JunctureExchange, EachPulseRadioAddressesItsOwnCell) {
    Test1550("1.46600");
    RunJuncture([&](CJuncture& d) {
        d.Click(IDC_PULSE_LAST);  // 20us
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(Sent(kReadKeyword), std::vector<std::string>{kReadKeyword + "10910"});
        EXPECT_FALSE(d.Cell(1, 5, 11).Juncture[0].empty());
        EXPECT_TRUE(d.Cell(1, 5, 0).Juncture[0].empty());
        EXPECT_TRUE(d.Cell(0, 5, 11).Juncture[0].empty());
    });
}

TEST_F(JunctureExchange, DaValuesAreHexadecimalInTheEditsAndDecimalInTheRecord) {
    Test1550("1.46600");
    SetSet(SpliceSet("10901", kGains));
    RunJuncture([&](CJuncture& d) {
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(d.Cell(1, 5, 0).DAValue[0], "0255");
        EXPECT_EQ(d.ItemText(IDC_DA), "0ff");
        d.PressSpinArrow(IDC_DA_SPIN, true);
        EXPECT_EQ(d.ItemText(IDC_DA), "100");
        d.SetItemText(IDC_ZERO_DA_MAX, "fff");
        d.Click(IDC_WRITE_INSTRUMENT);
        const std::string sent = LastWritten();
        ASSERT_EQ(sent.size(), 102u);
        EXPECT_EQ(sent.substr(53, 3), "100");
        EXPECT_EQ(sent.substr(74, 3), "fff");
        EXPECT_EQ(d.Cell(1, 5, 0).DAValue[0], "0256");
        EXPECT_EQ(d.Cell(1, 5, 0).MaxZeraDAValue, "4095");
    });
}

TEST_F(JunctureExchange, LevelComboAloneChangesNothingZeroModeShowsTheCell) {
    Test1550("1.46600");
    std::string gains = kGains;
    gains[8 + 2] = '5';  // 2ndG3
    SetSet(SpliceSet("10901", gains));
    RunJuncture([&](CJuncture& d) {
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(SelectedText(d, IDC_G1 + 2), "G33");
        d.ChooseItem(IDC_LEVEL, 1);  // 二级
        EXPECT_EQ(SelectedText(d, IDC_G1 + 2), "G33");
        d.ChooseItem(IDC_ZERO_MODE, 1);
        EXPECT_EQ(SelectedText(d, IDC_G1 + 2), "G35");
        EXPECT_EQ(SelectedText(d, IDC_G1), "G12");
    });
}

TEST_F(JunctureExchange, FailuresAreReported) {
    Test1550("1.46600");
    SetSet(SpliceSet("10901", kGains));
    RunJuncture([&](CJuncture& d) {
        d.Click(IDC_READ_INSTRUMENT);

        // The instrument refuses the write: no pause, no read-back.
        messages.Clear();
        sim.ClearRequests();
        PlanFault("3110", false, true);
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteFailed});
        EXPECT_EQ(Sent(kWriteKeyword).size(), 1u);
        EXPECT_TRUE(Sent(kReadKeyword).empty());

        // The read-back gets no answer.
        messages.Clear();
        PlanFault("3120", true, false);
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kReadFailed, kWriteOk}));
    });
}

TEST_F(JunctureExchange, ReadWithoutConnectionShowsTheCellAndTheFailure) {
    Test1550("1.46600");
    theApp.m_Socket.StopComm();
    struct Case {
        int language;
        std::vector<std::string> texts;
    } cases[] = {{0, {kReadFailed}}, {1, {"读频响参数失败"}}, {3, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        theApp.m_nLanguage = c.language;
        messages.Clear();
        RunJuncture([&](CJuncture& d) {
            d.ChooseItem(IDC_G1, 4);
            d.Click(IDC_READ_INSTRUMENT);
            EXPECT_EQ(SelectedText(d, IDC_G1), "G14");
            EXPECT_EQ(d.ItemText(IDC_ZERO_DA_MIN), "");
            EXPECT_EQ(d.ItemText(IDC_JUNC1), "0.00");
        });
        EXPECT_EQ(messages.Texts(), c.texts);
    }
    theApp.m_nLanguage = 0;
}

TEST_F(JunctureExchange, CellNeverReadIsNotSent) {
    Test1550("1.46600");
    RunJuncture([&](CJuncture& d) {
        d.SetItemText(IDC_DA, "0ff");
        d.SetItemText(IDC_ZERO_DA_MIN, "000");
        d.SetItemText(IDC_ZERO_DA_MAX, "fff");
        for (int k = 0; k < 5; ++k) d.SetItemText(IDC_JUNC1 + k, "10");
        d.Click(IDC_WRITE_INSTRUMENT);
        ASSERT_FALSE(messages.Texts().empty());
        // The first level not shown has no gains yet.
        EXPECT_NE(messages.Texts()[0].find("2ndG1"), std::string::npos) << messages.Texts()[0];
        EXPECT_TRUE(Sent(kWriteKeyword).empty());
    });
}

TEST_F(JunctureExchange, ValuesThatDoNotFitTheSetAreNotSent) {
    Test1550("1.46600");
    SetSet(SpliceSet("10901", kGains));
    struct Case {
        int edit;  // 0: the G1 combo loses its selection
        const char* text;
        const char* field;
    } cases[] = {
        {IDC_JUNC1 + 2, "5000000", "Juncture3"},
        {IDC_JUNC1, "-100", "Juncture1"},
        {IDC_DA, "1000", "1stDAValue"},
        {IDC_ZERO_DA_MIN, "fffff", "MinZeraDAValue"},
        {0, "", "1stG1"},
        // Empty edits and texts that are no number of the edit's kind would
        // go out as 0 or as their leading digits.
        {IDC_DA, "", "1stDAValue"},
        {IDC_DA, "x1", "1stDAValue"},
        {IDC_ZERO_DA_MAX, "", "MaxZeraDAValue"},
        {IDC_ZERO_DA_MIN, "0x1", "MinZeraDAValue"},
        {IDC_JUNC1 + 1, "12,5km", "Juncture2"},
        {IDC_JUNC1 + 4, "", "Juncture5"},
        {IDC_JUNC1, "abc", "Juncture1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        RunJuncture([&](CJuncture& d) {
            d.Click(IDC_READ_INSTRUMENT);
            messages.Clear();
            sim.ClearRequests();
            if (c.edit)
                d.SetItemText(c.edit, c.text);
            else
                d.SetCurSel(IDC_G1, -1);
            d.Click(IDC_WRITE_INSTRUMENT);
            ASSERT_FALSE(messages.Texts().empty());
            EXPECT_NE(messages.Texts()[0].find(c.field), std::string::npos) << messages.Texts()[0];
            EXPECT_TRUE(Sent(kWriteKeyword).empty());
        });
    }
}

TEST_F(JunctureExchange, ReadThenWriteLeavesRandomSetsAsTheyWere) {
    Test1550("1.46600");
    std::mt19937 random(43);
    auto digit = [&random](int upper) {
        return static_cast<char>('0' + std::uniform_int_distribution<int>(0, upper)(random));
    };
    auto hex = [&random](int width) {
        const int top = (1 << (4 * width)) - 1;
        return platform::Format("%0*x", width, std::uniform_int_distribution<int>(0, top)(random));
    };
    // Three ranges of the 1550 nm, 5 ns cells, each shown at another level.
    for (const auto& [radio, key, level] :
         {std::tuple{5, "10901", 0}, std::tuple{0, "10001", 3}, std::tuple{9, "11201", 5}}) {
        SCOPED_TRACE(key);
        std::string gains;
        for (int l = 0; l < 6; ++l) {
            for (int j = 0; j < 4; ++j) gains += digit(7);
            for (int j = 0; j < 4; ++j) gains += digit(1);
        }
        std::string das, points;
        for (int k = 0; k < 8; ++k) das += hex(3);
        for (int k = 0; k < 5; ++k) points += hex(5);
        const std::string set = SpliceSet(key, gains, das, points);
        SetSet(set);
        RunJuncture([&, radio = radio, level = level](CJuncture& d) {
            d.CheckRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST, IDC_RANGE_FIRST + radio);
            d.ChooseItem(IDC_LEVEL, level);
            d.Click(IDC_READ_INSTRUMENT);
            messages.Clear();
            d.Click(IDC_WRITE_INSTRUMENT);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteOk});
        });
        EXPECT_EQ(HeldSet(key), set);
    }
}

// A set whose option digits are not all in their lists fails its read:
// nothing of it is shown, and PC-->OTDR never sends its codes back.
TEST_F(JunctureExchange, CodesOutsideTheListsFailTheReadAndAreNeverWrittenBack) {
    Test1550("1.46600");
    const std::string odd = SetOffTheLists();
    SetSet(SpliceSet("10901", kGains));
    RunJuncture([&](CJuncture& d) {
        // The cell read whole first, then the instrument's set spoilt.
        ASSERT_NO_FATAL_FAILURE(ReadWhole(d));
        SetSet(odd);
        std::vector<std::string> shown;
        for (int j = 0; j < 8; ++j) shown.push_back(SelectedText(d, IDC_G1 + j));
        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadFailed});
        for (int j = 0; j < 8; ++j) EXPECT_EQ(SelectedText(d, IDC_G1 + j), shown[j]) << j;
        EXPECT_EQ(Items(d, IDC_F1), (std::vector<std::string>{"F10", "F11"}));

        // Nothing the failed read left shown goes out untouched.
        sim.ClearRequests();
        messages.Clear();
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadAgain});
        EXPECT_EQ(sim.RequestCount(), 0u);

        // Once the user changed a value, the write goes, with listed codes.
        d.SetItemText(IDC_DA, "0fe");
        messages.Clear();
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteOk});
        const std::string written = LastWritten();
        ASSERT_FALSE(written.empty());
        for (size_t k = 0; k < 48 && 5 + k < written.size(); ++k) {
            const char c = written[5 + k];
            EXPECT_TRUE(c >= '0' && c <= (k % 8 < 4 ? '7' : '1')) << k << " " << written;
        }
        EXPECT_EQ(written.find("19344102"), std::string::npos);
    });
}

TEST_F(JunctureExchange, ASetOfAnotherKeyFailsTheReadAndChangesNothing) {
    Test1550("1.46600");
    RunJuncture([&](CJuncture& d) {
        // The instrument answers with the set of another key.
        Script("3120", "3120MODIfy:RPARameter." + SpliceSet("00001", kGains));
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadFailed});
        const SpliceRespondRecord& cell = d.Cell(1, 5, 0);
        EXPECT_EQ(cell.Range, "09");
        EXPECT_EQ(cell.DAValue[0], "");

        // Its own key, the hexadecimal letters in the other case, is its set.
        messages.Clear();
        d.CheckRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST, IDC_RANGE_FIRST + 6);  // 20 km
        Script("3120", "3120MODIfy:RPARameter." + SpliceSet("10b01", kGains));
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadOk});
        EXPECT_EQ(d.Cell(1, 6, 0).DAValue[0], "0255");
    });
}

TEST_F(JunctureExchange, AReplyLatePastItsTimeOutNeverLandsOnAnotherSet) {
    Test1550("1.46600");
    const std::string late = SpliceSet("10901", kGains, "aaabbbcccdddeeefff111222");
    const std::string next = SpliceSet("10B01", kGains);
    SetSet(late);
    SetSet(next);
    RunJuncture([&](CJuncture& d) {
        otdrsim::FaultPlan plan;
        plan.code = "3120";
        // Two and a half seconds past the 5000 ms time-out: a test held up
        // on a loaded machine still finds the set late.
        plan.delayMs = 7500;
        sim.AddFault(plan);
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadFailed});
        EXPECT_EQ(d.Cell(1, 5, 0).DAValue[0], "");

        // The next read, of another set, arrives after the late reply has.
        ASSERT_TRUE(LateBytesCame());
        d.CheckRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST, IDC_RANGE_FIRST + 6);  // 20 km
        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        const SpliceRespondRecord& cell = d.Cell(1, 6, 0);
        EXPECT_NE(cell.DAValue[0], "2730");  // 0xaaa: the late set's value
        if (messages.Texts() == std::vector<std::string>{kReadOk})
            EXPECT_EQ(cell.DAValue[0], "0255");
        else
            EXPECT_EQ(cell.DAValue[0], "");

        // Whatever came, a write of the shown values never carries the
        // late set's values to the instrument.
        sim.ClearRequests();
        d.Click(IDC_WRITE_INSTRUMENT);
        for (const std::string& w : Sent(kWriteKeyword))
            EXPECT_EQ(w.find("aaabbbccc"), std::string::npos) << w;
        EXPECT_EQ(HeldSet("10B01").find("aaabbbccc"), std::string::npos);
    });
}

TEST_F(JunctureExchange, WithoutARefractiveIndexNothingIsSentAndNoPointIsShown) {
    SetSet(SpliceSet("00001", kGains));
    RunJuncture([&](CJuncture& d) {
        ASSERT_EQ(d.ItemText(IDC_REFRACTIVE), "");
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid value! Range:1.30--1.70"});
        EXPECT_TRUE(Sent(kWriteKeyword).empty());
        EXPECT_TRUE(d.Cell(0, 0, 0).WaveLength.empty());

        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadOk});
        EXPECT_EQ(SelectedText(d, IDC_G1 + 3), "G44");
        EXPECT_EQ(d.ItemText(IDC_DA), "0ff");
        EXPECT_EQ(d.ItemText(IDC_ZERO_DA_MAX), "700");
        for (int k = 0; k < 5; ++k) EXPECT_EQ(d.ItemText(IDC_JUNC1 + k), "") << k;
    });
}

TEST_F(JunctureExchange, AShortReplyFailsTheReadAndKeepsWhatWasShown) {
    Test1550("1.46600");
    const std::string set = SpliceSet("10901", kGains);
    SetSet(set);
    // The set cut after its 17th gain digit.
    const std::string cut = "3120MODIfy:RPARameter.10901" + kGains.substr(0, 17);
    auto shown = [](const CJuncture& d) {
        std::vector<std::string> texts;
        for (int j = 0; j < 4; ++j) {
            texts.push_back(SelectedText(d, IDC_G1 + j));
            texts.push_back(SelectedText(d, IDC_F1 + j));
        }
        for (int id : {IDC_DA, IDC_ZERO_DA_MIN, IDC_ZERO_DA_MAX}) texts.push_back(d.ItemText(id));
        for (int k = 0; k < 5; ++k) texts.push_back(d.ItemText(IDC_JUNC1 + k));
        return texts;
    };
    RunJuncture([&](CJuncture& d) {
        // A cell never read: no field of the part that came, none as zero.
        Script("3120", cut);
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadFailed});
        {
            const SpliceRespondRecord& cell = d.Cell(1, 5, 0);
            EXPECT_EQ(cell.G[0][0], "");
            EXPECT_EQ(cell.G[2][0], "");
            EXPECT_EQ(cell.DAValue[0], "");
            EXPECT_EQ(cell.MinZeraDAValue, "");
            EXPECT_EQ(cell.Juncture[4], "");
            EXPECT_EQ(d.ItemText(IDC_DA), "");
            EXPECT_EQ(d.ItemText(IDC_ZERO_DA_MIN), "");
        }

        // A cell read whole keeps its values and what the dialog shows.
        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{kReadOk});
        const SpliceRespondRecord before = d.Cell(1, 5, 0);
        const std::vector<std::string> beforeShown = shown(d);
        ASSERT_EQ(d.ItemText(IDC_DA), "0ff");
        messages.Clear();
        Script("3120", cut);
        d.Click(IDC_READ_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadFailed});
        const SpliceRespondRecord& cell = d.Cell(1, 5, 0);
        for (int f = 0; f < SpliceRespondRecord::FIELD_COUNT; ++f)
            EXPECT_EQ(cell.Field(f), before.Field(f))
                << SpliceRespondRecord::kKeys[static_cast<size_t>(f)];
        EXPECT_EQ(shown(d), beforeShown);

        // What the failed read left shown is not sent back as though the
        // instrument held it.
        messages.Clear();
        sim.ClearRequests();
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadAgain});
        EXPECT_EQ(sim.RequestCount(), 0u);

        // A read that succeeds lifts the refusal: the instrument's own set
        // goes back unchanged.
        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{kReadOk});
        messages.Clear();
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteOk});
        EXPECT_EQ(LastWritten(), set);
    });
    EXPECT_EQ(HeldSet("10901"), set);
}

TEST_F(JunctureExchange, OkReadsTheMeasurementParametersAndStaysOpen) {
    RunJuncture([&](CJuncture& d) {
        d.OnNotify(platform::IDOK, platform::Notify::Clicked);
        EXPECT_FALSE(d.IsEnded());
    });
    EXPECT_EQ(Sent("1040CURRent:SAMPling:RPARameter?").size(), 1u);
    EXPECT_EQ(messages.Count(), 0u);
}

// Showing the gains of the chosen level again (a change of the zero-drift
// mode, which never travels) changes no value the user chose: after a failed
// read, the earlier read's set that this brings up is still no set of the
// instrument's, and the write refuses it.
TEST_F(JunctureExchange, AZeroModeChangeAfterAFailedReadDoesNotLetTheEarlierSetOut) {
    Test1550("1.46600");
    const std::string odd = SetOffTheLists();
    SetSet(SpliceSet("10901", kGains));
    RunJuncture([&](CJuncture& d) {
        ASSERT_NO_FATAL_FAILURE(ReadWhole(d));
        d.ChooseItem(IDC_LEVEL, 1);  // 二级, whose gains differ from the first level's
        SetSet(odd);
        messages.Clear();
        d.Click(IDC_READ_INSTRUMENT);
        ASSERT_EQ(messages.Texts(), std::vector<std::string>{kReadFailed});

        d.ChooseItem(IDC_ZERO_MODE, 1);
        ASSERT_EQ(SelectedText(d, IDC_G1), "G12");  // the earlier read's second level
        sim.ClearRequests();
        messages.Clear();
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kReadAgain});
        EXPECT_EQ(sim.RequestCount(), 0u);
        EXPECT_EQ(HeldSet("10901"), odd);

        // A value the user changes is theirs to send.
        d.SetItemText(IDC_DA, "0fe");
        messages.Clear();
        d.Click(IDC_WRITE_INSTRUMENT);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteOk});
    });
}

}  // namespace

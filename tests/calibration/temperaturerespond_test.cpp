// The temperature-drift editor opened by its command: its boxes from the
// program's INI file, the read and the write against the simulated
// instrument with their handshake and exit framing, the boxes the write
// refuses before anything is sent, and the table files.
#include "calibration/temperaturerespond.h"

#include <functional>
#include <random>

#include "calibration/respondfixture.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "support/guiscript.h"

namespace {

using T = CTemperatureRespond;
using Texts = std::vector<std::string>;

constexpr const char* kReadRequest = "3040MODIfy:RPARameter:TEMPerature?";
constexpr const char* kWriteRequest = "3041MODIfy:WPARameter:TEMPerature?";
constexpr const char* kExit = "0020EXIT?";

class TempRespond : public RespondEditorTest {
protected:
    // Opens the editor through the trace view's command; script acts once it
    // has initialised, then the editor is closed with Escape.
    void Run(const std::function<void(T&)>& script) {
        ModalDriver driver;
        driver.Then([&](platform::CDialog& d) { script(static_cast<T&>(d)); });
        theApp.m_pMainWnd->RouteCommand(ID_TEMP_RESPOND);
        EXPECT_EQ(driver.SeenIds(), std::vector<int>{T::IDD});
    }
    static Texts Boxes(const T& dlg) {
        Texts texts;
        for (int id : T::kBoxIds) texts.push_back(dlg.ItemText(id));
        return texts;
    }
    static void Fill(T& dlg, const Texts& texts) {
        for (size_t i = 0; i < texts.size(); ++i) dlg.SetItemText(T::kBoxIds[i], texts[i]);
    }
    void Fail(const std::string& code) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.wrongEcho = true;
        sim.AddFault(plan);
    }
    void Act(T& dlg, int button) {
        sim.ClearRequests();
        messages.Clear();
        dlg.Click(button);
    }

    FileChooser chooser;
};

// The instrument's values for -10 to 50 degrees: 0 degrees is 00c.
const std::string kWireValues =
    "001002"
    "00c"
    "004005006007008009"
    "00a00b"
    "fff"
    "123";
const Texts kShownValues = {"001", "002", "012", "004", "005",  "006", "007",
                            "008", "009", "010", "011", "4095", "291"};

TEST_F(TempRespond, OpensFromItsCommandWithTheProgramsValuesAndTexts) {
    Run([&](T& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "Temp Respond");
        EXPECT_EQ(dlg.ItemText(1186), "-10 degree");
        EXPECT_EQ(dlg.ItemText(1188), "0 degree");
        EXPECT_EQ(dlg.ItemText(1198), "50 degree");
        EXPECT_EQ(dlg.ItemText(T::IDC_SAVE), "Save");
        EXPECT_EQ(dlg.ItemText(T::IDC_OPEN), "Open");
        EXPECT_EQ(dlg.ItemText(T::IDC_READ), "OTDR-->PC");
        EXPECT_EQ(Boxes(dlg), Texts(13, ""));
        dlg.SetItemText(1090, "77");
    });
    // Closing stores nothing.
    EXPECT_EQ(platform::GetPrivateProfileString("TEMPRESPOND", "0", "<none>", folder.IniPath()),
              "<none>");

    ASSERT_TRUE(platform::WritePrivateProfileString("TEMPRESPOND", "NEG10", "5", folder.IniPath()));
    ASSERT_TRUE(platform::WritePrivateProfileString("TEMPRESPOND", "50", "4000", folder.IniPath()));
    Run([&](T& dlg) {
        EXPECT_EQ(dlg.ItemText(1088), "5");
        EXPECT_EQ(dlg.ItemText(1090), "");
        EXPECT_EQ(dlg.ItemText(1095), "4000");
    });
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(TempRespond, ReadShowsEachValueInItsBoxThenSendsTheExit) {
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.temperature = kWireValues; });
    Connect();
    Run([&](T& dlg) {
        Act(dlg, T::IDC_READ);
        EXPECT_EQ(Sent(), (Texts{kReadRequest, kExit}));
        EXPECT_EQ(Boxes(dlg), kShownValues);
        EXPECT_EQ(dlg.ItemText(1090), "012");
        EXPECT_EQ(messages.Texts(), Texts{"Read the success of the temperature respond parameter"});

        // A failed read shows nothing, changes nothing and sends no exit.
        Fill(dlg, Texts(13, "1"));
        Fail("3040");
        Act(dlg, T::IDC_READ);
        EXPECT_EQ(Sent(), Texts{kReadRequest});
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(Boxes(dlg), Texts(13, "1"));

        // A reply short of its values is a failed read too: none of them
        // is shown, none that did not come as 000.
        otdrsim::FaultPlan shortReply;
        shortReply.code = "3040";
        shortReply.reply = "3040MODIfy:RPARameter:TEMPerature.00a014";
        sim.AddFault(shortReply);
        Act(dlg, T::IDC_READ);
        EXPECT_EQ(Sent(), Texts{kReadRequest});
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(Boxes(dlg), Texts(13, "1"));

        // The boxes are not the instrument's after the failed read: the
        // write refuses them and sends nothing, until a box changes.
        Act(dlg, T::IDC_WRITE);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(messages.Texts(),
                  Texts{"The last read from the instrument failed: these values are not the "
                        "instrument's. Read again, or change or open the values, before writing "
                        "them."});
        dlg.SetItemText(T::kBoxIds[0], "2");
        Act(dlg, T::IDC_WRITE);
        EXPECT_EQ(messages.Texts(),
                  Texts{"Write the success of the temperature respond parameter"});

        // An exit that fails is said after the success.
        Fail("0020");
        Act(dlg, T::IDC_READ);
        EXPECT_EQ(messages.Texts(),
                  (Texts{"Read the success of the temperature respond parameter", "Exit failure"}));
    });
}

TEST_F(TempRespond, WriteSendsTheBoxesAfterAHandshakeAndEndsWithTheExit) {
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.temperature = kWireValues; });
    Connect();
    Run([&](T& dlg) {
        dlg.Click(T::IDC_READ);
        Act(dlg, T::IDC_WRITE);
        EXPECT_EQ(Sent(), (Texts{kHandshake, kWriteRequest + kWireValues, kExit}));
        EXPECT_EQ(messages.Texts(),
                  Texts{"Write the success of the temperature respond parameter"});

        // A refused write is said, and the exit still follows.
        Fail("3041");
        Act(dlg, T::IDC_WRITE);
        EXPECT_EQ(Sent().back(), kExit);
        EXPECT_EQ(messages.Texts(),
                  Texts{"Write the failure of the temperature respond parameter"});

        // A failed handshake ends the write at once.
        Fail("0010");
        Act(dlg, T::IDC_WRITE);
        EXPECT_EQ(Sent(), Texts{kHandshake});
        EXPECT_EQ(messages.Texts(), Texts{"FFailed to connect to the device"});
    });
}

TEST_F(TempRespond, ReadThenWriteLeavesARandomTableAsItWas) {
    std::mt19937 random(43);
    std::uniform_int_distribution<int> value(0, 0xfff);
    std::string table;
    for (int i = 0; i < 13; ++i) table += platform::Format("%03x", value(random));
    sim.Update([&](otdrsim::InstrumentState& s) { s.storage.temperature = table; });
    Connect();
    Run([&](T& dlg) {
        dlg.Click(T::IDC_READ);
        Act(dlg, T::IDC_WRITE);
        EXPECT_EQ(messages.Texts(),
                  Texts{"Write the success of the temperature respond parameter"});
    });
    EXPECT_EQ(sim.State().storage.temperature, table);
}

TEST_F(TempRespond, AValueTheInstrumentCannotTakeSendsNothingAtAll) {
    Connect();
    struct Case {
        int box;
        std::string text;
        std::string key;
    };
    const Case cases[] = {
        {1093, "4096", "NEG5"},
        {1088, "-1", "NEG10"},
        {1095, "99999999999999999999", "50"},
        // Empty boxes and texts that are no whole number would go out as 0
        // or as their leading digits.
        {1090, "", "0"},
        {1090, "abc", "0"},
        {1095, "12abc", "50"},
        {1097, "12.9", "20"},
        {1088, " 7", "NEG10"},
    };
    Run([&](T& dlg) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            Fill(dlg, Texts(13, "4095"));
            dlg.SetItemText(c.box, c.text);
            Act(dlg, T::IDC_WRITE);
            EXPECT_TRUE(sim.Requests().empty());
            EXPECT_EQ(messages.Texts(), Texts{"The value of " + c.key +
                                              " cannot be sent to the device. Please check it."});
        }
        Fill(dlg, Texts(13, "0"));
        Act(dlg, T::IDC_WRITE);
        EXPECT_EQ(SentOf("3041"), Texts{kWriteRequest + std::string(39, '0')});
    });
}

TEST_F(TempRespond, SaveAndOpenKeepTheBoxesInAFileWithoutAMessage) {
    const std::string path = folder.Path("temp.ini");
    const std::string other = folder.Path("other.ini");
    ASSERT_TRUE(platform::WritePrivateProfileString("Respond00", "1stG1", "1", other));
    Run([&](T& dlg) {
        Fill(dlg, kShownValues);
        chooser.Answer(path);
        dlg.Click(T::IDC_SAVE);
        EXPECT_FALSE(chooser.Calls().back().open);
        EXPECT_TRUE(chooser.Calls().back().flags & platform::OFN_OVERWRITEPROMPT);
        EXPECT_EQ(chooser.Calls().back().filter, "*.ini|*.ini||");
        EXPECT_EQ(TempProgramFolder::ReadFile(path),
                  "[TEMPRESPOND]\r\nNEG10=001\r\nNEG5=002\r\n0=012\r\n5=004\r\n10=005\r\n"
                  "15=006\r\n20=007\r\n25=008\r\n30=009\r\n35=010\r\n40=011\r\n45=4095\r\n"
                  "50=291\r\n");

        // A file that holds no temperature table is refused by name and
        // the boxes stay: another table file, a trace file, a folder, a
        // section that lacks a value.
        const std::string sor = folder.Path("trace.sor");
        ASSERT_TRUE(TempProgramFolder::WriteFile(sor, std::string("Map\0\xc8\0\x05", 8)));
        const std::string partial = folder.Path("partial.ini");
        ASSERT_TRUE(platform::WritePrivateProfileString("TEMPRESPOND", "NEG10", "5", partial));
        Fill(dlg, Texts(13, "7"));
        for (const std::string& foreign : {other, sor, folder.Path(""), partial}) {
            SCOPED_TRACE(foreign);
            messages.Clear();
            chooser.Answer(foreign);
            dlg.Click(T::IDC_OPEN);
            EXPECT_TRUE(chooser.Calls().back().flags & platform::OFN_FILEMUSTEXIST);
            EXPECT_EQ(messages.Texts(),
                      Texts{"The file is not a table of this editor: " + foreign});
            EXPECT_EQ(Boxes(dlg), Texts(13, "7"));
        }
        messages.Clear();
        chooser.Answer(path);
        dlg.Click(T::IDC_OPEN);
        EXPECT_EQ(Boxes(dlg), kShownValues);

        // Cancelled choosers change nothing; a file that cannot be written
        // is named.
        chooser.Cancel().Cancel();
        dlg.SetItemText(1088, "9");
        dlg.Click(T::IDC_SAVE);
        dlg.Click(T::IDC_OPEN);
        EXPECT_EQ(dlg.ItemText(1088), "9");
        EXPECT_TRUE(messages.Texts().empty());
        const std::string blocker = folder.Path("blocker");
        ASSERT_TRUE(TempProgramFolder::WriteFile(blocker, "x"));
        chooser.Answer(blocker + "/t.ini");
        dlg.Click(T::IDC_SAVE);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().find(blocker + "/t.ini"), std::string::npos);
    });
    EXPECT_TRUE(sim.Requests().empty());
}

}  // namespace

// The response upgrade from a file, reached through its command id only: the
// hidden editor's opening read, the write and read passes against the
// simulated instrument, the comparison of what came back, and the files that
// are refused whole before anything is written.
#include "calibration/respondupgrade.h"

#include "calibration/respondfixture.h"
#include "platform/core/profile.h"
#include "support/guiscript.h"

namespace {

using Texts = std::vector<std::string>;

class RespondUpgrade : public RespondEditorTest {
protected:
    // file.ini as the standard editor saves it right after its first read.
    void SaveReadTable() {
        Connect();
        CRespond& editor = OpenStandard();
        chooser.Answer(file);
        editor.Click(respondeditor::IDC_SAVE);
        ASSERT_EQ(messages.Last(), "Save the success of the respond parameter");
        messages.Clear();
    }
    void Put(const std::string& section, const char* key, const char* value) {
        ASSERT_TRUE(platform::WritePrivateProfileString(section, key, value, file));
    }
    // Runs command 32820 with the chooser answered by file; the requests from
    // the first write on.
    Texts Upgrade() {
        sim.ClearRequests();
        messages.Clear();
        chooser.Answer(file);
        theApp.m_pMainWnd->RouteCommand(ID_RESPOND_UPDATE);
        Texts sent = Sent();
        size_t first = 0;
        while (first < sent.size() && sent[first].rfind(kWrite, 0) != 0) ++first;
        return Texts(sent.begin() + static_cast<long>(first), sent.end());
    }
    static size_t CountOf(const Texts& texts, const std::string& code) {
        size_t n = 0;
        for (const std::string& t : texts) n += t.rfind(code, 0) == 0;
        return n;
    }

    const std::vector<std::string> keys = KeysOf(respond::Layout::Standard);
    const std::string file = folder.Path("upgrade.ini");
    FileChooser chooser;
};

TEST_F(RespondUpgrade, ACancelledChooserSendsNoRowAfterTheHiddenEditorsRead) {
    Connect();
    EXPECT_FALSE(theApp.m_pMainWnd->ChooseMenuItem(ID_RESPOND_UPDATE));
    EXPECT_FALSE(theApp.m_pMainWnd->ClickToolBarButton(ID_RESPOND_UPDATE));
    chooser.Cancel();
    theApp.m_pMainWnd->RouteCommand(ID_RESPOND_UPDATE);
    ASSERT_NE(view->m_pRespond, nullptr);
    EXPECT_FALSE(view->m_pRespond->IsWindowVisible());
    EXPECT_EQ(view->m_pRespond->m_List.GetItemText(43, 35), "2048");
    EXPECT_EQ(SentOf(kRead).size(), 44u);
    EXPECT_TRUE(SentOf(kWrite).empty());
    EXPECT_TRUE(chooser.Calls().back().open);
    EXPECT_EQ(chooser.Calls().back().flags, 0x1006u);
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(RespondUpgrade, RowsGoOutAreReadBackAndCompared) {
    SaveReadTable();
    Put("Respond03", "ClearPulseWidth", "B");  // either case names an option
    Texts sent = Upgrade();
    EXPECT_EQ(messages.Texts(), Texts{"Upgrade succeed"});
    ASSERT_EQ(sent.size(), 88u);
    EXPECT_EQ(CountOf(Texts(sent.begin(), sent.begin() + 44), kWrite), 44u);
    EXPECT_EQ(CountOf(Texts(sent.begin() + 44, sent.end()), kRead), 44u);
    EXPECT_EQ(sent[44], kRead + keys[0]);
    EXPECT_EQ(InstrumentRow(keys[3]).back(), 'B');

    // Three digits are sent as the number but come back as four.
    Put("Respond00", "1stDAValue", "123");
    sent = Upgrade();
    EXPECT_EQ(sent[0].substr(std::string(kWrite).size() + 35, 3), "07b");
    EXPECT_EQ(InstrumentRow(keys[0]).substr(35, 3), "07b");
    EXPECT_EQ(messages.Texts(), Texts{"0,0,0Upgrade fail"});

    // The first difference in table order names its indexes: row 26 is
    // 1550 nm, 5Km, 20ns.
    Put("Respond00", "1stDAValue", "0123");
    Put("Respond1a", "Juncture1", "1000");
    Upgrade();
    EXPECT_EQ(messages.Texts(), Texts{"1,1,2Upgrade fail"});
    theApp.m_nLanguage = 1;
    Upgrade();
    EXPECT_EQ(messages.Texts(), Texts{"1,1,2升级失败"});
}

TEST_F(RespondUpgrade, AFailedWriteOrReadEndsTheUpgradeWithItsMessage) {
    SaveReadTable();
    Refuse("3010", keys[10]);
    Texts sent = Upgrade();
    EXPECT_EQ(messages.Texts(), Texts{"Write the failure of the respond parameter"});
    EXPECT_EQ(CountOf(sent, kWrite), 11u);
    EXPECT_EQ(CountOf(sent, kRead), 0u);

    // The hidden editor's opening read passes; the read pass's does not.
    otdrsim::FaultPlan lost;
    lost.code = "3020";
    lost.argument = keys[5];
    lost.skip = 1;
    lost.silent = true;
    sim.AddFault(lost);
    sent = Upgrade();
    EXPECT_EQ(messages.Texts(), Texts{"Read the failure of the respond parameter"});
    EXPECT_EQ(CountOf(sent, kWrite), 44u);
    EXPECT_EQ(CountOf(sent, kRead), 6u);
}

TEST_F(RespondUpgrade, AFileThatCannotGoWholeIsRefusedBeforeTheFirstRow) {
    SaveReadTable();
    const std::string good = TempProgramFolder::ReadFile(file);
    struct Case {
        const char* key;
        std::string value;  // "<none>": the section is removed
        const char* named;
    };
    const Case cases[] = {
        {"1stG2", "01", "1stG2"},
        {"1stG1", "2", "1stG1"},
        {"ClearPulseWidth", "c", "ClearPulseWidth"},
        {"1stDAValue", "5000", "1stDAValue"},
        {"Juncture2", "1048576", "Juncture2"},
        {"Juncture2", "-1", "Juncture2"},
        {"2ndDAValue", std::string("12\0", 3), "2ndDAValue"},
        {"1stG3", "\r1", "1stG3"},  // the line ends at the CR: an empty value
        // Values that would go out as 0 or as their leading number.
        {"1stDAValue", "", "1stDAValue"},
        {"MaxZeraDAValue", "abc", "MaxZeraDAValue"},
        {"Juncture1", "12,5km", "Juncture1"},
        {"Juncture3", "", "Juncture3"},
        {"", "<none>", "1stG1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(TempProgramFolder::WriteFile(file, good));
        if (c.value == "<none>") {
            ASSERT_TRUE(platform::WritePrivateProfileString("Respond05", nullptr, nullptr, file));
        } else {
            std::string bytes = good;
            const std::string line = std::string(c.key) + "=";
            size_t at = bytes.find("[Respond05]");
            at = bytes.find("\r\n" + line, at) + 2 + line.size();
            bytes.replace(at, bytes.find("\r\n", at) - at, c.value);
            ASSERT_TRUE(TempProgramFolder::WriteFile(file, bytes));
        }
        const Texts sent = Upgrade();
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(messages.Texts(),
                  Texts{std::string("The value of row 5 (Respond05), ") + c.named +
                        " cannot be sent to the device. Please check it."});
        EXPECT_EQ(SentOf(kRead).size(), 44u);  // the hidden editor's opening read
    }
}

}  // namespace

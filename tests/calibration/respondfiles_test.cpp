// The table files of the response editors: Save and Open of both layouts,
// the refractive index they take from the program's settings, and the
// comparison of two table files with the list it leaves behind.
#include <sstream>

#include "calibration/respondfixture.h"
#include "core/recorddata.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "support/guiscript.h"

using namespace respondeditor;

namespace {

class RespondFiles : public RespondFileTest {
protected:
    static std::string Key(const std::string& file, const std::string& section,
                           const std::string& key) {
        return platform::GetPrivateProfileString(section, key, "\x01", file);
    }
    static void Put(const std::string& file, const std::string& section, const std::string& key,
                    const std::string& value) {
        ASSERT_TRUE(platform::WritePrivateProfileString(section, key.c_str(), value.c_str(), file));
    }
    void SetTest(const std::string& wave, const std::string& key, const std::string& index) {
        Put(folder.IniPath(), "TEST", "WAVELENGTH", wave);
        Put(folder.IniPath(), "TEST", key, index);
    }
    // The key names of one section in file order.
    static std::vector<std::string> KeysOfSection(const std::string& file,
                                                  const std::string& section) {
        std::istringstream in(TempProgramFolder::ReadFile(file));
        std::vector<std::string> keys;
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!line.empty() && line[0] == '[') {
                inside = line == "[" + section + "]";
                continue;
            }
            if (inside && line.find('=') != std::string::npos)
                keys.push_back(line.substr(0, line.find('=')));
        }
        return keys;
    }
    void Compare(CRespondEditor& editor, const std::string& a, const std::string& b) {
        chooser.Answer(a).Answer(b);
        editor.Click(IDC_COMPARE);
    }
    static int RedCells(const CRespondEditor& editor) {
        int red = 0;
        for (int r = 0; r < editor.m_List.GetItemCount(); ++r)
            for (int c = 0; c < respond::kColumnCount; ++c) {
                controls::Colour text = 0, back = 0;
                editor.m_List.OnCustomDraw(r, c, &text, &back);
                if (text == 0x0000FF && back == 0xFFFFFF) ++red;
            }
        return red;
    }
};

TEST_F(RespondFiles, SaveWritesEveryRowAndOpenShowsItAgain) {
    for (respond::Layout layout : {respond::Layout::Standard, respond::Layout::New}) {
        SCOPED_TRACE(layout == respond::Layout::Standard ? "standard" : "new");
        Connect();
        CRespondEditor& editor = layout == respond::Layout::Standard
                                     ? static_cast<CRespondEditor&>(OpenStandard())
                                     : static_cast<CRespondEditor&>(OpenNew());
        const int rows = editor.RowCount();
        const std::string last = layout == respond::Layout::Standard ? "Respond2b" : "Respond59";
        const std::string path = folder.Path(last + ".ini");
        editor.m_List.SetItemText(0, 3, "G12");  // no option of 1st G1
        editor.m_List.SetItemText(0, 4, "G22");
        editor.m_List.SetItemText(0, 44, "20us");
        editor.m_List.SetItemText(0, 35, "1234");
        messages.Clear();
        Save(editor, path);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Save the success of the respond parameter"});
        EXPECT_FALSE(chooser.Calls().back().open);
        EXPECT_TRUE(chooser.Calls().back().flags & platform::OFN_OVERWRITEPROMPT);

        std::vector<std::string> fieldKeys;
        for (int f = 0; f < RespondRecord::FIELD_COUNT; ++f)
            fieldKeys.push_back(RespondRecord::kKeys[static_cast<size_t>(f)]);
        EXPECT_EQ(KeysOfSection(path, "Respond00"), fieldKeys);
        EXPECT_EQ(KeysOfSection(path, last), fieldKeys);
        EXPECT_TRUE(KeysOfSection(path, platform::Format("Respond%02x", rows)).empty());
        EXPECT_EQ(Key(path, "Respond00", "1stG1"), "2");
        EXPECT_EQ(Key(path, "Respond00", "1stG2"), "2");
        EXPECT_EQ(Key(path, "Respond00", "ClearPulseWidth"), "b");
        EXPECT_EQ(Key(path, "Respond00", "1stDAValue"), "1234");
        EXPECT_EQ(Key(path, "Respond00", "WaveLength"), "0");
        EXPECT_EQ(Key(path, last, "WaveLength"), "1");
        EXPECT_EQ(Key(path, last, "Juncture1"), "0001000");

        // Open brings the saved texts back; 1stG1=2 leaves its cell alone.
        editor.m_List.SetItemText(0, 3, "G11");
        editor.m_List.SetItemText(0, 4, "G20");
        editor.m_List.SetItemText(0, 44, "5ns");
        editor.m_List.SetItemText(0, 35, "");
        messages.Clear();
        Open(editor, path);
        EXPECT_TRUE(chooser.Calls().back().open);
        EXPECT_TRUE(chooser.Calls().back().flags & platform::OFN_FILEMUSTEXIST);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Open the success of the respond parameter"});
        EXPECT_EQ(editor.m_List.GetItemText(0, 3), "G11");
        EXPECT_EQ(editor.m_List.GetItemText(0, 4), "G22");
        EXPECT_EQ(editor.m_List.GetItemText(0, 44), "20us");
        EXPECT_EQ(editor.m_List.GetItemText(0, 35), "1234");
        theApp.m_Socket.StopComm();
    }
}

TEST_F(RespondFiles, OpenTakesRowsByNumberAndKeepsOtherSectionsOnSave) {
    CRespond& standard = OpenStandard();  // no connection: the list is empty
    const std::string path = folder.Path("t.ini");
    WriteTableFile(path, respond::Layout::Standard);
    Put(path, "Respond00", "1stG2", "3");
    Put(path, "Respond00", "1stG1", "2");  // no option of G1: the cell stays
    Put(path, "Respond00", "Juncture1", "0000160");
    Put(path, "Respond01", "Juncture1", "00000-5");
    Put(path, "Respond01", "2ndDAValue", std::string(1000, '7'));
    Put(path, "Respond01", "3rdDAValue", "");
    Put(path, "Other", "Keep", "me");
    messages.Clear();
    Open(standard, path);
    // The package-count query fails first; the defaults of each wavelength.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Failed to connect to the device",
                                    "Open the success of the respond parameter",
                                }));
    EXPECT_EQ(standard.m_List.GetItemText(0, 3), "");
    EXPECT_EQ(standard.m_RespondTable[0][0][0].G[0][0], "2");
    EXPECT_EQ(standard.m_List.GetItemText(0, 4), "G23");
    EXPECT_EQ(standard.m_List.GetItemText(0, 41), "102.25");
    EXPECT_EQ(standard.m_List.GetItemText(1, 41), "0.00");
    EXPECT_EQ(standard.m_List.GetItemText(1, 36), std::string(1000, '7'));
    EXPECT_EQ(standard.m_List.GetItemText(1, 37), "");
    EXPECT_EQ(standard.m_List.GetItemText(22, 41), "638.62");  // 1000 samples at 1.467
    for (int r : {2, 43}) {
        EXPECT_EQ(standard.m_List.GetItemText(r, 3), "G10") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 44), "5ns") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 40), "0256") << r;
    }

    // Saved back: codes from the rows' labels, other sections kept.
    Save(standard, path);
    EXPECT_EQ(Key(path, "Respond00", "WaveLength"), "0");
    EXPECT_EQ(Key(path, "Respond00", "Juncture1"), "0000160");
    EXPECT_EQ(Key(path, "Other", "Keep"), "me");

    // A new-layout save, then a standard save onto it: rows beyond 43 stay.
    CRespondNew& fresh = OpenNew();
    const std::string both = folder.Path("both.ini");
    fresh.m_List.SetItemText(44, 35, "77");
    for (int c = 3; c <= 44; ++c)
        if (respond::KindOfColumn(c) == respond::CellKind::Choice)
            fresh.m_List.SetItemText(44, c, respond::OptionList(respond::OptionListOfColumn(c))[1]);
    Save(fresh, both);
    const std::string row44 = Key(both, "Respond2c", "1stDAValue");
    EXPECT_EQ(row44, "77");
    Save(standard, both);
    EXPECT_EQ(Key(both, "Respond2c", "1stDAValue"), "77");
    EXPECT_EQ(Key(both, "Respond2c", "1stG1"), "1");
}

// Before the editor has shown rows read from the instrument, the files
// convert with [TEST]'s index as the instrument judges it; after a read,
// with the index the rows were shown with, and nothing is asked.
TEST_F(RespondFiles, RefractiveIndexFromTheProgramSettingsUntilARead) {
    const std::string path = folder.Path("j.ini");
    WriteTableFile(path, respond::Layout::Standard);  // 1000 samples everywhere

    // Package count 4 accepts 1.467 for both wavelengths.
    SetTest("1550", "REFRACTIVEINDEX1550", "1.46700");
    CRespond& editor = OpenStandard();  // no connection: no row read
    Connect();
    Open(editor, path);
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "638.62");
    EXPECT_EQ(editor.m_List.GetItemText(22, 41), "638.62");

    // Without a connection each wavelength takes its own default.
    theApp.m_Socket.StopComm();
    SetTest("1310", "REFRACTIVEINDEX1310", "1.46600");
    messages.Clear();
    Open(editor, path);
    EXPECT_EQ(messages.Texts().front(), "Failed to connect to the device");
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "639.05");
    EXPECT_EQ(editor.m_List.GetItemText(22, 41), "638.62");

    // A text that is no number gives no usable index either.
    Connect();
    SetTest("1310", "REFRACTIVEINDEX1310", "abc");
    Open(editor, path);
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "639.05");

    // After a read with the instrument's 1.48, accepted by its package
    // count, Open and Save use 1.48 whatever [TEST] says.
    SetTest("1310", "REFRACTIVEINDEX1310", "1.46000");
    SetInstrumentIndex("24220", 4);
    editor.Click(IDC_READ);
    sim.ClearRequests();
    Open(editor, path);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(editor.m_List.GetItemText(0, 41), "633.01");
    EXPECT_EQ(editor.m_List.GetItemText(22, 41), "633.01");
    Save(editor, path);
    EXPECT_EQ(Key(path, "Respond00", "Juncture1"), "0001000");
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(RespondFiles, AnUnchangedDistanceKeepsItsSampleCountThroughSaveAndOpen) {
    SetInstrumentIndex("23d08", 2);  // package count 2: the per-wavelength defaults
    Connect();
    CRespond& editor = OpenStandard();
    const std::string path = folder.Path("r.ini");
    WriteTableFile(path, respond::Layout::Standard);
    Put(path, "Respond00", "Juncture1", "0001001");
    Open(editor, path);
    ASSERT_EQ(editor.m_List.GetItemText(0, 41), "639.69");
    for (int round = 0; round < 3; ++round) {
        Save(editor, path);
        EXPECT_EQ(Key(path, "Respond00", "Juncture1"), "0001001") << round;
        Open(editor, path);
        EXPECT_EQ(editor.m_List.GetItemText(0, 41), "639.69") << round;
    }
}

TEST_F(RespondFiles, ASaveThatCannotBeWrittenNamesTheFile) {
    CRespond& editor = OpenStandard();
    // A path below a plain file can be neither created nor written.
    const std::string blocker = folder.Path("blocker");
    ASSERT_TRUE(TempProgramFolder::WriteFile(blocker, "x"));
    const std::string path = blocker + "/t.ini";
    messages.Clear();
    Save(editor, path);
    ASSERT_FALSE(messages.Texts().empty());
    EXPECT_NE(messages.Last().find(path), std::string::npos);
    EXPECT_EQ(messages.Last().find("success"), std::string::npos);
}

TEST_F(RespondFiles, CancelledChoosersDoNothing) {
    Connect();
    CRespond& editor = OpenStandard();
    const std::string before = editor.m_List.GetItemText(0, 35);
    messages.Clear();
    sim.ClearRequests();
    chooser.Cancel().Cancel();
    editor.Click(IDC_SAVE);
    editor.Click(IDC_OPEN);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(editor.m_List.GetItemText(0, 35), before);
}

}  // namespace

// --- Compare and the comparison view ------------------------------------

class RespondCompare : public RespondFiles {
protected:
    CRespondEditor& OpenEditor(respond::Layout layout) {
        if (layout == respond::Layout::Standard) return OpenStandard();
        return OpenNew();
    }
    // a.ini as the editor saves the instrument's table, and b.ini a copy.
    void SaveTwoFiles(CRespondEditor& editor) {
        Save(editor, a);
        ASSERT_TRUE(TempProgramFolder::WriteFile(b, TempProgramFolder::ReadFile(a)));
        messages.Clear();
    }
    static bool Marked(const CRespondEditor& editor, int r, int c) {
        controls::Colour text = 0, back = 0;
        editor.m_List.OnCustomDraw(r, c, &text, &back);
        return text == 0x0000FF && back == 0xFFFFFF;
    }
    const std::string a = folder.Path("a.ini");
    const std::string b = folder.Path("b.ini");
};

TEST_F(RespondCompare, MarksAndReportsEveryStoredTextOfTheSecondFileThatDiffers) {
    struct Case {
        respond::Layout layout;
        int n;
        std::string row0, row1, row2;  // labels joined
        std::string juncture3;
    };
    const Case cases[] = {
        {respond::Layout::Standard, 44, "13102Km5ns", "13102Km10ns", "13102Km20ns",
         "Juncture1 3\t"},
        {respond::Layout::New, 90, "13100.6Km5ns", "13100.6Km10ns", "13100.6Km20ns",
         "Juncture1 3 "},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.n);
        theApp.m_nLanguage = 0;
        Connect();
        CRespondEditor& editor = OpenEditor(t.layout);
        SaveTwoFiles(editor);
        const CListCtrlEx& list = editor.m_List;

        // The same file twice: both halves with their labels, no mark.
        Compare(editor, a, a);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
        EXPECT_EQ(editor.ItemText(IDC_COMPARE_REPORT), "");
        ASSERT_EQ(list.GetItemCount(), 2 * t.n);
        EXPECT_EQ(RedCells(editor), 0);
        for (int r : {0, t.n}) {
            EXPECT_EQ(list.GetItemText(r, 0) + list.GetItemText(r, 1) + list.GetItemText(r, 2),
                      t.row0);
            EXPECT_EQ(list.GetItemText(r, 3), "G10");
            EXPECT_EQ(list.GetItemText(r, 4), "G21");
            EXPECT_EQ(list.GetItemText(r, 35), "2048");
            EXPECT_EQ(list.GetItemText(r, 41), Key(a, "Respond00", "Juncture1"));  // a count
            EXPECT_EQ(list.GetItemText(r, 44), "10us");
        }
        EXPECT_EQ(list.GetItemText(t.n / 2, 0), "1550");
        EXPECT_EQ(list.GetItemText(t.n + t.n / 2, 0), "1550");

        // One field of Respond00: one mark, one entry.
        Put(b, "Respond00", "1stG1", "1");
        messages.Clear();
        Compare(editor, a, b);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(RedCells(editor), 1);
        EXPECT_TRUE(Marked(editor, t.n, 3));
        EXPECT_EQ(list.GetItemText(t.n, 3), "G11");
        EXPECT_EQ(list.GetItemText(0, 3), "G10");
        const std::string head = "file" + b + "with file" + a + "at Num";
        EXPECT_EQ(editor.ItemText(IDC_COMPARE_REPORT), head + t.row0 + "1st G1\tdiffer");

        // Texts compared as they are stored, in row and field order; a code
        // outside its list shows nothing but still differs.
        Put(b, "Respond00", "1stG1", "0");
        Put(a, "Respond01", "1stDAValue", "1");
        Put(b, "Respond01", "1stDAValue", "01");
        Put(a, "Respond01", "2ndDAValue", "100");
        Put(b, "Respond01", "2ndDAValue", "0100");
        Put(b, "Respond01", "ClearPulseWidth", "A");
        Put(b, "Respond02", "1stG1", "2");
        Put(b, "Respond02", "Juncture3", "0000999");
        Compare(editor, a, b);
        EXPECT_EQ(editor.ItemText(IDC_COMPARE_REPORT),
                  head + t.row1 + "1st DA Value\tdiffer" + head + t.row1 + "2nd DA Value\tdiffer" +
                      head + t.row1 + "Clear PW\tdiffer" + head + t.row2 + "1st G1\tdiffer" + head +
                      t.row2 + t.juncture3 + "differ");
        EXPECT_EQ(RedCells(editor), 5);
        for (auto [r, c] : {std::pair{1, 35}, {1, 36}, {1, 44}, {2, 3}, {2, 43}})
            EXPECT_TRUE(Marked(editor, t.n + r, c)) << r << "," << c;
        EXPECT_EQ(list.GetItemText(t.n + 1, 44), "10us");
        EXPECT_EQ(list.GetItemText(t.n + 2, 3), "");
        EXPECT_EQ(list.GetItemText(1, 35), "1");
        EXPECT_EQ(list.GetItemText(t.n + 1, 35), "01");

        // The heads in Chinese, the labels in English.
        theApp.m_nLanguage = 1;
        Put(a, "Respond01", "1stDAValue", "01");
        Put(a, "Respond01", "2ndDAValue", "0100");
        Put(a, "Respond01", "ClearPulseWidth", "A");
        Put(a, "Respond02", "1stG1", "2");
        Compare(editor, a, b);
        EXPECT_EQ(editor.ItemText(IDC_COMPARE_REPORT),
                  "文件" + b + "与文件" + a + "在序号" + t.row2 + t.juncture3 + "不同");
        EXPECT_EQ(RedCells(editor), 1);
        theApp.m_nLanguage = 0;

        // A cancelled second chooser leaves an empty list and says nothing.
        chooser.Answer(a).Cancel();
        messages.Clear();
        editor.Click(IDC_COMPARE);
        EXPECT_TRUE(messages.Texts().empty());
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(editor.ItemText(IDC_COMPARE_REPORT), "");
        EXPECT_EQ(list.GetColumnCount(), 45);
        theApp.m_Socket.StopComm();
    }
}

TEST_F(RespondCompare, AComparisonViewIsNeitherSentNorSavedUntilReadOrOpenRebuildsTheRows) {
    for (respond::Layout layout : {respond::Layout::Standard, respond::Layout::New}) {
        const int n = respond::RowCount(layout);
        SCOPED_TRACE(n);
        Connect();
        CRespondEditor& editor = OpenEditor(layout);
        SaveTwoFiles(editor);
        Put(b, "Respond00", "1stDAValue", "7");
        const CListCtrlEx& list = editor.m_List;
        const std::string c = folder.Path("c.ini");

        // Refused both after a comparison that found a difference and after
        // one ended at the second chooser; a Read that fails before its rows
        // and a cancelled Open leave the view as it is.
        auto expectRefused = [&] {
            sim.ClearRequests();
            const size_t choosers = chooser.Calls().size();
            for (int button : {IDC_TRAN, IDC_SAVE}) {
                messages.Clear();
                editor.Click(button);
                EXPECT_EQ(messages.Texts(), std::vector<std::string>{"There is not data in form."});
            }
            EXPECT_TRUE(sim.Requests().empty());
            EXPECT_EQ(chooser.Calls().size(), choosers);
        };
        Compare(editor, a, b);
        ASSERT_EQ(RedCells(editor), 1);
        expectRefused();
        theApp.m_Socket.StopComm();
        editor.Click(IDC_READ);
        chooser.Cancel();
        editor.Click(IDC_OPEN);
        EXPECT_EQ(list.GetItemCount(), 2 * n);
        EXPECT_EQ(RedCells(editor), 1);
        expectRefused();
        Connect();
        chooser.Answer(a).Cancel();
        editor.Click(IDC_COMPARE);
        ASSERT_EQ(list.GetItemCount(), 0);
        expectRefused();

        // Read rebuilds the editor's own rows and fills them.
        messages.Clear();
        editor.Click(IDC_READ);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Read the success of the respond parameter"});
        ASSERT_EQ(list.GetItemCount(), n);
        EXPECT_EQ(list.GetItemText(n - 1, 0), "1550");
        EXPECT_EQ(list.GetItemText(n - 1, 1),
                  layout == respond::Layout::Standard ? "200Km" : "320Km");
        EXPECT_EQ(list.GetItemText(n - 1, 2), "20us");
        EXPECT_EQ(list.GetItemText(n - 1, 35), "2048");
        EXPECT_EQ(list.GetItemText(n - 1, 44), "10us");
        sim.ClearRequests();
        editor.Click(IDC_TRAN);
        EXPECT_EQ(SentOf(kWrite).size(), static_cast<size_t>(n));

        // Open does the same from a file, with no red cell left.
        Compare(editor, a, b);
        ASSERT_EQ(RedCells(editor), 1);
        messages.Clear();
        Open(editor, b);
        EXPECT_EQ(messages.Texts(),
                  std::vector<std::string>{"Open the success of the respond parameter"});
        ASSERT_EQ(list.GetItemCount(), n);
        EXPECT_EQ(RedCells(editor), 0);
        EXPECT_EQ(list.GetItemText(0, 35), "7");
        EXPECT_EQ(list.GetItemText(n / 2, 41), "638.62");
        Save(editor, c);
        EXPECT_EQ(Key(c, "Respond00", "1stDAValue"), "7");

        // Equal files after a comparison with differences: no red cell left.
        Compare(editor, a, b);
        ASSERT_EQ(RedCells(editor), 1);
        messages.Clear();
        Compare(editor, b, b);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Two of the same document"});
        EXPECT_EQ(RedCells(editor), 0);

        // On a list read from the instrument, a Compare cancelled at its first
        // chooser changes nothing.
        CRespondEditor& fresh = OpenEditor(layout);
        chooser.Cancel();
        fresh.Click(IDC_COMPARE);
        EXPECT_EQ(fresh.m_List.GetItemCount(), n);
        sim.ClearRequests();
        messages.Clear();
        fresh.Click(IDC_TRAN);
        EXPECT_EQ(SentOf(kWrite).size(), static_cast<size_t>(n));
        EXPECT_EQ(messages.Last(), "Write the success of the respond parameter");
        Save(fresh, c);
        EXPECT_EQ(messages.Last(), "Save the success of the respond parameter");
        theApp.m_Socket.StopComm();
    }
}

// The table files of the response editors: Save and Open of both layouts,
// the refractive index they take from the program's settings, and the
// comparison of two table files with the list it leaves behind.
#include <sstream>

#include "calibration/respondfixture.h"
#include "core/recorddata.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/guiscript.h"

using namespace respondeditor;

namespace {

class RespondFiles : public RespondEditorTest {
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
    void Save(CRespondEditor& editor, const std::string& path) {
        chooser.Answer(path);
        editor.Click(IDC_SAVE);
    }
    void Open(CRespondEditor& editor, const std::string& path) {
        chooser.Answer(path);
        editor.Click(IDC_OPEN);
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

    FileChooser chooser;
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

TEST_F(RespondFiles, OpenTakesRowsByNumberAndShowsMissingSectionsAsDefaults) {
    CRespond& standard = OpenStandard();  // no connection: the list is empty
    const std::string path = folder.Path("t.ini");
    Put(path, "Respond00", "WaveLength", "1");
    Put(path, "Respond00", "1stG2", "3");
    Put(path, "Respond00", "Juncture1", "0001000");
    Put(path, "Respond01", "Juncture1", "00000-5");
    Put(path, "Respond01", "2ndDAValue", std::string(1000, '7'));
    Put(path, "Other", "Keep", "me");
    messages.Clear();
    Open(standard, path);
    // The package-count query fails first; the defaults of each wavelength.
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{
                                    "Failed to connect to the device",
                                    "Open the success of the respond parameter",
                                }));
    EXPECT_EQ(standard.m_List.GetItemText(0, 4), "G23");
    EXPECT_EQ(standard.m_List.GetItemText(0, 41), "639.05");
    EXPECT_EQ(standard.m_RespondTable[0][0][0].WaveLength, "0");
    EXPECT_EQ(standard.m_List.GetItemText(1, 41), "0.00");
    EXPECT_EQ(standard.m_List.GetItemText(1, 36), std::string(1000, '7'));
    // Rows without a section: first options, empty numbers, zero distances.
    for (int r : {2, 43}) {
        EXPECT_EQ(standard.m_List.GetItemText(r, 3), "G10") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 4), "G20") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 34), "F40") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 44), "5ns") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 35), "") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 40), "") << r;
        EXPECT_EQ(standard.m_List.GetItemText(r, 43), "0.00") << r;
    }

    // Saved back: WaveLength from the row's label, other sections kept.
    Save(standard, path);
    EXPECT_EQ(Key(path, "Respond00", "WaveLength"), "0");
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

    // The new layout reads a standard file's rows 0-43 by number only.
    Open(fresh, path);
    EXPECT_EQ(fresh.m_List.GetItemText(0, 4), "G23");
    EXPECT_EQ(fresh.m_List.GetItemText(44, 3), "G10");
    EXPECT_EQ(fresh.m_List.GetItemText(44, 35), "");
}

TEST_F(RespondFiles, RefractiveIndexComesFromTheProgramSettings) {
    const std::string path = folder.Path("j.ini");
    for (const std::string section : {"Respond00", "Respond16"})  // 1310 and 1550, 160 MHz
        Put(path, section, "Juncture1", "0001000");

    // Package count 4 accepts 1.467 for both wavelengths.
    SetTest("1550", "REFRACTIVEINDEX1550", "1.46700");
    Connect();
    CRespond& editor = OpenStandard();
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
}

TEST_F(RespondFiles, AnUnchangedDistanceKeepsItsSampleCountThroughSaveAndOpen) {
    SetInstrumentIndex("23d08", 2);  // package count 2: the per-wavelength defaults
    Connect();
    CRespond& editor = OpenStandard();
    const std::string path = folder.Path("r.ini");
    Put(path, "Respond00", "Juncture1", "0001000");
    Open(editor, path);
    ASSERT_EQ(editor.m_List.GetItemText(0, 41), "639.05");
    for (int round = 0; round < 3; ++round) {
        Save(editor, path);
        EXPECT_EQ(Key(path, "Respond00", "Juncture1"), "0001000") << round;
        Open(editor, path);
        EXPECT_EQ(editor.m_List.GetItemText(0, 41), "639.05") << round;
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

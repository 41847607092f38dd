// The splice parameter editor's local profiles in a temporary program folder.
#include <gtest/gtest.h>

#include "calibration/juncturerules.h"
#include "core/spliceprofiles.h"
#include "juncturefixture.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"

namespace {

using namespace jt;

// Checks how the editor's numbered local profiles are saved, backed up and read back, comparing
// the list boxes, messages, INI counters and profile file after each step. Each RunJuncture call
// builds a new dialog, so only the INI and the profile file carry state from one opening to the
// next. The SAVE and READ counters give the lengths of the two lists; after a save the save list
// is one longer, because it ends with the next free number. Tests that expect a save to succeed
// call Test1550 first, since a save without a refractive index is refused.
const std::string kSaved = "Save the success of the respond parameter";
const std::string kOpened = "Open the success of the respond parameter";
const std::string kFull = "自定义50组已满,将另换文件保存";

// GoogleTest builds a new fixture for each test, so each starts with its own folder and an empty
// message log. Loops inside one test share both and have to clear what they compare.
class JunctureProfiles : public ::testing::Test, protected JunctureSetUp {
protected:
    // Picks the last entry by position because that is the one that stores a new profile. Once
    // there are ten entries its text no longer tells the number: in text order the last of ten
    // reads 自定义9, yet the save makes profile 10.
    static void Save(CJuncture& d) {
        d.ChooseItem(IDC_PROFILE_SAVE, d.GetCount(IDC_PROFILE_SAVE) - 1);
    }
    // Looks the entry up by its exact text, since positions shift with the text order: 自定义10
    // stands at index 1, before 自定义2.
    static void Read(CJuncture& d, const std::string& item) {
        const int at = d.FindStringExact(IDC_PROFILE_READ, -1, item);
        // A failed ASSERT returns from this helper only; the script that called it runs on.
        ASSERT_GE(at, 0) << item;
        d.ChooseItem(IDC_PROFILE_READ, at);
    }
    static std::vector<std::string> Numbered(std::initializer_list<int> numbers) {
        std::vector<std::string> out;
        for (int n : numbers) out.push_back(ProfileItemText(n));
        return out;
    }
    // A profile file with one section, as a full cycle leaves it.
    void FullCycle() {
        // The counters alone make the list full. The file needs no 50 sections, and its single
        // short one is enough to recognise the backup by its bytes.
        Ini("AUTODEFINE", "SAVE", "50");
        Ini("AUTODEFINE", "READ", "49");
        TempProgramFolder::WriteFile(ProfileFile(), "[RespondSK773001]\r\nDefine=1\r\n");
    }
};

TEST_F(JunctureProfiles, FirstSaveWritesProfileOneAndTheCounters) {
    Test1550("1.46600");
    RunJuncture([&](CJuncture& d) {
        d.SetItemText(IDC_TOTAL_FIELDS, "100");
        Save(d);
        // The saved number moves into the read list and the save list gains the next one, so 1 and
        // 0 entries become 2 and 1, the same figures the INI gets below.
        EXPECT_EQ(Items(d, IDC_PROFILE_SAVE), Numbered({1, 2}));
        EXPECT_EQ(SelectedText(d, IDC_PROFILE_SAVE), "自定义2");
        EXPECT_EQ(Items(d, IDC_PROFILE_READ), Numbered({1}));
        EXPECT_EQ(SelectedText(d, IDC_PROFILE_READ), "自定义1");
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kSaved});
    EXPECT_EQ(IniValue("AUTODEFINE", "SAVE"), "2");
    EXPECT_EQ(IniValue("AUTODEFINE", "READ"), "1");
    for (const char* key : SpliceRespondRecord::kKeys)
        EXPECT_NE(Profile("RespondSK773001", key), "<none>") << key;
    EXPECT_EQ(Profile("RespondSK773001", "Define"), "1");
    EXPECT_EQ(Profile("RespondSK773001", "WaveLength"), "1");
    // Test1550 defaults to "10 km", which has the code 09. It sets no pulse width, so the first
    // pulse radio supplies the 01 below.
    EXPECT_EQ(Profile("RespondSK773001", "Range"), "09");
    EXPECT_EQ(Profile("RespondSK773001", "PulseWidth"), "01");
    EXPECT_EQ(Profile("RespondSK773001", "Level"), "一级");
    // Only the keys of the selected level get values: 一级 fills the 1st keys, while the 2nd ones
    // are written empty.
    EXPECT_EQ(Profile("RespondSK773001", "1stG1"), "0");
    EXPECT_EQ(Profile("RespondSK773001", "2ndG1"), "");
    EXPECT_EQ(Profile("RespondSK773001", "Totalfields"), "100");
    EXPECT_EQ(Profile("RespondSK773001", "JuncLevel"), "0");
    // The level word is stored in the file's code page.
    EXPECT_NE(TempProgramFolder::ReadFile(ProfileFile()).find("Level=" + platform::ToAnsi("一级")),
              std::string::npos);
}

TEST_F(JunctureProfiles, ListsKeepTextOrderWhileOpenAndProfileTenIsSectionZeroA) {
    Test1550("1.46600");
    RunJuncture([&](CJuncture& d) {
        for (int k = 1; k <= 10; ++k) {
            // A different total for each save, 101 to 110, shows later which save a section holds.
            d.SetItemText(IDC_TOTAL_FIELDS, std::to_string(100 + k));
            Save(d);
        }
        EXPECT_EQ(Items(d, IDC_PROFILE_SAVE), Numbered({1, 10, 11, 2, 3, 4, 5, 6, 7, 8, 9}));
        EXPECT_EQ(Items(d, IDC_PROFILE_READ), Numbered({1, 10, 2, 3, 4, 5, 6, 7, 8, 9}));
        // After each save the last position is selected, and in text order that is 自定义9 even
        // though profile 10 was just stored.
        EXPECT_EQ(SelectedText(d, IDC_PROFILE_SAVE), "自定义9");
        EXPECT_EQ(SelectedText(d, IDC_PROFILE_READ), "自定义9");
        // Reading goes by the number in the entry's text. Going by position would open profile 2
        // here, with 102 in place of 110.
        Read(d, "自定义10");
        EXPECT_EQ(d.ItemText(IDC_TOTAL_FIELDS), "110");
        Read(d, "自定义2");
        EXPECT_EQ(d.ItemText(IDC_TOTAL_FIELDS), "102");
    });
    // The section name carries the number in hexadecimal, so 10 ends in 0a, while Define holds it
    // in decimal.
    EXPECT_EQ(Profile("RespondSK77300a", "Define"), "10");
    EXPECT_EQ(Profile("RespondSK77300a", "Totalfields"), "110");
    // Opened again, the lists are in numeric order.
    RunJuncture([&](CJuncture& d) {
        EXPECT_EQ(Items(d, IDC_PROFILE_READ), Numbered({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    });
}

TEST_F(JunctureProfiles, ProfileKeepsItsLevelCellAndSplicePoints) {
    Test1550("1.46800");
    RunJuncture([&](CJuncture& d) {
        // Changing the wavelength leaves the refractive index as it is: the splice point below
        // comes out as 0000783, which needs 1.468, whereas 1.466 would give 0000782.
        d.Click(IDC_WAVE_1310);
        d.Click(IDC_PULSE_FIRST + 7);  // 1us
        d.ChooseItem(IDC_LEVEL, 2);    // 三级
        // Entry 6 of the second G box is stored as 3rdG2=6: the key joins the level chosen above
        // with the number of the box.
        d.ChooseItem(IDC_G1 + 1, 6);
        d.ChooseItem(IDC_F1, 1);
        // DA edits are hexadecimal and the record is four-digit decimal, so 0ff is stored as 0255
        // and 010 below as 0016.
        d.SetItemText(IDC_DA, "0ff");
        d.SetItemText(IDC_ZERO_DA_MIN, "010");
        d.SetItemText(IDC_JUNC1, "1000");
        d.ChooseItem(IDC_DATA_TYPE, 1);
        d.ChooseItem(IDC_JUNC_LEVEL, 3);
        Save(d);
        // The cell is addressed by radio positions: 0 for 1310 nm, 5 for 10 km, 7 for 1us.
        EXPECT_EQ(d.Cell(0, 5, 7).Level, "三级");
    });
    EXPECT_EQ(Profile("RespondSK773001", "WaveLength"), "0");
    EXPECT_EQ(Profile("RespondSK773001", "PulseWidth"), "0A");
    EXPECT_EQ(Profile("RespondSK773001", "Level"), "三级");
    EXPECT_EQ(Profile("RespondSK773001", "3rdG2"), "6");
    EXPECT_EQ(Profile("RespondSK773001", "3rdF1"), "1");
    EXPECT_EQ(Profile("RespondSK773001", "3rdDAValue"), "0255");
    EXPECT_EQ(Profile("RespondSK773001", "1stDAValue"), "");
    EXPECT_EQ(Profile("RespondSK773001", "MinZeraDAValue"), "0016");
    EXPECT_EQ(Profile("RespondSK773001", "Juncture1"), "0000783");
    EXPECT_EQ(Profile("RespondSK773001", "Datatype"), "1");
    EXPECT_EQ(Profile("RespondSK773001", "JuncLevel"), "3");

    RunJuncture([&](CJuncture& d) {
        // The new dialog starts from the INI, at 1550 nm and the first level, so the values
        // checked after Read can come only from the profile.
        ASSERT_EQ(SelectedText(d, IDC_LEVEL), "一级");
        Read(d, "自定义1");
        EXPECT_EQ(messages.Last(), kOpened);
        EXPECT_TRUE(Checked(d, IDC_WAVE_1310));
        EXPECT_TRUE(Checked(d, IDC_PULSE_FIRST + 7));
        EXPECT_TRUE(Checked(d, IDC_RANGE_FIRST + 5));
        // The level box stays at 一级 after the read, while the G, F and DA boxes show the values
        // kept under the 3rd keys.
        EXPECT_EQ(SelectedText(d, IDC_LEVEL), "一级");
        EXPECT_EQ(SelectedText(d, IDC_G1 + 1), "G26");
        EXPECT_EQ(SelectedText(d, IDC_F1), "F11");
        EXPECT_EQ(d.ItemText(IDC_DA), "0ff");
        EXPECT_EQ(d.ItemText(IDC_ZERO_DA_MIN), "010");
        // The file keeps whole samples, not metres: 1000 m became 783 samples, and these convert
        // back to 999.39 at index 1.468 and the 10 km sampling rate of 8.
        EXPECT_EQ(d.ItemText(IDC_JUNC1), "999.39");
        EXPECT_EQ(SelectedText(d, IDC_DATA_TYPE), "Manual");
        EXPECT_EQ(SelectedText(d, IDC_JUNC_LEVEL), "3");
    });
}

TEST_F(JunctureProfiles, FullListIsBackedUpUnderTheFirstFreeNumber) {
    struct Case {
        // Backups that exist beforehand. With 000 and 002 taken the new one is 001: the first gap
        // counts, not the number after the highest.
        std::vector<const char*> present;
        const char* made;
    } cases[] = {
        {{}, "RespondSK7710back000.ini"},
        {{"RespondSK7710back000.ini", "RespondSK7710back002.ini"}, "RespondSK7710back001.ini"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        Test1550("1.46600");
        FullCycle();
        // The backup has to match these bytes exactly, so they are read before the save starts the
        // profile file over.
        const std::string before = TempProgramFolder::ReadFile(ProfileFile());
        for (const char* name : c.present) TempProgramFolder::WriteFile(folder.Path(name), "old");
        messages.Clear();
        RunJuncture([&](CJuncture& d) {
            ASSERT_EQ(d.GetCount(IDC_PROFILE_SAVE), 50);
            // Tells the new profile 1 from the old one, which had no Totalfields key.
            d.SetItemText(IDC_TOTAL_FIELDS, "7");
            Save(d);
            EXPECT_EQ(Items(d, IDC_PROFILE_SAVE), Numbered({1, 2}));
            EXPECT_EQ(SelectedText(d, IDC_PROFILE_SAVE), "自定义2");
            EXPECT_EQ(Items(d, IDC_PROFILE_READ), Numbered({1}));
            EXPECT_EQ(SelectedText(d, IDC_PROFILE_READ), "自定义1");
        });
        // The order matters: the notice that the list is full comes before the save that starts
        // again at profile 1.
        EXPECT_EQ(messages.Texts(), (std::vector<std::string>{kFull, kSaved}));
        EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path(c.made)), before);
        for (const char* name : c.present)
            EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path(name)), "old");
        EXPECT_EQ(Profile("RespondSK773001", "Totalfields"), "7");
        EXPECT_EQ(IniValue("AUTODEFINE", "SAVE"), "2");
        EXPECT_EQ(IniValue("AUTODEFINE", "READ"), "1");
        // A backup left behind would count as a taken number in a later case. Not all three names
        // exist each time, so the result of remove is ignored.
        for (const char* name :
             {"RespondSK7710back000.ini", "RespondSK7710back001.ini", "RespondSK7710back002.ini"})
            std::remove(folder.Path(name).c_str());
    }
}

TEST_F(JunctureProfiles, FailedBackupEndsTheSave) {
    Test1550("1.46600");
    FullCycle();
    const std::string before = TempProgramFolder::ReadFile(ProfileFile());
    // Takes every number a backup may have, which leaves the save no name to use.
    for (int n = 0; n < CSpliceProfiles::MAX_BACKUPS; ++n)
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.Path(CSpliceProfiles::BackupName(n)), "b"));
    RunJuncture([&](CJuncture& d) {
        Save(d);
        // The save stops before anything is reset: the lists, the profile file and both counters
        // stay as they were, and no success message follows.
        EXPECT_EQ(d.GetCount(IDC_PROFILE_SAVE), 50);
        EXPECT_EQ(d.GetCount(IDC_PROFILE_READ), 49);
    });
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{
                  kFull, "Failed to save the file: " + folder.Path("RespondSK7710back999.ini")}));
    EXPECT_EQ(TempProgramFolder::ReadFile(ProfileFile()), before);
    EXPECT_EQ(IniValue("AUTODEFINE", "SAVE"), "50");
    EXPECT_EQ(IniValue("AUTODEFINE", "READ"), "49");
}

TEST_F(JunctureProfiles, ProfileFileThatCannotBeWrittenIsReported) {
    Test1550("1.46600");
    // A directory under the profile file's name makes opening that name for writing fail.
    ASSERT_TRUE(platform::CreateDirectory(ProfileFile()));
    RunJuncture([&](CJuncture& d) {
        Save(d);
        EXPECT_EQ(Items(d, IDC_PROFILE_SAVE), Numbered({1}));
        EXPECT_EQ(d.GetCount(IDC_PROFILE_READ), 0);
    });
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Failed to save the file: " + ProfileFile()});
    // The missing key shows that a failed write does not advance the counter; otherwise the next
    // opening would list a profile that was never stored.
    EXPECT_EQ(IniValue("AUTODEFINE", "SAVE"), "<none>");
}

TEST_F(JunctureProfiles, WithoutARefractiveIndexNothingIsStored) {
    // The pass with an empty list has to come first, because what FullCycle writes stays in the
    // folder for the rest of the test.
    for (bool full : {false, true}) {
        SCOPED_TRACE(full);
        if (full) FullCycle();
        const std::string ini = TempProgramFolder::ReadFile(folder.IniPath());
        const bool hadProfiles = platform::FileExists(ProfileFile());
        messages.Clear();
        RunJuncture([&](CJuncture& d) {
            ASSERT_EQ(d.ItemText(IDC_REFRACTIVE), "");
            const auto save = Items(d, IDC_PROFILE_SAVE), read = Items(d, IDC_PROFILE_READ);
            Save(d);
            EXPECT_EQ(Items(d, IDC_PROFILE_SAVE), save);
            EXPECT_EQ(Items(d, IDC_PROFILE_READ), read);
        });
        // With a full list too this is the only message: the index is checked before the full-list
        // notice and before any backup is made.
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Invalid value! Range:1.30--1.70"});
        EXPECT_EQ(TempProgramFolder::ReadFile(folder.IniPath()), ini);
        EXPECT_EQ(platform::FileExists(ProfileFile()), hadProfiles);
        EXPECT_FALSE(platform::FileExists(folder.Path("RespondSK7710back000.ini")));
    }
}

TEST_F(JunctureProfiles, AMissingOrPartialProfileIsRefusedAndChangesNothing) {
    Test1550("1.46600", "30 km");
    // The read list is built from the counter, not from the sections in the file, so it offers
    // profile 2 although nothing is stored for it.
    Ini("AUTODEFINE", "SAVE", "3");
    Ini("AUTODEFINE", "READ", "2");
    // Profile 1 lacks most keys, profile 2 is not in the file at all.
    TempProgramFolder::WriteFile(ProfileFile(),
                                 platform::ToAnsi("[RespondSK773001]\r\nLevel=二级\r\n"
                                                  "2ndG1=1\r\nJuncture1=0000782\r\n"));
    RunJuncture([&](CJuncture& d) {
        // Each control gets a value that differs from the profile's, so a partial load would show:
        // 2ndG1=1, for example, would turn G15 into G11.
        d.ChooseItem(IDC_ZERO_MODE, 1);
        d.ChooseItem(IDC_G1, 5);
        d.SetItemText(IDC_DA, "123");
        for (int id : {IDC_ZERO_DA_MIN, IDC_ZERO_DA_MAX, IDC_TOTAL_FIELDS, IDC_AVERAGE_TIMES,
                       IDC_NOISE_OFFSET, IDC_JUNC1})
            d.SetItemText(id, "9");
        for (const char* item : {"自定义1", "自定义2"}) {
            SCOPED_TRACE(item);
            messages.Clear();
            Read(d, item);
            // Missing keys are found before any control is changed; filling the controls while
            // reading would leave a mix of old and new values.
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"The file is not a table of this editor: " +
                                               ProfileFile()});
            EXPECT_TRUE(Checked(d, IDC_WAVE_1550));
            EXPECT_TRUE(Checked(d, IDC_RANGE_FIRST + 6));
            EXPECT_EQ(SelectedText(d, IDC_G1), "G15");
            EXPECT_EQ(SelectedText(d, IDC_ZERO_MODE), "AD_Value");
            EXPECT_EQ(d.ItemText(IDC_DA), "123");
            for (int id : {IDC_ZERO_DA_MIN, IDC_ZERO_DA_MAX, IDC_TOTAL_FIELDS, IDC_AVERAGE_TIMES,
                           IDC_NOISE_OFFSET, IDC_JUNC1})
                EXPECT_EQ(d.ItemText(id), "9") << id;
        }
    });
}

TEST_F(JunctureProfiles, ProfileWithValuesOutsideTheLists) {
    Ini("AUTODEFINE", "SAVE", "2");
    Ini("AUTODEFINE", "READ", "1");
    // Every key present; the values are what a hand-edited file may hold.
    std::string text = "[RespondSK773001]\r\n";
    // An empty value still counts as present. Keys not named below are written empty, and the
    // profile is accepted, unlike one that lacks them.
    for (const char* key : SpliceRespondRecord::kKeys) {
        const std::string k = key;
        std::string value;
        if (k == "Level") value = "二级";
        if (k == "2ndG1") value = "9";
        if (k == "2ndG2") value = "-1";
        if (k == "2ndF1") value = "1";
        if (k == "Juncture1") value = "0000782";
        if (k == "Datatype") value = "7";
        if (k == "WaveLength") value = "1";
        if (k == "Range") value = "0B";
        text += k + "=" + value + "\r\n";
    }
    TempProgramFolder::WriteFile(ProfileFile(), platform::ToAnsi(text));
    RunJuncture([&](CJuncture& d) {
        ASSERT_EQ(d.ItemText(IDC_REFRACTIVE), "");
        // A starting choice the profile does not hold, so that a box left untouched would show
        // G13.
        d.ChooseItem(IDC_G1, 3);
        Read(d, "自定义1");
        // Without [TEST] the editor opens at 1310 nm and the first range, so both radios were
        // moved by the profile: code 1 is 1550 nm and 0B is 30 km.
        EXPECT_TRUE(Checked(d, IDC_WAVE_1550));
        EXPECT_TRUE(Checked(d, IDC_RANGE_FIRST + 6));
        // A code outside the list is an extra entry; a negative one selects
        // nothing.
        EXPECT_EQ(SelectedText(d, IDC_G1), "G19");
        EXPECT_EQ(SelectedText(d, IDC_G1 + 1), "<none>");
        EXPECT_EQ(SelectedText(d, IDC_F1), "F11");
        EXPECT_EQ(SelectedText(d, IDC_DATA_TYPE), "<none>");
        // No refractive index: no distances.
        EXPECT_EQ(d.ItemText(IDC_JUNC1), "");
    });
    // Values outside the lists do not make the read fail; it still reports success.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kOpened});
}

}  // namespace

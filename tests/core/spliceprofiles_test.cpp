/*
 * Checks how splice respond records are kept as numbered profiles, one ini section per number,
 * beside a pair of counters in the program's own ini. A save picks the number from the position it
 * is given, backs up the old file first when the list is full, writes the section and then moves
 * the counters. The tests drive SaveProfile and look at the outcome through ReadProfile, the
 * platform's ini functions and raw file contents, in a temporary program folder set up anew for
 * each test.
 */
#include "core/spliceprofiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "support/tempfolder.h"

namespace {

class SpliceProfilesTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the folder stands before profiles and
    // store are made and is destroyed after them.
    TempProgramFolder folder;
    CSpliceProfiles profiles;
    CRecordData store;

    // Field i gets the tag and its own index, so Filled("v") runs from "v0" to "v71". No two
    // fields of a record are alike, and a value stored under the wrong key shows up in a
    // comparison.
    static SpliceRespondRecord Filled(const std::string& tag) {
        SpliceRespondRecord rec;
        for (int i = 0; i < SpliceRespondRecord::FIELD_COUNT; ++i)
            rec.Field(i) = tag + std::to_string(i);
        return rec;
    }
    // Reads the counters through a separate CRecordData, so a test sees what was stored and not
    // what profiles may hold. After a save at 1 they are "2" and "1": the next number, then the
    // one just used.
    AutoDefineRecord Counters() {
        AutoDefineRecord counters;
        store.ReadAutoDefine(&counters);
        return counters;
    }
    std::string ProfileFile() {
        return TempProgramFolder::ReadFile(folder.Path("RespondSK7710.ini"));
    }
};

TEST_F(SpliceProfilesTest, ProfileFileLivesInTheProgramFolder) {
    EXPECT_EQ(CSpliceProfiles::ProfilePath(), folder.Path("RespondSK7710.ini"));
    EXPECT_EQ(CSpliceProfiles::BackupName(0), "RespondSK7710back000.ini");
    EXPECT_EQ(CSpliceProfiles::BackupName(12), "RespondSK7710back012.ini");
}

TEST_F(SpliceProfilesTest, FirstSaveIntoAnEmptySetUp) {
    int profile = 0;
    // Filled beforehand so that the check for "" below proves a successful save clears the text.
    std::string failed = "x";
    ASSERT_EQ(profiles.SaveProfile(Filled("a"), 1, &profile, &failed), 1);
    EXPECT_EQ(profile, 1);
    EXPECT_EQ(failed, "");
    EXPECT_EQ(platform::GetPrivateProfileSectionNames(CSpliceProfiles::ProfilePath()),
              std::vector<std::string>{"RespondSK773001"});
    EXPECT_EQ(Counters(), (AutoDefineRecord{"2", "1"}));
    SpliceRespondRecord back;
    profiles.ReadProfile(&back, 1);
    // The record went in with a tagged Define; it comes back holding the profile number.
    EXPECT_EQ(back.Define, "1");
}

// The section suffix is two lower-case hex digits, so 10 becomes "0a", while the counters stay
// decimal with "11" and "10".
TEST_F(SpliceProfilesTest, ProfileTenGoesToSectionZeroA) {
    ASSERT_EQ(profiles.SaveProfile(Filled("a"), 10), 1);
    EXPECT_EQ(platform::GetPrivateProfileSectionNames(CSpliceProfiles::ProfilePath()),
              std::vector<std::string>{"RespondSK77300a"});
    EXPECT_EQ(Counters(), (AutoDefineRecord{"11", "10"}));
}

// Every one of the 72 fields has a key of its own: the 5th and 6th level
// values differ from the 4th and still come back where they were.
TEST_F(SpliceProfilesTest, AllFieldsRoundTripEachInItsOwnKey) {
    SpliceRespondRecord rec = Filled("v");
    rec.Level = "三级";
    ASSERT_EQ(profiles.SaveProfile(rec, 3), 1);
    std::string file = CSpliceProfiles::ProfilePath();
    // Comparing whole lists also fixes the order in which the keys stand in the section.
    EXPECT_EQ(platform::GetPrivateProfileKeys("RespondSK773003", file),
              std::vector<std::string>(SpliceRespondRecord::kKeys.begin(),
                                       SpliceRespondRecord::kKeys.end()));
    EXPECT_EQ(platform::GetPrivateProfileString("RespondSK773003", "5thDAValue", "", file), "v57");
    EXPECT_EQ(platform::GetPrivateProfileString("RespondSK773003", "6thDAValue", "", file), "v58");
    EXPECT_EQ(platform::GetPrivateProfileString("RespondSK773003", "6thF4", "", file), "v52");
    EXPECT_EQ(platform::GetPrivateProfileString("RespondSK773003", "JuncLevel", "", file), "v71");
    // Ties the named arrays to the flat field index: G[4][0] is field 37 and Juncture[4] is field
    // 65.
    EXPECT_EQ(rec.G[4][0], "v37");
    EXPECT_EQ(rec.Juncture[4], "v65");

    // The stale values must be replaced by the read; one left behind would break the comparison.
    SpliceRespondRecord back = Filled("stale");
    profiles.ReadProfile(&back, 3);
    SpliceRespondRecord expected = rec;
    expected.Define = "3";
    EXPECT_EQ(back, expected);

    // A profile never saved reads as 72 empty fields.
    profiles.ReadProfile(&back, 4);
    EXPECT_EQ(back, SpliceRespondRecord());
}

// Compares raw text on both sides of the rewritten section. The offsets taken before the overwrite
// still fit afterwards because "b" and "z" are tags of equal length, so section 2 keeps its size.
// A longer tag would shift the third section and make the last comparison fail.
TEST_F(SpliceProfilesTest, SavingAProfileLeavesTheOtherSectionsAsTheyWere) {
    ASSERT_EQ(profiles.SaveProfile(Filled("a"), 1), 1);
    ASSERT_EQ(profiles.SaveProfile(Filled("b"), 2), 1);
    ASSERT_EQ(profiles.SaveProfile(Filled("c"), 3), 1);
    std::string before = ProfileFile();
    size_t second = before.find("[RespondSK773002]");
    size_t third = before.find("[RespondSK773003]");
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(third, std::string::npos);

    // Overwrite profile 2 with a new record.
    ASSERT_EQ(profiles.SaveProfile(Filled("z"), 2), 1);
    std::string after = ProfileFile();
    EXPECT_EQ(after.substr(0, second), before.substr(0, second));
    EXPECT_EQ(after.substr(third), before.substr(third));
    SpliceRespondRecord back;
    profiles.ReadProfile(&back, 2);
    EXPECT_EQ(back.JuncLevel, "z71");
}

// Position 49 gives section suffix "31" (3 * 16 + 1). A save at MAX_SAVE_ITEMS copies the file to
// the first free backup name and goes on as profile 1, whose new section lands behind the old one.
TEST_F(SpliceProfilesTest, FullSaveListBacksUpAndStartsAgainAtOne) {
    ASSERT_EQ(profiles.SaveProfile(Filled("old"), 49), 1);
    std::string oldFile = ProfileFile();

    int profile = 0;
    ASSERT_EQ(profiles.SaveProfile(Filled("new"), CSpliceProfiles::MAX_SAVE_ITEMS, &profile), 1);
    EXPECT_EQ(profile, 1);
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("RespondSK7710back000.ini")), oldFile);
    EXPECT_EQ(Counters(), (AutoDefineRecord{"2", "1"}));
    // The file is not emptied: the old cycle's profile 49 is still there.
    EXPECT_EQ(platform::GetPrivateProfileSectionNames(CSpliceProfiles::ProfilePath()),
              (std::vector<std::string>{"RespondSK773031", "RespondSK773001"}));

    // The next full list takes the next free number and replaces nothing.
    TempProgramFolder::WriteFile(folder.Path("RespondSK7710back001.ini"), "keep");
    // Backups 000 and 001 both exist by now, so this one must go to 002.
    ASSERT_EQ(profiles.SaveProfile(Filled("third"), CSpliceProfiles::MAX_SAVE_ITEMS), 1);
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("RespondSK7710back000.ini")), oldFile);
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("RespondSK7710back001.ini")), "keep");
    EXPECT_TRUE(platform::FileExists(folder.Path("RespondSK7710back002.ini")));
}

// With each backup name taken, the save has to stop before it touches the profile file or the
// counters, which still read "50" and "49" from the first save.
TEST_F(SpliceProfilesTest, FailedBackupWritesNothing) {
    ASSERT_EQ(profiles.SaveProfile(Filled("old"), 49), 1);
    for (int n = 0; n < CSpliceProfiles::MAX_BACKUPS; ++n)
        ASSERT_TRUE(TempProgramFolder::WriteFile(folder.Path(CSpliceProfiles::BackupName(n)), "b"));
    std::string before = ProfileFile();

    std::string failed;
    EXPECT_EQ(
        profiles.SaveProfile(Filled("new"), CSpliceProfiles::MAX_SAVE_ITEMS, nullptr, &failed), 0);
    // The path reported is the last name tried, not the first.
    EXPECT_EQ(failed, folder.Path("RespondSK7710back999.ini"));
    EXPECT_EQ(ProfileFile(), before);
    EXPECT_EQ(Counters(), (AutoDefineRecord{"50", "49"}));
    EXPECT_EQ(TempProgramFolder::ReadFile(folder.Path("RespondSK7710back000.ini")), "b");
}

// With no profile file there is nothing to copy, so a full list is no failure here and no backup
// appears.
TEST_F(SpliceProfilesTest, FullListWithoutAProfileFileStartsANewCycle) {
    ASSERT_EQ(profiles.SaveProfile(Filled("a"), CSpliceProfiles::MAX_SAVE_ITEMS), 1);
    EXPECT_FALSE(platform::FileExists(folder.Path("RespondSK7710back000.ini")));
    EXPECT_EQ(Counters(), (AutoDefineRecord{"2", "1"}));
}

TEST_F(SpliceProfilesTest, UnwritableProfileFileIsReported) {
    std::string plain = folder.Path("plain");
    ASSERT_TRUE(TempProgramFolder::WriteFile(plain, "x"));
    // The last part of the program path counts as the program's name, so the profile file is
    // looked for directly under "plain". That is a regular file, and nothing can be created
    // beneath it.
    platform::SetProgramPathForTests(plain + "/Brenvale");
    std::string failed;
    EXPECT_EQ(profiles.SaveProfile(Filled("a"), 1, nullptr, &failed), 0);
    EXPECT_EQ(failed, plain + "/RespondSK7710.ini");
}

TEST_F(SpliceProfilesTest, CountersMoveOnlyAfterTheProfileIsWritten) {
    ASSERT_EQ(profiles.SaveProfile(Filled("a"), 1), 1);
    // The profile file cannot be written: the counters stay.
    std::string profileFile = folder.Path("RespondSK7710.ini");
    // A directory takes the file's name, which makes opening it for writing fail.
    std::remove(profileFile.c_str());
    ASSERT_TRUE(platform::CreateDirectory(profileFile));
    std::string failed;
    EXPECT_EQ(profiles.SaveProfile(Filled("b"), 2, nullptr, &failed), 0);
    EXPECT_EQ(failed, profileFile);
    EXPECT_EQ(Counters(), (AutoDefineRecord{"2", "1"}));
    // The counters cannot be written: that is reported too.
    std::remove(profileFile.c_str());
    std::remove(folder.IniPath().c_str());
    ASSERT_TRUE(platform::CreateDirectory(folder.IniPath()));
    // The failure now names the ini, which shows that the profile write was passed before the
    // counters were tried.
    EXPECT_EQ(profiles.SaveProfile(Filled("c"), 2, nullptr, &failed), 0);
    EXPECT_EQ(failed, folder.IniPath());
}

}  // namespace

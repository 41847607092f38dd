/*
 * Checks reading and writing of INI files by section and key, largely by comparing the exact bytes
 * left on disk. gtest builds a new fixture for each test, so tests share no folder or file. A test
 * writes through WritePrivateProfileString or puts raw bytes down with WriteFile, then looks at
 * the bytes with Read or asks GetPrivateProfileString for a value. Read goes round the profile
 * code, whereas a get may be answered from its cache, so tests that have to prove a reread call
 * FlushProfileCache in between.
 */
#include "platform/core/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/tempfolder.h"

using platform::GetPrivateProfileString;
using platform::WritePrivateProfileString;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in declaration
    // order.
    std::string file = folder.Path("t.ini");
    std::string Read() { return TempProgramFolder::ReadFile(file); }
};

TEST_F(ProfileTest, WritingToMissingFileCreatesItWithCrLf) {
    EXPECT_TRUE(WritePrivateProfileString("IPPORT", "Port", "5888", file));
    EXPECT_EQ(Read(), "[IPPORT]\r\nPort=5888\r\n");
    EXPECT_EQ(GetPrivateProfileString("ipport", "PORT", "", file), "5888");
}

TEST_F(ProfileTest, RewriteKeepsOtherLinesAndSectionsInPlace) {
    TempProgramFolder::WriteFile(
        file, "; comment\r\n[A]\r\nx=1\r\ny = 2\r\n\r\n[B]\r\nz=3\r\n");
    // Section and key are found whatever their case, and the spelling in the file stays: writing
    // "Y" turns "y = 2" into "y=20", dropping the blanks round the equals sign.
    EXPECT_TRUE(WritePrivateProfileString("a", "Y", "20", file));
    EXPECT_EQ(Read(), "; comment\r\n[A]\r\nx=1\r\ny=20\r\n\r\n[B]\r\nz=3\r\n");
    // A new key goes after the section's last non-blank line.
    EXPECT_TRUE(WritePrivateProfileString("A", "w", "9", file));
    EXPECT_EQ(Read(), "; comment\r\n[A]\r\nx=1\r\ny=20\r\nw=9\r\n\r\n[B]\r\nz=3\r\n");
    // A new section goes at the end of the file.
    EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", file));
    EXPECT_EQ(Read(), "; comment\r\n[A]\r\nx=1\r\ny=20\r\nw=9\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n");
}

TEST_F(ProfileTest, NullKeyDropsSectionNullValueDropsKey) {
    TempProgramFolder::WriteFile(file, "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, file));
    EXPECT_EQ(Read(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
    // With a null key the value no longer matters: the header and the remaining y=2 go together,
    // and [B] moves up to the start of the file.
    EXPECT_TRUE(WritePrivateProfileString("a", nullptr, nullptr, file));
    EXPECT_EQ(Read(), "[B]\r\nz=3\r\n");
    EXPECT_EQ(GetPrivateProfileString("A", "y", "def", file), "def");
}

TEST_F(ProfileTest, ReadStripsBlanksAndOnePairOfQuotes) {
    TempProgramFolder::WriteFile(
        file, "[S]\r\n  a  =  hello world  \r\nb=\"quoted\"\r\nc='single'\r\nd=\"\"x\"\"\r\ne=\"open\r\n");
    // One matching pair of quotes comes off, and no more: ""x"" still reads as "x" with its inner
    // pair, and "open keeps its lone quote because nothing closes it.
    struct Case {
        const char* key;
        const char* want;
    } cases[] = {{"a", "hello world"}, {"b", "quoted"}, {"c", "single"},
                 {"d", "\"x\""},       {"e", "\"open"}, {"missing", "DEF"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString("S", c.key, "DEF", file), c.want) << c.key;
    EXPECT_EQ(GetPrivateProfileString("nosection", "a", "DEF", file), "DEF");
    EXPECT_EQ(GetPrivateProfileString("S", "a", "DEF", folder.Path("none.ini")), "DEF");
}

TEST_F(ProfileTest, FileWrittenByEngineRereadsIdentically) {
    // The value s * 10 + k differs for each pair (section 3, key 2 holds 32), so a value filed
    // under the wrong section or key shows up below.
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 4; ++k)
            WritePrivateProfileString("Sec" + std::to_string(s),
                                      ("k" + std::to_string(k)).c_str(),
                                      std::to_string(s * 10 + k).c_str(), file);
    std::string first = Read();
    // Without the flush the gets below could be answered from memory and would not prove that the
    // written file can be parsed.
    platform::FlushProfileCache();
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(GetPrivateProfileString("SEC" + std::to_string(s), "K" + std::to_string(k), "",
                                              file),
                      std::to_string(s * 10 + k));
    // Rewriting the same values leaves the bytes as they were.
    for (int s = 0; s < 5; ++s)
        for (int k = 0; k < 4; ++k)
            WritePrivateProfileString("Sec" + std::to_string(s), ("k" + std::to_string(k)).c_str(),
                                      std::to_string(s * 10 + k).c_str(), file);
    EXPECT_EQ(Read(), first);
}

TEST_F(ProfileTest, ChineseTextIsCodePage936OnDisk) {
    EXPECT_TRUE(WritePrivateProfileString("Setting", "Title", "迹线", file));
    EXPECT_EQ(Read(), "[Setting]\r\nTitle=\xBC\xA3\xCF\xDF\r\n");
    platform::FlushProfileCache();
    EXPECT_EQ(GetPrivateProfileString("Setting", "Title", "", file), "迹线");
}

TEST_F(ProfileTest, ChangesMadeOnDiskAreSeen) {
    WritePrivateProfileString("A", "x", "1", file);
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", file), "1");
    // Changes the file behind the profile code, with no flush, so the next get has to notice by
    // itself. The new text is also one byte longer than the old.
    TempProgramFolder::WriteFile(file, "[A]\r\nx=22\r\n");
    EXPECT_EQ(GetPrivateProfileString("A", "x", "", file), "22");
}

TEST_F(ProfileTest, BatchWritesOnceAtTheEnd) {
    {
        platform::ProfileBatch batch(file);
        WritePrivateProfileString("A", "x", "1", file);
        WritePrivateProfileString("B", "y", "2", file);
        // Nothing has reached the disk while the batch is open, yet the get below already sees the
        // pending value.
        EXPECT_FALSE(TempProgramFolder::ReadFile(file).size());
        EXPECT_EQ(GetPrivateProfileString("B", "y", "", file), "2");
        EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(Read(), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n");
}

TEST_F(ProfileTest, WriteToUnwritableFolderFails) {
    std::string dir = folder.Path("ro");
    ASSERT_EQ(mkdir(dir.c_str(), 0555), 0);
    // Root passes this check despite mode 0555, and the writes below would then succeed.
    if (access(dir.c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who can write anywhere";
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", dir + "/t.ini"));
    // Inside a batch the failure is looked for at Commit, since that is where the file gets
    // written.
    platform::ProfileBatch batch(dir + "/u.ini");
    WritePrivateProfileString("A", "x", "1", dir + "/u.ini");
    EXPECT_FALSE(batch.Commit());
}

TEST_F(ProfileTest, WriteToMissingFolderFails) {
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", folder.Path("no/such/t.ini")));
}

TEST_F(ProfileTest, OddFilesDoNotCrash) {
    std::string longLine(100000, 'x');
    // The second entry gives its length, 17, because a string built from a plain literal would end
    // at the embedded zero byte.
    const std::string cases[] = {
        "[A]\r\nk=" + longLine + "\r\n",
        std::string("[A]\r\nk=a\0b\r\nm=2\r\n", 17),
        "[A]k=1",
        "[A]\rk=1\rm=2",
        "[A]\nk=1\nm=2",
        "\xFF\xFE[\x81]\r\n=\r\n==\r\n[",
    };
    for (const auto& bytes : cases) {
        TempProgramFolder::WriteFile(file, bytes);
        platform::FlushProfileCache();
        (void)GetPrivateProfileString("A", "k", "", file);
        EXPECT_TRUE(WritePrivateProfileString("A", "n", "3", file));
        EXPECT_EQ(GetPrivateProfileString("A", "n", "", file), "3");
    }
    // The last line has no line end. The write has to finish it with CrLf before adding z=9, or
    // the two would run together as "m=2z=9"; the LF after the earlier lines stays as it was.
    TempProgramFolder::WriteFile(file, "[A]\nk=1\nm=2");
    platform::FlushProfileCache();
    EXPECT_EQ(GetPrivateProfileString("A", "m", "", file), "2");
    WritePrivateProfileString("A", "z", "9", file);
    EXPECT_EQ(Read(), "[A]\nk=1\nm=2\r\nz=9\r\n");
}

}  // namespace

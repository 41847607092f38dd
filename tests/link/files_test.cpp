// Instrument file commands against the simulated instrument: folders, file
// lists page by page, sizes and downloads block by block.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "link/otdrcommand.h"
#include "platform/core/text.h"
#include "support/messagelog.h"
#include "support/simulatorfixture.h"

namespace {

using FilesTest = ConnectedTest;

// Cuts blanks at the end only; those in front or inside belong to the name. A name of nothing but
// blanks becomes empty, and the empty() test has to come first because back() on an empty string
// is undefined.
std::string Trimmed(std::string name) {
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// Selects folder index and lists its names (blanks after each name cut).
std::vector<std::string> ListFolder(COTDRCommand& command, int index) {
    std::string path;
    EXPECT_EQ(command.ReadFilePathContent(0, index, &path), 1);
    // Sending the path selects the folder. ReadFileSum and ReadFileList take no folder argument,
    // so they must come after this call, as must any Download from the folder.
    EXPECT_EQ(command.SendFilePath(0, index, path), 1);
    int files = -1, pages = -1;
    EXPECT_EQ(command.ReadFileSum(0, &files, &pages), 1);
    std::vector<std::string> names;
    // ReadFileList appends to names, so the pages add up in order and the total can be compared
    // with the reported file count.
    for (int page = 0; page < pages; ++page) EXPECT_EQ(command.ReadFileList(0, page, &names), 1);
    EXPECT_EQ(names.size(), static_cast<size_t>(files));
    for (std::string& name : names) name = Trimmed(name);
    return names;
}

// Downloads name from the selected folder: size, then every block.
std::string Download(COTDRCommand& command, const std::string& name) {
    long size = -1;
    int blocks = -1;
    // ASSERT cannot be used in a function that returns a value, so a failure comes back as a text
    // in parentheses, which then fails the caller's comparison with the file's content.
    if (command.ReadFileSize(0, name, &size, &blocks) != 1) return "(no size)";
    std::string bytes;
    for (int b = 0; b < blocks; ++b) {
        uint8_t block[COTDRCommand::FILE_BLOCK_BYTES];
        if (command.ReadFileContent(0, name, b, block) != 1) return "(block failed)";
        bytes.append(reinterpret_cast<char*>(block), sizeof block);
    }
    // Blocks arrive at their full 1,024 bytes, the last one included, so the surplus is cut here.
    // A file of 2,500 bytes comes as 3 blocks, 3,072 bytes, and is cut back to 2,500.
    bytes.resize(static_cast<size_t>(size));
    return bytes;
}

TEST_F(FilesTest, FoldersListsAndADownloadArrivingWhole) {
    const otdrsim::StorageState storage = sim.State().storage;
    int folders = -1;
    ASSERT_EQ(command.ReadFilePathSum(0, &folders), 1);
    ASSERT_EQ(folders, 3);
    std::string path;
    ASSERT_EQ(command.ReadFilePathContent(0, 1, &path), 1);
    EXPECT_EQ(path, "/mnt/sdcard/hostile");

    std::vector<std::string> names = ListFolder(command, 0);
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names[0], "T3000.SOR");
    EXPECT_EQ(names[14], "F0011.SOR");
    EXPECT_EQ(Download(command, "T3000.SOR"), storage.files.folders[0].files[0].content);
    EXPECT_EQ(Download(command, "T1024.SOR"), storage.files.folders[0].files[1].content);

    // Requests as the instrument sees them.
    const auto requests = sim.Requests();
    EXPECT_EQ(requests.at(0), Bytes("2050FILE:PATH?0\0\r\n", 18));
    EXPECT_EQ(requests.at(1), Bytes("2060FILE:PATHCONTENT?0001\0\r\n", 28));
    // Searched for instead of indexed, because its place depends on how many requests came before.
    // Pages count from 0, so 0001 is the second page of the list.
    EXPECT_NE(std::find(requests.begin(), requests.end(), Bytes("2020FILE:RFLIst?0001\0\r\n", 23)),
              requests.end());
}

TEST_F(FilesTest, NamesThatLeaveTheirFolderAreCarriedAsTheInstrumentHasThem) {
    std::vector<std::string> names = ListFolder(command, 1);
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(names[0], "../x");
    EXPECT_EQ(names[2], "/tmp/abs.sor");
    // A name in code page 936: positions in the replies count its bytes on
    // the wire and its characters in the text.
    EXPECT_EQ(names[7], "曲线.sor");
    EXPECT_EQ(Download(command, "曲线.sor"), sim.State().storage.files.folders[1].files[7].content);
    // A name must go back to the instrument exactly as it was listed, or the file would not be
    // found; the commands therefore leave "../x" unaltered.
    EXPECT_EQ(Download(command, names[0]), sim.State().storage.files.folders[1].files[0].content);
    std::string outside;
    ASSERT_EQ(command.ReadFilePathContent(0, 2, &outside), 1);
    EXPECT_EQ(outside, "../../outside");
}

TEST_F(FilesTest, ListPagesCutIntoEntriesOf52) {
    struct Case {
        size_t characters;
        size_t entries;
        size_t lastLength;
    };
    // 110 characters give entries of 52, 52 and 6: a short remainder still counts as an entry. An
    // empty page is a success that adds nothing.
    for (const Case c : {Case{104, 2, 52}, Case{110, 3, 6}, Case{0, 0, 0}, Case{51, 1, 51}}) {
        std::string list;
        for (size_t i = 0; i < c.characters; ++i) list += static_cast<char>('a' + i % 26);
        // The reply repeats the page number asked for, 10, as four lower-case hex digits.
        Script("2020", "2020FILE:RFLIst.000a" + list);
        std::vector<std::string> names = {"kept"};
        ASSERT_EQ(command.ReadFileList(0, 10, &names), 1);
        ASSERT_EQ(names.size(), 1 + c.entries) << c.characters;
        EXPECT_EQ(names[0], "kept");
        if (c.entries > 0) {
            EXPECT_EQ(names.back().size(), c.lastLength);
            EXPECT_EQ(names[1], list.substr(0, std::min<size_t>(52, list.size())));
        }
    }
    EXPECT_EQ(sim.Requests().at(0), Bytes("2020FILE:RFLIst?000a\0\r\n", 23));
}

TEST_F(FilesTest, FolderPathFrame) {
    const std::string path(999, 'p');
    ASSERT_EQ(command.SendFilePath(0, 0x1b, path), 1);
    const std::string frame = sim.Requests().at(0);
    ASSERT_EQ(frame.size(), 5002u);
    // The header takes 22 bytes and the path 999, so NUL padding runs from 1021 to 5000 and CR LF
    // closes the frame at 5002. 999 bytes is the longest path taken; 1,000 is refused below.
    EXPECT_EQ(frame.substr(0, 22), "2070FILE:SENDPATH?001b");
    EXPECT_EQ(frame.substr(22, 999), path);
    EXPECT_EQ(frame.substr(1021, 3979), std::string(3979, '\0'));
    EXPECT_EQ(frame.substr(5000), "\r\n");

    MessageLog messages;
    EXPECT_EQ(command.SendFilePath(0, 0, std::string(1000, 'p')), 0);
    // Two bytes per character in code page 936: 500 characters are 1,000.
    std::string wide;
    for (int i = 0; i < 500; ++i) wide += "曲";
    EXPECT_EQ(command.SendFilePath(0, 0, wide), 0);
    EXPECT_EQ(command.SendFilePath(0, 0, "a\nb"), 0);
    // 4096 would still fit the four hex digits as 1000, but the index is refused all the same.
    EXPECT_EQ(command.SendFilePath(0, 4096, "a"), 0);
    EXPECT_EQ(messages.Count(), 4u);
    EXPECT_EQ(messages.Texts()[0],
              "The value of PATH cannot be sent to the device. Please check it.");
    EXPECT_EQ(sim.RequestCount(), 1u);
}

TEST_F(FilesTest, FileSizeZeroAndSizesTheBlocksCannotHold) {
    ASSERT_EQ(command.SendFilePath(0, 0, "/mnt/sdcard/OTDR"), 1);
    long size = 5;
    int blocks = 9;
    EXPECT_EQ(command.ReadFileSize(0, "EMPTY.SOR", &size, &blocks), 0);
    // A failed size read leaves the block count alone. The size is not checked after a failure, so
    // callers should not rely on it.
    EXPECT_EQ(blocks, 9);

    Script("2030", "2030FILE:RFILesize.0A.SOR000c01001");  // 3,073 bytes in 1 block
    EXPECT_EQ(command.ReadFileSize(0, "A.SOR", &size, &blocks), 0);
    EXPECT_EQ(blocks, 9);

    // After the name come six hex digits of size and three of block count: 000c00 is 3,072 and 003
    // is 3, so the size fills its blocks exactly, the largest that three can hold.
    Script("2030", "2030FILE:RFILesize.0A.SOR000c00003");
    ASSERT_EQ(command.ReadFileSize(0, "A.SOR", &size, &blocks), 1);
    EXPECT_EQ(size, 3072);
    EXPECT_EQ(blocks, 3);
}

TEST_F(FilesTest, BlockFieldInUpperCaseAndShortBlocksFail) {
    uint8_t block[COTDRCommand::FILE_BLOCK_BYTES];
    ASSERT_EQ(command.ReadFileContent(0, "T3000.SOR", 10, block), 1);
    // The block number is three upper-case hex digits, unlike the lower-case page and folder
    // numbers.
    EXPECT_EQ(sim.Requests().at(0), Bytes("2040FILE:RFILecontent?0T3000.SOR00A\0\r\n", 38));

    // A block short of its 1,024 bytes fails; the buffer keeps its bytes.
    Script("2040", "2040FILE:RFILecontent.0T.SOR000" + Bytes("ab\0c", 4));
    std::fill(std::begin(block), std::end(block), 0xEE);
    EXPECT_EQ(command.ReadFileContent(0, "T.SOR", 0, block), 0);
    EXPECT_TRUE(
        std::all_of(std::begin(block), std::end(block), [](uint8_t b) { return b == 0xEE; }));

    MessageLog messages;
    // 4096 needs four hex digits where the block field has three, 10 needs two digits where the
    // first field has one, and the last name would end the request early.
    EXPECT_EQ(command.ReadFileContent(0, "T.SOR", 4096, block), 0);
    EXPECT_EQ(command.ReadFileContent(10, "T.SOR", 0, block), 0);
    EXPECT_EQ(command.ReadFileContent(0, "T\r\n0020EXIT?", 0, block), 0);
    EXPECT_EQ(messages.Count(), 3u);
}

// Entries are 52 characters, however many bytes a name takes: a Chinese
// name in the middle of a page leaves the names after it in place.
TEST_F(FilesTest, ChineseNameInTheMiddleOfAPage) {
    sim.Update([](otdrsim::InstrumentState& s) {
        // The names are stored as code page 936 bytes, as the instrument holds them. 曲线测试.sor is 8
        // characters but 12 bytes, so its 52-character entry takes 56 bytes; cutting the page by
        // bytes would start B.SOR four bytes too early.
        s.storage.files.folders[0].files = {{"A.SOR", "a"},
                                            {platform::ToAnsi("曲线测试.sor"), "b"},
                                            {"B.SOR", "c"},
                                            {platform::ToAnsi("光纤.sor"), "d"}};
    });
    EXPECT_EQ(ListFolder(command, 0),
              (std::vector<std::string>{"A.SOR", "曲线测试.sor", "B.SOR", "光纤.sor"}));
}

}  // namespace

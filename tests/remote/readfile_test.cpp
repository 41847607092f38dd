// The file-transfer dialog against the simulated instrument on 127.0.0.1:
// the folder tree it lists, the ticked files it receives and saves through
// the scripted save chooser, names that try to leave the chosen folder, and
// the comparison of two local files.
#include "remote/readfile.h"

#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "controls/checkstate.h"
#include "platform/core/text.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"
#include "screenfixture.h"
#include "support/startedprogram.h"

using otdrsim::SimFile;
using otdrsim::SimFolder;
using platform::HTREEITEM;

namespace {

const std::string kPathRequest = "2070FILE:SENDPATH?";
const std::string kBlockRequest = "2040FILE:RFILecontent?";

class ReadFileTest : public ConnectedTest {
protected:
    void SetUp() override {
        ConnectedTest::SetUp();
        theApp.m_nLanguage = 0;
        SetZeroPackets(1);
        SetFolders({});
        sim.ClearRequests();
    }

    void SetZeroPackets(int count) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.storage.zeroPackets = count; });
    }
    void SetFolders(std::vector<SimFolder> folders, int namesPerPage = 10) {
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.storage.files.folders = folders;
            s.storage.files.namesPerPage = namesPerPage;
            s.storage.files.selected = -1;
        });
    }
    // Every reply to code ends with a NUL, for as long as the test runs.
    void EndWithNul(const std::string& code) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.trailing = std::string(1, '\0');
        plan.times = -1;
        sim.AddFault(plan);
    }
    void Fail(const std::string& code, int skip = 0) {
        otdrsim::FaultPlan plan;
        plan.code = code;
        plan.skip = skip;
        plan.wrongEcho = true;
        sim.AddFault(plan);
    }

    // Runs the dialog modally; script acts on it once it has initialised.
    void Run(const std::function<void(CReadFile&)>& script) {
        CReadFile dlg;
        ModalDriver driver;
        driver.Then([&](platform::CDialog&) { script(dlg); });
        dlg.DoModal();
    }

    // The tree as text: an item, then its children in braces; file names
    // without the blanks that fill them.
    static std::string Dump(const CReadFile& d, HTREEITEM item = nullptr) {
        if (!item) item = d.m_tree.GetRootItem();
        if (!item) return "";
        std::string text = d.m_tree.GetItemText(item);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        HTREEITEM child = d.m_tree.GetChildItem(item);
        if (!child) return text;
        text += "{";
        for (; child; child = d.m_tree.GetNextSiblingItem(child)) {
            text += Dump(d, child);
            if (d.m_tree.GetNextSiblingItem(child)) text += ",";
        }
        return text + "}";
    }
    // The item reached from the memory item through children of these
    // texts (file names without their fill).
    static HTREEITEM Find(const CReadFile& d, const std::vector<std::string>& texts) {
        HTREEITEM item = d.m_hMemoryItem;
        for (const std::string& want : texts) {
            HTREEITEM child = d.m_tree.GetChildItem(item);
            for (; child; child = d.m_tree.GetNextSiblingItem(child)) {
                std::string text = d.m_tree.GetItemText(child);
                while (!text.empty() && text.back() == ' ') text.pop_back();
                if (text == want) break;
            }
            if (!child) return nullptr;
            item = child;
        }
        return item;
    }
    static int Box(const CReadFile& d, HTREEITEM item) {
        return controls::IndexFromState(d.m_tree.GetItemState(item, platform::TVIS_STATEIMAGEMASK));
    }
    // Ticks an item as the user does: selects it and presses Space.
    static void Tick(CReadFile& d, const std::vector<std::string>& texts) {
        HTREEITEM item = Find(d, texts);
        ASSERT_NE(item, nullptr);
        d.m_tree.SelectItem(item);
        QTest::keyClick(platform::WidgetOf(*d.GetDlgItem(CReadFile::IDC_TREE)), Qt::Key_Space);
        ASSERT_EQ(Box(d, item), controls::kChecked);
    }

    // Requests whose keyword starts with code.
    std::vector<std::string> RequestsOf(const std::string& code) const {
        std::vector<std::string> out;
        for (const std::string& r : sim.Requests())
            if (r.compare(0, code.size(), code) == 0) out.push_back(r);
        return out;
    }
    // The simulator's log holds the last 1,000 requests: the keyword's
    // requests for the numbers 3095 to 4094, in order.
    void ExpectLastAsked(const std::string& keyword) const {
        const std::vector<std::string> kept = sim.Requests();
        ASSERT_EQ(kept.size(), 1000u);
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(kept[i].substr(0, keyword.size() + 4),
                      keyword + platform::Format("%04x", static_cast<unsigned>(3095 + i)));
    }
    // The folder selections: index and path of each 2070 frame.
    std::vector<std::string> Selections() const {
        std::vector<std::string> out;
        for (const std::string& r : RequestsOf(kPathRequest)) {
            const std::string path = r.substr(22, r.find('\0', 22) - 22);
            out.push_back(r.substr(19, 3) + " " + path);
        }
        return out;
    }
    std::vector<std::string> Blocks() const {
        std::vector<std::string> out;
        for (const std::string& r : RequestsOf(kBlockRequest)) {
            const size_t end = r.find('\0');
            out.push_back(r.substr(end - 3, 3));
        }
        return out;
    }

    LanguageFolder folder{"English"};
    CurrentFolderIn cwd{folder.Dir()};
    MessageLog messages;
    FileChooser chooser;
};

constexpr const char* kFailed = "Failed to connect to the device";

TEST_F(ReadFileTest, OpensByThePackageCount) {
    struct Case {
        const char* name;
        int packages;  // -1: no connection
        bool enabled;
        size_t messages;
    };
    for (const Case& c : {Case{"one package", 1, true, 0}, Case{"four packages", 4, false, 0},
                          Case{"no connection", -1, false, 1}}) {
        SCOPED_TRACE(c.name);
        messages.Clear();
        if (c.packages < 0)
            theApp.m_Socket.StopComm();
        else
            SetZeroPackets(c.packages);
        Run([&](CReadFile& d) {
            EXPECT_EQ(d.IsItemEnabled(CReadFile::IDC_READ_LIST), c.enabled);
            EXPECT_EQ(d.IsItemEnabled(CReadFile::IDC_READ_CONTENT), c.enabled);
            EXPECT_FALSE(d.IsItemVisible(CReadFile::IDC_COMPARE));
            EXPECT_FALSE(d.IsItemEnabled(CReadFile::IDC_COMPARE));
            EXPECT_FALSE(d.IsItemVisible(CReadFile::IDC_FILE_BAR));
            EXPECT_EQ(d.GetWindowText(), "Receive OTDR File");
            EXPECT_EQ(d.ItemText(CReadFile::IDC_READ_LIST), "Read file list");
            EXPECT_EQ(d.ItemText(CReadFile::IDC_READ_CONTENT), "Read file content");
            EXPECT_EQ(d.m_tree.GetCount(), 0);
            // Resizing moves no control.
            ASSERT_NE(d.SizeGrip(), nullptr);
            const platform::Rect tree = d.ItemRect(CReadFile::IDC_TREE);
            const platform::Rect bar = d.ItemRect(CReadFile::IDC_BLOCK_BAR);
            const platform::Rect client = d.GetClientRect();
            d.SetWindowPos(0, 0, client.Width() + 120, client.Height() + 90,
                           platform::SWP_NOMOVE | platform::SWP_NOZORDER);
            EXPECT_EQ(d.ItemRect(CReadFile::IDC_TREE), tree);
            EXPECT_EQ(d.ItemRect(CReadFile::IDC_BLOCK_BAR), bar);
        });
        EXPECT_EQ(messages.Count(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages.Last(), kFailed);
        }
    }
}

TEST_F(ReadFileTest, ListingBuildsTheFolderTree) {
    struct Case {
        const char* name;
        std::vector<SimFolder> folders;
        std::string tree;
    };
    const Case cases[] = {
        {"no folders", {}, "OTDR file system{Memory}"},
        {"two folders under one",
         {{"/DATA/SOR", {{"A.SOR", "a"}}}, {"/DATA/USER", {{"B.SOR", "b"}}}},
         "OTDR file system{Memory{DATA{SOR{A.SOR},USER{B.SOR}}}}"},
        {"empty components",
         {{"/DATA//SOR/", {{"A.SOR", "a"}}}},
         "OTDR file system{Memory{DATA{SOR{A.SOR}}}}"},
        {"paths without components skipped",
         {{"/", {{"X.SOR", "x"}}}, {"", {{"Y.SOR", "y"}}}, {"/DATA/SOR", {{"A.SOR", "a"}}}},
         "OTDR file system{Memory{DATA{SOR{A.SOR}}}}"},
        {"a folder inside its namesake",
         {{"/A/A", {{"A.SOR", "a"}}}},
         "OTDR file system{Memory{A{A{A.SOR}}}}"},
        {"a name used again at the top",
         {{"/DATA/SOR", {{"A.SOR", "a"}}}, {"/SOR", {{"B.SOR", "b"}}}},
         "OTDR file system{Memory{DATA{SOR{A.SOR}},SOR{B.SOR}}}"},
        {"no files", {{"/EMPTY", {}}}, "OTDR file system{Memory{EMPTY}}"},
        {"several pages",
         {{"/P", {{"1.SOR", ""}, {"2.SOR", ""}, {"3.SOR", ""}, {"4.SOR", ""}, {"5.SOR", ""}}}},
         "OTDR file system{Memory{P{1.SOR,2.SOR,3.SOR,4.SOR,5.SOR}}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFolders(c.folders, 2);
        messages.Clear();
        sim.ClearRequests();
        Run([&](CReadFile& d) {
            d.Click(CReadFile::IDC_READ_LIST);
            EXPECT_EQ(Dump(d), c.tree);
            // Pressed again: the same tree, not a second copy.
            d.Click(CReadFile::IDC_READ_LIST);
            EXPECT_EQ(Dump(d), c.tree);
            HTREEITEM root = d.m_tree.GetRootItem();
            EXPECT_EQ(Box(d, root), controls::kNoCheckBox);
            EXPECT_EQ(Box(d, d.m_hMemoryItem), controls::kUnchecked);
            EXPECT_TRUE(d.m_tree.GetItemState(d.m_hMemoryItem, platform::TVIS_EXPANDED));
            EXPECT_TRUE(d.m_tree.GetItemState(root, platform::TVIS_EXPANDED));
        });
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST_F(ReadFileTest, TreeDrawsFoldersBoxesAndBackground) {
    SetFolders({{"/DATA", {{"A.SOR", "a"}, {"B.SOR", "b"}}}});
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        Tick(d, {"DATA", "A.SOR"});
        QWidget* w = platform::WidgetOf(*d.GetDlgItem(CReadFile::IDC_TREE));
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto count = [&](const platform::Rect& r, QRgb colour) {
            int n = 0;
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, image.height()); ++y)
                for (int x = std::max(r.left, 0); x < std::min(r.right, image.width()); ++x)
                    n += (image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu);
            return n;
        };
        const QRgb yellow = qRgb(255, 204, 0), red = qRgb(255, 0, 0);
        const QRgb border = qRgb(128, 128, 128), partly = qRgb(192, 192, 192);
        HTREEITEM root = d.m_tree.GetRootItem();
        HTREEITEM data = Find(d, {"DATA"});
        HTREEITEM a = Find(d, {"DATA", "A.SOR"});
        HTREEITEM b = Find(d, {"DATA", "B.SOR"});
        EXPECT_EQ(d.m_tree.GetItemRect(a).Height(), 20);
        EXPECT_EQ(d.m_tree.GetItemHeight(), 20);
        // Below the last row: the tree's own background.
        EXPECT_EQ(image.pixel(w->width() / 2, w->height() - 12) & 0xFFFFFFu,
                  qRgb(210, 220, 255) & 0xFFFFFFu);
        // Folder pictures beside the root and the folders only.
        EXPECT_GT(count(d.m_tree.GetItemRect(root), yellow), 20);
        EXPECT_GT(count(d.m_tree.GetItemRect(data), yellow), 20);
        EXPECT_EQ(count(d.m_tree.GetItemRect(a), yellow), 0);
        EXPECT_EQ(count(d.m_tree.GetItemRect(d.m_hMemoryItem), yellow), 0);
        // The boxes: none on the root, a red tick on A, an empty box on B, a
        // grey box on the partly ticked folder.
        EXPECT_EQ(d.m_tree.GetStateIconRect(root).Width(), 0);
        EXPECT_GT(count(d.m_tree.GetStateIconRect(a), red), 10);
        EXPECT_EQ(count(d.m_tree.GetStateIconRect(b), red), 0);
        EXPECT_GT(count(d.m_tree.GetStateIconRect(b), border), 30);
        EXPECT_GT(count(d.m_tree.GetStateIconRect(data), partly), 30);
        EXPECT_EQ(Box(d, data), controls::kPartiallyChecked);
        if (std::getenv("BRENVALE_WRITE_PICTURES")) {
            EXPECT_TRUE(platform::WidgetOf(d)->grab().save(
                QStringLiteral(BRENVALE_SOURCE_DIR "/docs/readfile.png")));
        }
    });
}

TEST_F(ReadFileTest, EachFolderIsSelectedAsReceivedThenListed) {
    SetFolders({{"/", {}}, {"/DATA//SOR/", {{"A.SOR", "a"}}}, {"/DATA/USER", {}}});
    // Enter presses Read file list.
    Run([&](CReadFile& d) { d.PressEnter(); });
    EXPECT_EQ(Selections(), (std::vector<std::string>{"001 /DATA//SOR/", "002 /DATA/USER"}));
    // After each selection: the page count, then its pages.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"3030", "2050", "2060", "2060", "2070", "2010",
                                                 "2020", "2060", "2070", "2010"}));
}

TEST_F(ReadFileTest, RootTextFollowsTheLanguage) {
    const char* roots[] = {"OTDR file system", "OTDR 文件系统", "Система файла OTDR"};
    const char* memories[] = {"Memory", "内存", "Памяти"};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        Run([&](CReadFile& d) {
            d.Click(CReadFile::IDC_READ_LIST);
            EXPECT_EQ(d.m_tree.GetItemText(d.m_tree.GetRootItem()), roots[lang]);
            EXPECT_EQ(d.m_tree.GetItemText(d.m_hMemoryItem), memories[lang]);
        });
    }
}

TEST_F(ReadFileTest, NamesAreCutFromEachPageAsReceived) {
    // One page whose payload holds 110 name characters.
    SetFolders({{"/P", {{"X", ""}}}});
    const std::string names = std::string(52, 'a') + std::string(52, 'b') + "cccccc";
    Script("2020", "2020FILE:RFLIst.0000" + names);
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        HTREEITEM p = Find(d, {"P"});
        ASSERT_NE(p, nullptr);
        std::vector<std::string> got;
        for (HTREEITEM f = d.m_tree.GetChildItem(p); f; f = d.m_tree.GetNextSiblingItem(f))
            got.push_back(d.m_tree.GetItemText(f));
        EXPECT_EQ(got,
                  (std::vector<std::string>{std::string(52, 'a'), std::string(52, 'b'), "cccccc"}));
    });
    // Fill stays part of the name, and bytes that are no text show as U+FFFD.
    SetFolders({{"/P", {{"TRACE0001.SOR", ""}, {std::string("B\xFF") + ".SOR", ""}}}});
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        HTREEITEM first = d.m_tree.GetChildItem(Find(d, {"P"}));
        EXPECT_EQ(d.m_tree.GetItemText(first), "TRACE0001.SOR" + std::string(39, ' '));
        EXPECT_EQ(d.m_tree.GetItemText(d.m_tree.GetNextSiblingItem(first)), "B\uFFFD.SOR");
    });
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReadFileTest, FailuresEndTheListingOrOnlyTheFolder) {
    struct Case {
        const char* name;
        std::string code;
        int skip;
        std::string tree;
        bool expanded;
    };
    const Case cases[] = {
        {"folder count", "2050", 0, "OTDR file system{Memory}", false},
        {"second folder's path", "2060", 1, "OTDR file system{Memory{A{1.SOR,2.SOR,3.SOR}}}",
         false},
        {"second folder's selection", "2070", 1, "OTDR file system{Memory{A{1.SOR,2.SOR,3.SOR},B}}",
         false},
        {"first folder's page count", "2010", 0, "OTDR file system{Memory{A,B{4.SOR}}}", true},
        {"first folder's second page", "2020", 1, "OTDR file system{Memory{A,B{4.SOR}}}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFolders({{"/A", {{"1.SOR", ""}, {"2.SOR", ""}, {"3.SOR", ""}}}, {"/B", {{"4.SOR", ""}}}},
                   2);
        sim.ClearFaults();
        Fail(c.code, c.skip);
        messages.Clear();
        Run([&](CReadFile& d) {
            d.Click(CReadFile::IDC_READ_LIST);
            EXPECT_EQ(Dump(d), c.tree);
            EXPECT_EQ(d.m_tree.GetItemState(d.m_hMemoryItem, platform::TVIS_EXPANDED) != 0,
                      c.expanded);
        });
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFailed});
    }
    // A path the selection cannot carry ends the listing the same way.
    sim.ClearFaults();
    SetFolders({{"/" + std::string(1000, 'L'), {{"1.SOR", ""}}}, {"/B", {{"4.SOR", ""}}}});
    messages.Clear();
    sim.ClearRequests();
    Run([&](CReadFile& d) { d.Click(CReadFile::IDC_READ_LIST); });
    EXPECT_EQ(messages.Last(), kFailed);
    EXPECT_TRUE(RequestsOf(kPathRequest).empty());
}

// The folder counts 30 names; its last page pauses after two names, longer
// than a reply of no fixed length may pause (seconds longer, so that a test
// held up on a loaded machine still finds the page cut): 27 names came, and
// a part of the folder must not pass for all of it.
TEST_F(ReadFileTest, AListingWithFewerNamesThanCountedShowsNone) {
    std::vector<SimFile> files;
    for (int i = 0; i < 30; ++i) files.push_back({platform::Format("%02d.SOR", i), ""});
    SetFolders({{"/B", {{"4.SOR", ""}}}, {"/A", files}});
    otdrsim::FaultPlan pause;
    pause.code = "2020";
    pause.argument = "0002";
    pause.splitAt = 20 + 2 * 52;
    pause.splitDelayMs = 2000;
    sim.AddFault(pause);
    messages.Clear();
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        EXPECT_EQ(Dump(d), "OTDR file system{Memory{B{4.SOR},A}}");
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFailed});
}

TEST_F(ReadFileTest, CountsUpToTheirFieldWidthsAreAskedInFull) {
    // The folder paths and name pages have no fixed length: each is read
    // until the link has been quiet for a while, unless its NUL ends it.
    // Here they end with one, so the 8,000 requests take seconds, not the
    // minutes of their pauses; what is looked at is how many are asked.
    EndWithNul("2060");
    EndWithNul("2020");
    // 4095 folders announced, two of them there: every index is asked, the
    // paths that come back empty are skipped.
    SetFolders({{"/A", {{"1.SOR", ""}}}, {"/B", {}}});
    Script("2050", "2050FILE:PATH.0fff");
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        EXPECT_EQ(Dump(d), "OTDR file system{Memory{A{1.SOR},B}}");
    });
    // 4095 index requests besides the 7 of the count and of listing the two
    // folders; the simulator keeps the last 1,000, the last indexes in order.
    EXPECT_EQ(sim.RequestCount(), 4095u + 7u);
    ExpectLastAsked("2060FILE:PATHCONTENT?");
    // 4095 pages announced for a folder of one name: every page is asked.
    sim.ClearRequests();
    SetFolders({{"/A", {{"1.SOR", ""}}}});
    Script("2010", "2010FILE:RSUM.00001fff");
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        EXPECT_EQ(Dump(d), "OTDR file system{Memory{A{1.SOR}}}");
    });
    EXPECT_EQ(sim.RequestCount(), 4095u + 5u);
    ExpectLastAsked("2020FILE:RFLIst?");
    EXPECT_EQ(messages.Count(), 0u);
}

// ---------------------------------------------------------------------------
// Receiving

class ReceiveTest : public ReadFileTest {
protected:
    // Lists the folders, ticks each item given by its texts, presses Read
    // file content.
    void Receive(const std::vector<std::vector<std::string>>& ticks,
                 const std::function<void(CReadFile&)>& after = {}) {
        Run([&](CReadFile& d) {
            d.Click(CReadFile::IDC_READ_LIST);
            for (const auto& t : ticks) Tick(d, t);
            sim.ClearRequests();
            d.Click(CReadFile::IDC_READ_CONTENT);
            if (after) after(d);
        });
    }
    std::string Saved(const std::string& name) const { return folder.Path(name); }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(ReceiveTest, AFileIsReceivedBlockByBlockAndSavedWhereChosen) {
    const std::string content = otdrsim::FileBytes(2500, 3);
    SetFolders({{"/DATA/SOR", {{"TRACE0001.SOR", content}, {"OTHER.SOR", "o"}}},
                {"/DATA/USER", {{"U.SOR", "user"}}}});
    chooser.Answer(Saved("one.sor")).Answer(Saved("two.sor"));
    Receive({{"DATA", "SOR", "TRACE0001.SOR"}, {"DATA", "USER", "U.SOR"}}, [](CReadFile& d) {
        // The block bar at the last block of the last file, the file bar full.
        EXPECT_EQ(d.GetProgressPos(CReadFile::IDC_BLOCK_BAR), 0);
        EXPECT_EQ(d.GetProgressPos(CReadFile::IDC_FILE_BAR), 40);
    });
    EXPECT_EQ(ReadAll(Saved("one.sor")), content);
    EXPECT_EQ(ReadAll(Saved("two.sor")), "user");
    EXPECT_EQ(Selections(), (std::vector<std::string>{"000 /DATA/SOR", "001 /DATA/USER"}));
    EXPECT_EQ(Blocks(), (std::vector<std::string>{"000", "001", "002", "000"}));
    // The name goes back to the instrument with its fill.
    EXPECT_EQ(RequestsOf("2030")[0], "2030FILE:RFILesize?0TRACE0001.SOR" + std::string(39, ' ') +
                                         std::string("\0\r\n", 3));
    ASSERT_EQ(chooser.Calls().size(), 2u);
    const platform::FileDialogCall& call = chooser.Calls()[0];
    EXPECT_FALSE(call.open);
    EXPECT_EQ(call.fileName, "TRACE0001.SOR");
    EXPECT_EQ(call.defExt, "(*.sor)");
    EXPECT_EQ(call.filter, "*.sor|*.sor||");
    EXPECT_EQ(call.flags, platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT);
    EXPECT_EQ(std::filesystem::path(call.initialDir), std::filesystem::current_path());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ReceiveTest, EveryTickedFileIsAskedFromTheFolderItsListingGave) {
    struct Case {
        const char* name;
        std::vector<SimFolder> folders;
        std::vector<std::vector<std::string>> ticks;
        std::vector<std::string> selections;
    };
    const Case cases[] = {
        {"under the second top-level folder",
         {{"/DATA/SOR", {{"A.SOR", "a"}}}, {"/SOR", {{"B.SOR", "b"}}}},
         {{"SOR", "B.SOR"}},
         {"001 /SOR"}},
        {"after a skipped path",
         {{"", {}}, {"/DATA/SOR", {{"A.SOR", "a"}}}},
         {{"DATA", "SOR", "A.SOR"}},
         {"001 /DATA/SOR"}},
        {"a path with empty components",
         {{"/DATA//SOR/", {{"A.SOR", "a"}}}},
         {{"DATA", "SOR", "A.SOR"}},
         {"000 /DATA//SOR/"}},
        {"a folder ticked: each file below it",
         {{"/DATA/SOR", {{"A.SOR", "a"}, {"B.SOR", "b"}}}, {"/DATA/USER", {{"C.SOR", "c"}}}},
         {{"DATA"}},
         {"000 /DATA/SOR", "000 /DATA/SOR", "001 /DATA/USER"}},
        {"nothing ticked", {{"/DATA/SOR", {{"A.SOR", "a"}}}}, {}, {}},
        {"a folder without files ticked alone",
         {{"/EMPTY", {}}, {"/DATA/SOR", {{"A.SOR", "a"}}}},
         {{"EMPTY"}},
         {}},
    };
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFolders(c.folders);
        messages.Clear();
        const int first = saved;
        for (size_t i = 0; i < c.selections.size(); ++i)
            chooser.Answer(Saved("got" + std::to_string(saved++) + ".sor"));
        Receive(c.ticks);
        EXPECT_EQ(Selections(), c.selections);
        EXPECT_EQ(chooser.Pending(), 0u);
        if (c.selections.empty()) {
            EXPECT_EQ(sim.RequestCount(), 0u);
        }
        for (int i = first; i < saved; ++i)
            EXPECT_TRUE(Exists(Saved("got" + std::to_string(i) + ".sor"))) << i;
        EXPECT_EQ(messages.Count(), 0u);
    }
}

TEST_F(ReceiveTest, AChineseNameIsSavedWithItsContentWhole) {
    const std::string name = platform::ToAnsi("曲线") + ".SOR";
    const std::string content = otdrsim::FileBytes(1500, 9);
    SetFolders({{"/DATA", {{name, content}}}});
    chooser.Answer(Saved("cn.sor"));
    Receive({{"DATA", "曲线.SOR"}});
    EXPECT_EQ(chooser.Calls().at(0).fileName, "曲线.SOR");
    EXPECT_EQ(ReadAll(Saved("cn.sor")), content);
}

TEST_F(ReceiveTest, AFailedFileOrACancelledChooserLetsTheRunGoOn) {
    SetFolders({{"/D", {{"A.SOR", std::string(3000, 'a')}, {"B.SOR", "b"}, {"C.SOR", "c"}}}});
    // A's second block fails, B's chooser is cancelled, C is saved.
    Fail(kBlockRequest, 1);
    chooser.Cancel().Answer(Saved("c.sor"));
    Receive({{"D"}});
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFailed});
    EXPECT_EQ(Blocks(), (std::vector<std::string>{"000", "001", "000", "000"}));
    EXPECT_EQ(chooser.Calls().size(), 2u);
    EXPECT_EQ(chooser.Calls()[0].fileName, "B.SOR");
    EXPECT_EQ(ReadAll(Saved("c.sor")), "c");

    // A failed folder selection stops the run after its message.
    messages.Clear();
    Fail(kPathRequest, 2);  // the listing's selection, then A's; B's fails
    chooser.Answer(Saved("a.sor"));
    Run([&](CReadFile& d) {
        d.Click(CReadFile::IDC_READ_LIST);
        Tick(d, {"D"});
        d.Click(CReadFile::IDC_READ_CONTENT);
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFailed});
    EXPECT_EQ(ReadAll(Saved("a.sor")), std::string(3000, 'a'));
    EXPECT_EQ(chooser.Calls().size(), 3u);
}

TEST_F(ReceiveTest, NamesFromTheInstrumentNameNoOtherPlace) {
    // A name with a control character cannot even be asked for.
    SetFolders(
        {{"/H",
          {{"../../x.SOR", "1"}, {"/tmp/x.SOR", "2"}, {"..\\a/b.SOR", "3"}, {"c\x01.SOR", "4"}}}});
    const std::string chosen = folder.Path("chosen/");
    std::filesystem::create_directory(chosen);
    chooser.Answer(chosen + "1.sor").Answer(chosen + "2.sor").Answer(chosen + "3.sor");
    Receive({{"H"}});
    ASSERT_EQ(chooser.Calls().size(), 3u);
    EXPECT_EQ(chooser.Calls()[0].fileName, "x.SOR");
    EXPECT_EQ(chooser.Calls()[1].fileName, "tmpx.SOR");
    EXPECT_EQ(chooser.Calls()[2].fileName, "ab.SOR");
    // Only the chosen paths were written.
    std::vector<std::string> written;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Dir()))
        if (e.is_regular_file() && e.path().extension() != ".ini")
            written.push_back(e.path().lexically_relative(folder.Dir()).string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"chosen/1.sor", "chosen/2.sor", "chosen/3.sor"}));
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Texts()[0],
              "The value of FILENAME cannot be sent to the device. Please check it.");
    EXPECT_EQ(messages.Texts()[1], kFailed);
}

TEST_F(ReceiveTest, ProposedNames) {
    struct Case {
        std::string name;
        std::string proposed;
    };
    const Case cases[] = {
        {"TRACE0001.SOR" + std::string(39, ' '), "TRACE0001.SOR"},
        {"A.SOR.SOR", "A.SOR"},
        {"../../x.SOR", "x.SOR"},
        {"/tmp/x.SOR", "tmpx.SOR"},
        {"x\x01y\x7F.SOR\x02", "xy.SOR"},
        {"\xC2\x85z.SOR", "z.SOR"},
        {"trace.sor  \x03 ", "trace.sor"},
        {"曲线.sor ", "曲线.sor"},
        {"....", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ProposedFileName(c.name), c.proposed) << c.name;
}

TEST_F(ReceiveTest, SizesBeyondTheBlocksAndFailedSavesAreReported) {
    SetFolders({{"/D", {{"BIG.SOR", std::string(5000, 'b')}, {"OK.SOR", "ok"}}}});
    // 5,000 bytes announced in 2 blocks: refused, nothing saved, the run goes on.
    Script("2030", "2030FILE:RFILesize.0BIG.SOR" + std::string(45, ' ') + "001388002");
    chooser.Answer(folder.Path("missing/ok.sor"));
    Receive({{"D"}});
    EXPECT_TRUE(Blocks() == std::vector<std::string>{"000"});
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Texts()[0], kFailed);
    // A save that cannot be written names the file.
    EXPECT_EQ(messages.Texts()[1], "Failed to save the file: " + folder.Path("missing/ok.sor"));
    EXPECT_EQ(chooser.Calls().size(), 1u);
}

// A size reply that names another file (a late reply to another request)
// is no size of this one: the download fails with its message and saves
// nothing, whatever the other file's size.
TEST_F(ReceiveTest, ASizeReplyNamingAnotherFileSavesNothing) {
    SetFolders({{"/D", {{"T3000.SOR", std::string(3000, 'a')}, {"T1024.SOR", "b"}}}});
    const std::string fill(43, ' ');
    otdrsim::FaultPlan other;
    other.code = "2030FILE:RFILesize?";
    other.argument = "0T3000.SOR" + fill;
    other.answerAs = "0T1024.SOR" + fill;
    sim.AddFault(other);
    Receive({{"D", "T3000.SOR"}});
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFailed});
    EXPECT_TRUE(Blocks().empty());
    EXPECT_TRUE(chooser.Calls().empty());
    EXPECT_FALSE(Exists(Saved("t3000.sor")));
}

// ---------------------------------------------------------------------------
// Comparing two local files

TEST_F(ReadFileTest, ComparisonNamesTheLastBlockThatDiffers) {
    const std::string base = otdrsim::FileBytes(6000, 4);
    std::string changed = base;
    changed[1030] ^= 0x55;
    changed[5000] ^= 0x55;
    std::string longer = std::string(CReadFile::kCompareBytes, 'z') + "tail";
    std::string longer2 = std::string(CReadFile::kCompareBytes, 'z') + "TAIL";
    const auto write = [&](const char* name, const std::string& bytes) {
        TempProgramFolder::WriteFile(folder.Path(name), bytes);
        return folder.Path(name);
    };
    struct Case {
        const char* name;
        std::string first;
        std::string second;
        const char* text;
    };
    const Case cases[] = {
        {"identical", write("a.sor", base), write("b.sor", base), "Button1"},
        {"bytes 1030 and 5000", write("c.sor", base), write("d.sor", changed), "4"},
        {"empty and zeros", write("e.sor", ""), write("f.sor", std::string(3000, '\0')), "Button1"},
        {"unreadable and zeros", folder.Dir(), write("g.sor", std::string(10, '\0')), "Button1"},
        {"differing past the compared bytes", write("h.sor", longer), write("i.sor", longer2),
         "Button1"},
        {"differing in the last block", write("j.sor", std::string(CReadFile::kCompareBytes, 'q')),
         write("k.sor", ""), "98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooser.Answer(c.first).Answer(c.second);
        Run([&](CReadFile& d) {
            EXPECT_TRUE(d.OnNotify(CReadFile::IDC_COMPARE, platform::Notify::Clicked));
            EXPECT_EQ(d.ItemText(CReadFile::IDC_COMPARE), c.text);
        });
    }
    // A cancelled chooser compares nothing.
    chooser.Answer(folder.Path("c.sor")).Cancel();
    Run([&](CReadFile& d) {
        d.OnNotify(CReadFile::IDC_COMPARE, platform::Notify::Clicked);
        EXPECT_EQ(d.ItemText(CReadFile::IDC_COMPARE), "Button1");
    });
    EXPECT_EQ(chooser.Calls().back().flags, platform::OFN_HIDEREADONLY |
                                                platform::OFN_OVERWRITEPROMPT |
                                                platform::OFN_FILEMUSTEXIST);
    EXPECT_EQ(messages.Count(), 0u);
}

}  // namespace

namespace {

// The OTDR menu is gone once the trace window shows; its command id still
// opens the dialog.
TEST(ReadFileCommand, CommandIdOpensTheDialog) {
    LanguageFolder folder("English");
    std::unique_ptr<platform::CWinApp> gui;
    ResetApp();
    ASSERT_TRUE(StartProgram(gui));
    MessageLog messages;
    ModalDriver driver;
    driver.Then([](platform::CDialog&) {});
    theApp.m_pMainWnd->RouteCommand(32857);
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{CReadFile::IDD});
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kFailed});  // no connection
    gui.reset();
    ResetApp();
}

}  // namespace

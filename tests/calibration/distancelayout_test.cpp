// The plain distance-error editor sends a table only to an instrument whose
// own table has the table's layout. Every way a table of one layout comes
// to face an instrument connected now (the defaults a failed read at
// opening left, with the link up later or up all along; a file opened after
// the connect; a table read from one instrument, saved, and opened after
// connecting another) against every layout the instrument may hold: Tran
// either refuses, naming both layouts and leaving the instrument byte for
// byte as it was, or leaves the instrument in its own layout with nothing
// changed but the cell the user changed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calibration/distance.h"
#include "calibration/distancetable.h"
#include "distancefixture.h"

namespace {

namespace dt = distancetable;

constexpr const char* kWriteSuccess = "Write the success of the distance parameters";

enum class Path { DefaultsThenConnect, FailedOpenRead, FileAfterConnect, CopyRoute };

const char* NameOf(Path path) {
    switch (path) {
        case Path::DefaultsThenConnect:
            return "defaults, connected after opening";
        case Path::FailedOpenRead:
            return "defaults after a failed read at opening";
        case Path::FileAfterConnect:
            return "a file opened after the connect";
        case Path::CopyRoute:
            return "read, saved, connected to another, opened";
    }
    return "";
}

class DistanceLayoutTest : public DistanceEditorTest {
protected:
    // A table of rows entries per wavelength whose values differ from
    // those of the instrument's own: another coefficient (of six decimals,
    // so that its text gives back the same float) and another intercept in
    // every entry.
    static std::string OtherTable(int rows) {
        std::string block = otdrsim::DistanceLayoutBlock(rows);
        for (size_t at = 0; at + dt::kEntryBytes <= block.size(); at += dt::kEntryBytes) {
            block.replace(at + 3, 4, otdrsim::FloatBytes(1.000123f));
            block[at + 7] = static_cast<char>((static_cast<uint8_t>(block[at + 7]) + 1) % 200);
        }
        return block;
    }
    void Hold(const std::string& block) {
        sim.Update([&block](otdrsim::InstrumentState& s) { s.storage.distanceBlock = block; });
    }
    // Another instrument, or the same again: a new connection.
    void ConnectAgain(const std::string& block) {
        theApp.m_Socket.StopComm();
        Hold(block);
        Connect();
    }
    std::unique_ptr<CDistance> OpenEditor() {
        auto dlg = std::make_unique<CDistance>();
        EXPECT_TRUE(dlg->Create());
        return dlg;
    }
    void Save(CDistance& dlg, const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        messages.Clear();
        dlg.Click(CDistance::IDC_SAVE);
        ASSERT_EQ(messages.Last(), "Save the success of the distance parameters");
    }
    void Open(CDistance& dlg, const std::string& path) {
        FileChooser chooser;
        chooser.Answer(path);
        messages.Clear();
        dlg.Click(CDistance::IDC_OPEN);
        ASSERT_EQ(messages.Texts(),
                  std::vector<std::string>{"Open the success of the distance parameters"});
    }
    // The read at opening answered with a part of a table: it fails.
    void SpoilNextRead() {
        std::string part = otdrsim::DistanceLayoutBlock(28);
        part.resize(459, '\0');
        otdrsim::FaultPlan plan;
        plan.code = "3050";
        plan.reply = "3050MODIfy:RPARameter:DISTance." + part;
        sim.AddFault(plan);
    }
    static std::vector<std::string> Cells(const CListCtrlEx& list) {
        std::vector<std::string> cells;
        for (int r = 0; r < list.GetItemCount(); ++r)
            for (int c = 0; c < list.GetColumnCount(); ++c) cells.push_back(Cell(list, r, c));
        return cells;
    }
    static std::string Refusal(int shown, int instrument) {
        char text[128];
        std::snprintf(text, sizeof text,
                      "The table has %d rows a wavelength; the instrument takes %d. Nothing was "
                      "sent.",
                      shown, instrument);
        return text;
    }

    // Brings an editor to the point where the user presses Tran on the
    // instrument holding `own`; source is the table the editor shows (read
    // from another instrument, or a file of one), empty for the defaults.
    std::unique_ptr<CDistance> Prepare(Path path, int shownRows, const std::string& own,
                                       std::string* source) {
        const std::string file = folder.Path("table.ini");
        std::unique_ptr<CDistance> dlg;
        switch (path) {
            case Path::DefaultsThenConnect:
                dlg = OpenEditor();
                Connect();
                Hold(own);
                break;
            case Path::FailedOpenRead:
                Hold(own);
                Connect();
                SpoilNextRead();
                dlg = OpenEditor();
                break;
            case Path::FileAfterConnect: {
                // The file, saved from another instrument by another editor.
                *source = OtherTable(shownRows);
                ConnectAgain(*source);
                Save(*OpenEditor(), file);
                theApp.m_Socket.StopComm();
                dlg = OpenEditor();
                ConnectAgain(own);
                Open(*dlg, file);
                break;
            }
            case Path::CopyRoute:
                *source = OtherTable(shownRows);
                ConnectAgain(*source);
                dlg = OpenEditor();
                Save(*dlg, file);
                ConnectAgain(own);
                Open(*dlg, file);
                break;
        }
        return dlg;
    }
};

TEST_F(DistanceLayoutTest, ATableGoesOnlyToAnInstrumentOfItsOwnLayout) {
    // The layout the editor shows when the read at opening fails.
    int defaultRows = 0;
    {
        auto probe = OpenEditor();
        defaultRows = probe->m_nRowCount;
        ASSERT_EQ(probe->m_listDistance.GetItemCount(), defaultRows);
    }
    struct Case {
        Path path;
        int shown;
        int instrument;
    };
    std::vector<Case> cases;
    for (const dt::Layout held : dt::kLayouts) {
        const int instrument = dt::RowCount(held);
        for (Path path : {Path::DefaultsThenConnect, Path::FailedOpenRead, Path::FileAfterConnect})
            cases.push_back({path, defaultRows, instrument});
        for (const dt::Layout shown : dt::kLayouts)
            cases.push_back({Path::CopyRoute, dt::RowCount(shown), instrument});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.path)) + ", " + std::to_string(c.shown) +
                     " rows shown, the instrument's " + std::to_string(c.instrument));
        theApp.m_nLanguage = 0;
        theApp.m_Socket.StopComm();
        sim.ClearRequests();
        const std::string own = otdrsim::DistanceLayoutBlock(c.instrument);
        std::string source;
        std::unique_ptr<CDistance> dlg = Prepare(c.path, c.shown, own, &source);
        if (HasFatalFailure()) return;
        CListCtrlEx& list = dlg->m_listDistance;
        ASSERT_EQ(list.GetItemCount(), c.shown);

        // One cell changed: a 1550 nm intercept.
        const int row = 1;
        const std::string typed =
            Cell(list, row, CDistance::COL_INTERCEPT_1550) == "201" ? "202" : "201";
        list.SetItemText(row, CDistance::COL_INTERCEPT_1550, typed);
        const std::vector<std::string> shown = Cells(list);

        Hold(own);
        sim.ClearRequests();
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        const std::string held = sim.State().storage.distanceBlock;

        if (c.shown != c.instrument) {
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{Refusal(c.shown, c.instrument)});
            EXPECT_TRUE(RequestsOf("3051").empty());
            EXPECT_TRUE(held == own);
            // The same in the program's other languages.
            const std::vector<std::string> translated{
                "表格每个波长有" + std::to_string(c.shown) + "行；仪器需要" +
                    std::to_string(c.instrument) + "行。未发送任何内容。",
                "Строк на длину волны в таблице: " + std::to_string(c.shown) +
                    ", а прибор принимает " + std::to_string(c.instrument) +
                    ". Ничего не отправлено."};
            for (int language : {1, 2}) {
                theApp.m_nLanguage = language;
                messages.Clear();
                dlg->Click(CDistance::IDC_TRAN);
                EXPECT_EQ(messages.Texts(),
                          std::vector<std::string>{translated[static_cast<size_t>(language - 1)]});
            }
            EXPECT_TRUE(RequestsOf("3051").empty());
            EXPECT_TRUE(sim.State().storage.distanceBlock == own);
            continue;
        }

        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteSuccess});
        // The instrument's own layout: every position holds the entry of
        // its own codes, its markers among them.
        ASSERT_EQ(held.size(), own.size());
        for (size_t at = 0; at < own.size(); at += dt::kEntryBytes)
            EXPECT_EQ(held.substr(at, 3), own.substr(at, 3)) << at;
        // A table read from another instrument or a file of one: every entry
        // as that instrument held it, but the one changed.
        if (!source.empty()) {
            ASSERT_EQ(source.size(), held.size());
            int changed = 0;
            for (size_t at = 0; at < held.size(); at += dt::kEntryBytes) {
                if (held.compare(at, dt::kEntryBytes, source, at, dt::kEntryBytes) == 0) continue;
                ++changed;
                EXPECT_EQ(held.substr(at, 7), source.substr(at, 7)) << at;
                EXPECT_EQ(held[at], '1') << at;
                EXPECT_EQ(std::to_string(static_cast<uint8_t>(held[at + 7])), typed) << at;
            }
            EXPECT_EQ(changed, 1);
        }
        // Read back, the instrument shows every cell as the editor showed it.
        messages.Clear();
        dlg->Click(CDistance::IDC_READ);
        EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
        EXPECT_EQ(Cells(list), shown);
    }
}

// An instrument whose table a write of another layout overwrote (one from
// a program that did not check the layout): it took as many bytes as its
// own table has, the written table cut to that length or zeros after it,
// so its markers no longer tell its layout. Read by them it would pass for
// the layout written, and Tran would write that layout into it again and
// say so. Whatever the user changes, Tran leaves it as it is.
TEST_F(DistanceLayoutTest, AnInstrumentOverwrittenInAnotherLayoutTakesNoTableOfThatLayout) {
    for (const dt::Layout own : dt::kLayouts) {
        for (const dt::Layout written : dt::kLayouts) {
            if (own == written) continue;
            const int ownRows = dt::RowCount(own);
            SCOPED_TRACE(std::to_string(dt::RowCount(written)) + " rows written over " +
                         std::to_string(ownRows));
            theApp.m_Socket.StopComm();
            std::string block = otdrsim::DistanceLayoutBlock(dt::RowCount(written));
            block.resize(2 * dt::kEntryBytes * static_cast<size_t>(ownRows), '\0');
            Hold(block);
            Connect();
            // A block shorter than a 63-row table may be the start of a
            // longer one still on its way (nothing in it rules that out):
            // every read of it waits out its time-out and fails. No reply is
            // to be taken there, so those waits are shortened; the reply
            // comes in one piece, which no shortened pause cuts.
            std::optional<ShortTimeOuts> shortWaits;
            if (ownRows < dt::RowCount(dt::Layout::Long63)) shortWaits.emplace();
            std::unique_ptr<CDistance> dlg = OpenEditor();
            CListCtrlEx& list = dlg->m_listDistance;
            ASSERT_GT(list.GetItemCount(), 1);
            list.SetItemText(1, CDistance::COL_INTERCEPT_1550, "201");
            sim.ClearRequests();
            messages.Clear();
            dlg->Click(CDistance::IDC_TRAN);
            EXPECT_EQ(messages.Texts().size(), 1u);
            EXPECT_NE(messages.Last(), kWriteSuccess);
            EXPECT_TRUE(RequestsOf("3051").empty());
            EXPECT_TRUE(sim.State().storage.distanceBlock == block);
        }
    }
}

// A 63-row instrument whose table reply pauses after as many bytes as a
// 22-row table has (a slow link): ended by the pause, the part would pass for
// a 22-row table, and Tran would write one over the instrument's. Each way a
// 22-row table comes to face it: the defaults of an editor opened without a
// link, another instrument's 22-row table opened from its file, and that
// file opened after the read at opening met the pause. Whether the rest
// comes within the read's time-out (the read waits for it) or only after it
// (the read fails), no 22-row table reaches the instrument: its table stays
// byte for byte.
TEST_F(DistanceLayoutTest, ALongTableThatPausesAfterAShortTablesLengthIsNotTakenForOne) {
    constexpr size_t kEcho = 31;  // "3050MODIfy:RPARameter:DISTance."
    const std::string own = otdrsim::DistanceLayoutBlock(63);
    const std::string file = folder.Path("short.ini");
    ConnectAgain(OtherTable(22));
    Save(*OpenEditor(), file);

    enum class Route { DefaultsThenConnect, FileAfterConnect, FileAfterPausedRead };
    struct Pause {
        const char* what;
        int ms;
        bool withinTimeOut;
    };
    // Past the time-out the waits are shortened (1 s), and the rest comes
    // more than a second after it.
    const Pause pauses[] = {{"the rest within the time-out", 600, true},
                            {"the rest after the time-out", 2400, false}};
    for (const Pause& pause : pauses) {
        for (const Route route :
             {Route::DefaultsThenConnect, Route::FileAfterConnect, Route::FileAfterPausedRead}) {
            SCOPED_TRACE(std::string(pause.what) + ", route " +
                         std::to_string(static_cast<int>(route)));
            theApp.m_Socket.StopComm();
            sim.ClearFaults();
            Hold(own);
            std::optional<ShortTimeOuts> shortWaits;
            if (!pause.withinTimeOut) shortWaits.emplace();
            otdrsim::FaultPlan paused;
            paused.code = "3050";
            paused.times = -1;
            paused.splitAt = kEcho + 2 * dt::kEntryBytes * 22;
            paused.splitDelayMs = pause.ms;

            std::unique_ptr<CDistance> dlg;
            if (route == Route::FileAfterPausedRead) {
                Connect();
                sim.AddFault(paused);
                messages.Clear();
                dlg = OpenEditor();
                if (pause.withinTimeOut) {
                    // Read whole: the instrument's own rows, which the file's
                    // table does not fill.
                    EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
                    EXPECT_EQ(dlg->m_listDistance.GetItemCount(), 63);
                } else {
                    EXPECT_EQ(messages.Texts(),
                              std::vector<std::string>{"Failed to connect to the device"});
                    ASSERT_TRUE(LateBytesCame());
                }
                FileChooser chooser;
                chooser.Answer(file);
                dlg->Click(CDistance::IDC_OPEN);
            } else {
                dlg = OpenEditor();
                Connect();
                sim.AddFault(paused);
                if (route == Route::FileAfterConnect)
                    Open(*dlg, file);
                else
                    dlg->m_listDistance.SetItemText(1, CDistance::COL_INTERCEPT_1550, "201");
            }
            if (HasFatalFailure()) return;

            sim.ClearRequests();
            messages.Clear();
            dlg->Click(CDistance::IDC_TRAN);
            const std::vector<std::string> shown = messages.Texts();
            if (!pause.withinTimeOut) {
                // The instrument takes what it was sent after the rest of the
                // reply it was pausing in: once it has answered a later
                // request, it has taken all of it.
                ASSERT_TRUE(LateBytesCame());
                shortWaits.reset();
                theApp.m_Command.Handshake();
            }
            EXPECT_TRUE(sim.State().storage.distanceBlock == own);
            if (!pause.withinTimeOut) {
                EXPECT_EQ(shown,
                          std::vector<std::string>{"Write the failure of the distance parameters"});
                EXPECT_TRUE(RequestsOf("3051").empty());
            } else if (route == Route::FileAfterPausedRead) {
                // The table read goes back as it was read.
                EXPECT_EQ(shown, std::vector<std::string>{kWriteSuccess});
            } else {
                EXPECT_EQ(shown, std::vector<std::string>{Refusal(22, 63)});
                EXPECT_TRUE(RequestsOf("3051").empty());
            }
        }
    }
}

// A 28- or 63-row instrument whose table holds an odd wavelength byte where
// its 1550 nm entries begin (a "0", as a 1310 nm entry has): its block has
// that layout's whole length and markers, and no longer layout starts so,
// so it is no longer table cut short and is read in its own layout. The user
// who opens a good table of that layout and sends it mends the instrument's.
TEST_F(DistanceLayoutTest, AWholeTableWithAnOddFirst1550nmEntryIsReadAndCanBeMended) {
    for (const dt::Layout layout : {dt::Layout::Table28, dt::Layout::Long63}) {
        const int rows = dt::RowCount(layout);
        SCOPED_TRACE(std::to_string(rows) + " rows");
        const std::string file = folder.Path("good" + std::to_string(rows) + ".ini");
        const std::string good = OtherTable(rows);
        ConnectAgain(good);
        Save(*OpenEditor(), file);

        std::string odd = otdrsim::DistanceLayoutBlock(rows);
        odd[dt::kEntryBytes * static_cast<size_t>(rows)] = '0';
        ConnectAgain(odd);
        messages.Clear();
        std::unique_ptr<CDistance> dlg = OpenEditor();
        EXPECT_EQ(messages.Last(), "Read the success of the distance parameters");
        EXPECT_EQ(dlg->m_listDistance.GetItemCount(), rows);

        Open(*dlg, file);
        sim.ClearRequests();
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kWriteSuccess});
        EXPECT_TRUE(sim.State().storage.distanceBlock == good);
    }
}

// The same 63-row instrument whose entry 22 holds an odd byte where a
// 22-row table's 1550 nm entries begin: a NUL, a letter, or a wavelength
// code ("1" is the 1550 nm one; the entries after it stay 1310 nm ones).
// Its reply paused after the 22-row length is read on, and no 22-row table
// reaches it by any route: the 22-row defaults of an editor opened without
// a link, a 22-row file opened after the connect, or that file opened after
// the read at opening met the pause. When the rest comes only after the
// time-out, the read fails and nothing goes.
TEST_F(DistanceLayoutTest, ALongTableWithAnOddEntry22IsNeverTakenOrWrittenAs22Rows) {
    constexpr size_t kEcho = 31;  // "3050MODIfy:RPARameter:DISTance."
    constexpr size_t kShortBytes = 2 * dt::kEntryBytes * 22;
    const std::string file = folder.Path("short.ini");
    ConnectAgain(OtherTable(22));
    Save(*OpenEditor(), file);

    enum class Route { DefaultsThenConnect, FileAfterConnect, FileAfterPausedRead };
    struct Case {
        char odd;
        Route route;
        bool withinTimeOut;
    };
    std::vector<Case> cases;
    for (const char odd : {'\0', 'z', '1', '2'}) {
        for (const Route route :
             {Route::DefaultsThenConnect, Route::FileAfterConnect, Route::FileAfterPausedRead})
            cases.push_back({odd, route, true});
        cases.push_back({odd, Route::DefaultsThenConnect, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("byte " + std::to_string(static_cast<int>(c.odd)) + ", route " +
                     std::to_string(static_cast<int>(c.route)) +
                     (c.withinTimeOut ? ", the rest within the time-out" : ", the rest after it"));
        std::string own = otdrsim::DistanceLayoutBlock(63);
        own[dt::kEntryBytes * 22] = c.odd;
        theApp.m_Socket.StopComm();
        sim.ClearFaults();
        Hold(own);
        // Past the time-out the waits are shortened (1 s), and the rest comes
        // more than a second after it.
        std::optional<ShortTimeOuts> shortWaits;
        if (!c.withinTimeOut) shortWaits.emplace();
        otdrsim::FaultPlan paused;
        paused.code = "3050";
        paused.times = -1;
        paused.splitAt = kEcho + kShortBytes;
        paused.splitDelayMs = c.withinTimeOut ? 600 : 2400;

        std::unique_ptr<CDistance> dlg;
        if (c.route == Route::FileAfterPausedRead) {
            Connect();
            sim.AddFault(paused);
            messages.Clear();
            dlg = OpenEditor();
            EXPECT_NE(dlg->m_listDistance.GetItemCount(), 22);
            FileChooser chooser;
            chooser.Answer(file);
            dlg->Click(CDistance::IDC_OPEN);
        } else {
            dlg = OpenEditor();
            ASSERT_EQ(dlg->m_listDistance.GetItemCount(), 22);
            Connect();
            sim.AddFault(paused);
            if (c.route == Route::FileAfterConnect)
                Open(*dlg, file);
            else
                dlg->m_listDistance.SetItemText(1, CDistance::COL_INTERCEPT_1550, "201");
        }
        if (HasFatalFailure()) return;

        sim.ClearRequests();
        messages.Clear();
        dlg->Click(CDistance::IDC_TRAN);
        const std::vector<std::string> shown = messages.Texts();
        if (!c.withinTimeOut) {
            // Once the instrument has answered a later request, it has taken
            // all it was sent.
            ASSERT_TRUE(LateBytesCame());
            shortWaits.reset();
            theApp.m_Command.Handshake();
        }
        // No table of 22 rows was written: the instrument's entries past a
        // 22-row table's length are as they were.
        const std::string held = sim.State().storage.distanceBlock;
        ASSERT_EQ(held.size(), own.size());
        EXPECT_TRUE(held.substr(kShortBytes) == own.substr(kShortBytes));
        for (const std::string& r : RequestsOf("3051"))
            EXPECT_NE(r.substr(kEcho + kShortBytes, dt::kEntryBytes),
                      std::string(dt::kEntryBytes, '\0'));
        if (c.route != Route::FileAfterPausedRead) {
            EXPECT_TRUE(RequestsOf("3051").empty());
            EXPECT_TRUE(held == own);
            EXPECT_EQ(shown, std::vector<std::string>{
                                 c.withinTimeOut ? Refusal(22, 63)
                                                 : "Write the failure of the distance parameters"});
        }
    }
}

}  // namespace

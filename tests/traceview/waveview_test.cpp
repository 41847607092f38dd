// The trace window as the program starts it: opening, switching and deleting
// traces, the language switch, saving the trace and its picture, and the
// trace information command, driven through menus, buttons and choosers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <algorithm>
#include <fstream>

#include "app/mainfrm.h"
#include "appstate/verdanex.h"
#include "controls/anchoring.h"
#include "events/eventview.h"
#include "platform/core/profile.h"
#include "platform/shell/winapp.h"
#include "startedwindow.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "tracefile/sorfile.h"
#include "traceview/wavedoc.h"
#include "traceview/waveframe.h"

namespace {

// A test writes small trace files into the temporary folder, queues a path as the chooser's answer
// and picks a menu command, then reads the result from the view's controls, theApp.m_TraceSlot,
// g_TraceSamples and the message log. Slots count from 1 but the rows of the trace list from 0, so
// slot 5 is row 4. Slot 6 lies outside the list and takes reads that must leave the listed traces
// alone. The current slot and the language belong to the program, so tests that set them by hand
// set them back.
class TraceWindow : public StartedTraceWindow {
protected:
    std::string Sor(const std::string& name, TestTrace t = {}) {
        // A failed write is recorded but the path is still returned, because an ASSERT cannot be
        // used in a function that returns a value.
        const std::string path = folder.Path(name);
        EXPECT_TRUE(WriteTestSor(path, t));
        return path;
    }
    // A trace whose level tells which file it came from.
    std::string Numbered(int i) {
        TestTrace t;
        // File 3 starts at 15.0, so Level() of a slot shows whose samples it holds even when the
        // names were moved wrongly.
        t.level = 5.0 * i;
        t.eventPoints = {400, 1200, 1900};
        return Sor("f" + std::to_string(i) + ".sor", t);
    }
    // The answer has to be queued first, since the chooser is asked while the menu command runs.
    // Only the menu choice is checked here, not the load, so tests also use this for files that
    // must be refused. A failed ASSERT leaves this helper alone and the test goes on.
    void Open(const std::string& path) {
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    }
    std::vector<std::string> Combo() const {
        std::vector<std::string> names;
        for (int i = 0; i < view->GetCount(IDC_WAVE_TRACE_LIST); ++i)
            names.push_back(view->GetLBText(IDC_WAVE_TRACE_LIST, i));
        return names;
    }
    // The first sample of the slot, read from the sample table that is kept apart from the
    // TraceSlot records.
    double Level(int slot) const { return g_TraceSamples[slot][0]; }

    // Plays the user in modal dialogs: Then() queues what to do in the next one, SeenIds() lists
    // those that came up.
    ModalDriver driver;
};

TEST_F(TraceWindow, FilesOpenIntoSlotsOneToFiveAndASixthDropsTheOldest) {
    for (int i = 1; i <= 5; ++i) Open(Numbered(i));
    EXPECT_EQ(Combo(),
              (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor", "f4.sor", "f5.sor"}));
    EXPECT_EQ(theApp.m_byCurSlot, 5);
    EXPECT_EQ(chooser.Calls().front().filter, "*.sor|*.sor||");
    // All five slots are taken, so f1 goes and the others move down by one: slot 3 now holds f4
    // with level 20.0.
    Open(Numbered(6));
    EXPECT_EQ(Combo(),
              (std::vector<std::string>{"f2.sor", "f3.sor", "f4.sor", "f5.sor", "f6.sor"}));
    EXPECT_EQ(view->GetCurSel(IDC_WAVE_TRACE_LIST), 4);
    for (int s = 1; s <= 5; ++s) {
        // Samples, the view's names and the program's slot records are separate stores and must
        // all shift together.
        EXPECT_NEAR(Level(s), 5.0 * (s + 1), 0.001) << s;
        EXPECT_EQ(view->m_strSlotName[s], "f" + std::to_string(s + 1) + ".sor");
        EXPECT_EQ(theApp.m_TraceSlot[s].strFileName, "f" + std::to_string(s + 1) + ".sor");
    }
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MK1));
    EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));
    EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "1550nm");
    // The oldest trace is dropped without asking or telling the user.
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TraceWindow, AnOpenShowsTheFileTextsAndDrawsEachPictureOnce) {
    TestTrace t;
    t.eventPoints = {400, 1200, 1900};
    const std::string path = Sor("texts.sor", t);
    TestTrace longer = t;
    // The events stay at the same samples; only the trace grows, so the change of unit comes from
    // the trace's length and not from the last event's distance.
    longer.points = 6000;  // 12.25 km at 50 MHz: the X axis in km
    const std::string far = Sor("far.sor", longer);
    // Metres per sample of the test files (50 MHz, index 1.4680 at 1550 nm).
    const double perPoint = 2.99792458458 * 500 / (50 * 1.4680 * 10);
    struct Case {
        std::string path;
        const char* length;  // the last event's distance and unit
        // The number expected in the unit of the row, so the second row holds kilometres.
        double metres;
    };
    for (const Case& c : {Case{path, "m", 1900 * perPoint}, Case{far, "km", 1.900 * perPoint}}) {
        // Counters are compared by difference, because the start-up and the earlier case may have
        // drawn already.
        const int screen = view->m_gdiScreen.GetDrawCount();
        const int report = view->m_gdiReport.GetDrawCount();
        Open(c.path);
        EXPECT_EQ(view->m_gdiScreen.GetDrawCount() - screen, 1) << c.path;
        EXPECT_EQ(view->m_gdiReport.GetDrawCount() - report, 1) << c.path;
        EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "1550nm");
        EXPECT_EQ(view->ItemText(IDC_WAVE_PULSEWIDTH), "1us");
        EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), "1.46800");
        const std::string total = view->ItemText(IDC_WAVE_TOTAL_LENGTH);
        // Without this the unsigned subtraction in the next check would wrap round on a text
        // shorter than its unit.
        ASSERT_GT(total.size(), std::string(c.length).size());
        EXPECT_EQ(total.substr(total.size() - std::string(c.length).size()), c.length) << total;
        // std::stod stops at the unit. This check also tells the units apart, as a text ending in
        // "km" ends in "m" too: 3.880 is far from 3880.15.
        EXPECT_NEAR(std::stod(total), c.metres, 0.01) << total;
        EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_MK1));
        EXPECT_TRUE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));
        EXPECT_EQ(view->m_bTraceShown, 1);
        EXPECT_EQ(view->m_strFileName, c.path.substr(c.path.rfind('/') + 1));
        // The second file opens beside the first, so the slot is taken from the program and not
        // fixed at 1.
        EXPECT_EQ(theApp.m_TraceSlot[theApp.m_byCurSlot].Params.nSlotState, 1);
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(TraceWindow, AReportReadDrawsTheReportPictureOnceAndNotTheScreen) {
    Open(Numbered(1));
    const std::string second = Numbered(2);
    // A report read fills the current slot. Moving to slot 6 first keeps f1 in slot 1 from being
    // overwritten.
    theApp.m_byCurSlot = 6;
    const int screen = view->m_gdiScreen.GetDrawCount();
    const int report = view->m_gdiReport.GetDrawCount();
    ASSERT_EQ(view->LoadSorForReport(second, 1, 1, 0), 1);
    EXPECT_EQ(view->m_gdiScreen.GetDrawCount(), screen);
    EXPECT_EQ(view->m_gdiReport.GetDrawCount() - report, 1);
    // The report lists all three event points of the file, while the event list of the window
    // leaves out those under the thresholds.
    EXPECT_EQ(view->m_report.m_listEvent.size(), 3u);
    EXPECT_EQ(view->m_strFileName, "f2.sor");
    EXPECT_EQ(view->m_bTraceShown, 1);
    EXPECT_NEAR(Level(6), 10.0, 0.001);
    EXPECT_EQ(messages.Count(), 0u);
    // A file that is not there gives 0 and exactly one message; the log was checked to be empty
    // just before.
    EXPECT_EQ(view->LoadSorForReport(folder.Path("none.sor"), 1, 1, 0), 0);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"The file cannot be opened. " + folder.Path("none.sor")});
    // Back to the slot of the listed trace before the window is taken down.
    theApp.m_byCurSlot = 1;
}

TEST_F(TraceWindow, AlreadyOpenFileIsReadAgainAndBadFilesChangeNothing) {
    const std::string f1 = Numbered(1);
    Open(f1);
    Open(Numbered(2));
    // Opening f1 a second time makes its own slot current again and adds no row.
    Open(f1);
    EXPECT_EQ(messages.Last(), "This file has open already.");
    EXPECT_EQ(theApp.m_byCurSlot, 1);
    EXPECT_EQ(Combo().size(), 2u);
    EXPECT_EQ(view->GetCurSel(IDC_WAVE_TRACE_LIST), 0);

    const std::string notSor = folder.Path("notes.sor");
    TempProgramFolder::WriteFile(notSor, "map of the route\n");
    // Drops the "open already" message, so that the whole log can be compared below.
    messages.Clear();
    Open(notSor);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"The file cannot be opened. " + notSor});
    EXPECT_EQ(Combo().size(), 2u);
    EXPECT_EQ(theApp.m_byCurSlot, 1);
}

TEST_F(TraceWindow, FailedFullReadPutsEverythingBack) {
    // With all slots full an open has to make room by dropping f1, so a read that fails has the
    // most to undo.
    for (int i = 1; i <= 5; ++i) Open(Numbered(i));
    const std::string text1026 = view->ItemText(IDC_WAVE_WAVELENGTH);
    // A Map that counts more blocks than its own size holds, and a file
    // longer than the reader takes.
    std::string bytes = TempProgramFolder::ReadFile(Numbered(9));
    std::string mapPastSize = bytes;
    // One byte changes and the length stays, so this file is refused for its contents and the next
    // one for its size.
    mapPastSize[10] = 19;
    // Zero bytes fill the file up to 1,200,001, one more than the limit named in the message.
    std::string tooLong = bytes + std::string(1200001 - bytes.size(), '\0');
    const std::pair<std::string, std::string> cases[] = {
        {mapPastSize, "The file cannot be opened."},
        {tooLong, "The file is too large to open (more than 65,535 points or 1,200,000 bytes)."}};
    for (const auto& [damaged, message] : cases) {
        const std::string broken = folder.Path("broken.sor");
        TempProgramFolder::WriteFile(broken, damaged);
        messages.Clear();
        Open(broken);
        // Last() needs an entry. Further messages before it are allowed; only the last one is
        // compared.
        ASSERT_GE(messages.Count(), 1u);
        EXPECT_EQ(messages.Last(), message + " " + broken);
        EXPECT_EQ(Combo(),
                  (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor", "f4.sor", "f5.sor"}));
    }
    EXPECT_EQ(Combo(),
              (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor", "f4.sor", "f5.sor"}));
    EXPECT_EQ(theApp.m_byCurSlot, 5);
    for (int s = 1; s <= 5; ++s) {
        // Had the shift not been undone, slot 1 would hold f2 and read 10.0 instead of 5.0.
        EXPECT_NEAR(Level(s), 5.0 * s, 0.001) << s;
        EXPECT_EQ(view->m_strSlotPath[s], folder.Path("f" + std::to_string(s) + ".sor"));
    }
    EXPECT_EQ(theApp.m_TraceSlot[5].strFileName, "f5.sor");
    EXPECT_EQ(view->m_bTraceShown, 1);
    EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), text1026);
}

// A trace chosen again is shown as it was left, not read again: one whose
// file has gone from the disk since stays listed and shown.
TEST_F(TraceWindow, SelectingATraceWhoseFileIsGoneShowsItAsLeftAndDeleteClosesUp) {
    for (int i = 1; i <= 3; ++i) Open(Numbered(i));
    std::remove(folder.Path("f2.sor").c_str());
    messages.Clear();
    // Row 1 is slot 2, the trace whose file was just removed.
    view->ChooseItem(IDC_WAVE_TRACE_LIST, 1);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(Combo(), (std::vector<std::string>{"f1.sor", "f2.sor", "f3.sor"}));
    EXPECT_EQ(theApp.m_byCurSlot, 2);
    EXPECT_EQ(view->m_strFileName, "f2.sor");
    EXPECT_NEAR(Level(2), 10.0, 0.001);

    Open(Numbered(4));
    // Opening f4 made slot 4 current, so f1 has to be chosen again before it can be deleted.
    view->ChooseItem(IDC_WAVE_TRACE_LIST, 0);
    EXPECT_EQ(theApp.m_byCurSlot, 1);
    view->Click(IDC_WAVE_DELETE_TRACE);
    EXPECT_EQ(Combo(), (std::vector<std::string>{"f2.sor", "f3.sor", "f4.sor"}));
    // After a delete the last trace becomes current, not the one that moved into the freed slot.
    EXPECT_EQ(theApp.m_byCurSlot, 3);
    EXPECT_EQ(view->GetCurSel(IDC_WAVE_TRACE_LIST), 2);
    EXPECT_NEAR(Level(3), 20.0, 0.001);
    EXPECT_EQ(view->m_strFileName, "f4.sor");

    // Each click deletes the current trace and the last one left takes its place, so three clicks
    // empty the list.
    for (int i = 0; i < 3; ++i) view->Click(IDC_WAVE_DELETE_TRACE);
    EXPECT_TRUE(Combo().empty());
    // Slot 0 stands for no current trace.
    EXPECT_EQ(theApp.m_byCurSlot, 0);
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_MK1));
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_DELETE_TRACE));
    EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "");
    EXPECT_EQ(view->m_bTraceShown, 0);
    for (int s = 0; s <= 5; ++s) EXPECT_EQ(theApp.m_TraceSlot[s].nPointCount, 0);
}

TEST_F(TraceWindow, EventRowsAndSummaryOfTheCurrentTrace) {
    Open(Numbered(1));
    platform::CListCtrl list = theApp.m_pEventView->GetListCtrl();
    // The default thresholds (splice 0.43 dB, slope 0.33 dB/km by value) do
    // not report the first event's 0.125 dB and 0.25 dB/km: it is not listed.
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 1), "Fiber End");
    EXPECT_EQ(view->ListCtrl(IDC_WAVE_EVENT_LIST).GetItemCount(), 2);
    // With a start position of 0, rfind can only match at the beginning, so this tests the prefix
    // and ignores the length after it.
    EXPECT_EQ(theApp.m_TraceSlot[1].strTotalLength.rfind("Total Length: ", 0), 0u);
}

TEST_F(TraceWindow, LanguageSwitchRelabelsTheWindowAndKeepsFourPopups) {
    std::vector<std::string> names;
    for (int i = 0; i < view->GetCount(IDC_WAVE_LANGUAGE); ++i)
        names.push_back(view->GetLBText(IDC_WAVE_LANGUAGE, i));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Rows follow the sorted names, so each language is looked up by name and its offset used as
    // the row.
    const auto chinese = std::find(names.begin(), names.end(), "Chinese");
    const auto russian = std::find(names.begin(), names.end(), "Russian");
    const auto english = std::find(names.begin(), names.end(), "English");
    // A missing name would otherwise turn into a row past the end of the list.
    ASSERT_NE(chinese, names.end());
    ASSERT_NE(russian, names.end());
    ASSERT_NE(english, names.end());

    platform::CMenu* menu = theApp.m_pMainWnd->GetMenu();
    EXPECT_EQ(menu->GetMenuItemCount(), 4);
    view->ChooseItem(IDC_WAVE_LANGUAGE, static_cast<int>(chinese - names.begin()));
    EXPECT_EQ(theApp.m_nLanguage, 1);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "迹线");
    EXPECT_EQ(theApp.m_pMainWnd->GetWindowText(), "Quorlix分析软件");
    EXPECT_EQ(theApp.m_pEventView->GetDocument()->GetTitle(), "事件");
    EXPECT_EQ(theApp.m_pEventView->GetListCtrl().GetColumnText(2), "距离(km)");
    // Read through the pointer fetched before the switch, so the labels must change in that same
    // menu.
    EXPECT_EQ(menu->GetMenuString(0), theApp.GetLangString("IDS_MENU_FILE"));
    EXPECT_EQ(view->ItemText(IDC_WAVE_DELETE_TRACE), theApp.GetLangString("IDD103_1080"));
    // The choice is written to the settings file at once, not when the program closes.
    EXPECT_EQ(platform::GetPrivateProfileString("Setting", "Language", "", theApp.m_strIniFile),
              "Chinese");

    view->ChooseItem(IDC_WAVE_LANGUAGE, static_cast<int>(russian - names.begin()));
    view->ChooseItem(IDC_WAVE_LANGUAGE, static_cast<int>(english - names.begin()));
    EXPECT_EQ(theApp.m_nLanguage, 0);
    // Fetched anew after three switches: a rebuild that added its popups to the old ones would
    // show more than four.
    EXPECT_EQ(theApp.m_pMainWnd->GetMenu()->GetMenuItemCount(), 4);
    EXPECT_EQ(theApp.m_pMainWnd->GetWindowText(), "Quorlix analysis system");
}

TEST_F(TraceWindow, CommandsNeedingATraceSayNoTraceInTheLanguage) {
    // Language 3 has no text for this message.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "No trace"}, {1, "当前无迹线"}, {2, "Никаких следов текущее"}, {3, ""}};
    for (const auto& [lang, text] : cases) {
        // Sets only the number the message is chosen by; the window itself is not relabelled.
        theApp.m_nLanguage = lang;
        messages.Clear();
        theApp.m_pMainWnd->RouteCommand(ID_SAVE_SOR);
        theApp.m_pMainWnd->RouteCommand(ID_WAVE_INFORMATION);
        theApp.m_pMainWnd->RouteCommand(ID_SAVE_PICTURE);
        // An empty text must give no message at all, not three blank ones. Otherwise each of the
        // three commands reports once.
        if (text.empty())
            EXPECT_EQ(messages.Count(), 0u);
        else
            EXPECT_EQ(messages.Texts(), std::vector<std::string>(3, text));
    }
    theApp.m_nLanguage = 0;
}

TEST_F(TraceWindow, SavedSorReadsBackWithTheTraceFields) {
    TestTrace t;
    t.eventPoints = {300, 900, 1500};
    t.slope = 0.004;
    Open(Sor("orig.sor", t));
    // A reference, so the offsets set below land in the very slot the save command writes from.
    TraceSlot& cur = theApp.m_TraceSlot[1];
    // The offsets are set after the open, so they can only come back by way of the saved file.
    cur.bDistanceOffsetOn = 1;
    cur.fDistanceOffset = 12.5f;
    cur.bLossOffsetOn = 1;
    cur.fLossOffset = 0.25f;
    // Copied before the save, so that the comparison does not depend on what saving does to the
    // slot. The samples need their own copy, as they are not part of TraceSlot.
    const TraceSlot before = cur;
    std::vector<double> samples(g_TraceSamples[1], g_TraceSamples[1] + before.nPointCount);

    const std::string saved = folder.Path("saved.sor");
    chooser.Answer(saved);
    theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR);
    ASSERT_TRUE(std::ifstream(saved).good());

    // The current slot is moved to match the record handed to the reader, and the samples are then
    // looked for in g_TraceSamples[6].
    theApp.m_byCurSlot = 6;
    CSorFile reader;
    const SorRead read =
        reader.ReadSor(LoadSorFileBytes(saved), saved, theApp.m_TraceSlot[6], SorReadMode::View);
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read.messages.empty());  // Map and CRC pass
    const TraceSlot& back = theApp.m_TraceSlot[6];
    EXPECT_EQ(back.nPointCount, before.nPointCount);
    // Every 97th sample is enough to show a shift or a wrong scale.
    for (int i = 0; i < before.nPointCount; i += 97)
        EXPECT_NEAR(g_TraceSamples[6][i], samples[i], 0.001);
    // Stops the test here if events are missing, before they are read by index.
    ASSERT_EQ(back.nEventCount, 3);
    EXPECT_EQ(back.Events[0].byType, 2);
    EXPECT_EQ(back.Events[1].byType, 1);
    EXPECT_EQ(back.Events[2].byType, 3);
    EXPECT_EQ(back.strWavelength, before.strWavelength);
    EXPECT_EQ(back.strPulseWidth, before.strPulseWidth);
    EXPECT_EQ(back.strRefractiveIndex, before.strRefractiveIndex);
    EXPECT_EQ(back.Params.nRange, before.Params.nRange);
    EXPECT_EQ(back.bDistanceOffsetOn, 1);
    EXPECT_FLOAT_EQ(back.fDistanceOffset, 12.5f);
    EXPECT_FLOAT_EQ(back.fLossOffset, 0.25f);
    theApp.m_byCurSlot = 1;

    messages.Clear();
    // The folders do not exist, so the save must fail with one message that names the path.
    const std::string nowhere = folder.Path("no/such/folder/x.sor");
    chooser.Answer(nowhere);
    theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().find(nowhere), std::string::npos);
}

TEST_F(TraceWindow, PictureWhileZoomedHoldsTheVisiblePartOfTheCurrentTrace) {
    TestTrace low;
    low.level = 10.0;
    Open(Sor("low.sor", low));
    // The current trace steps down at 60 % of its length, so its visible
    // first half is flat and the whole trace is not.
    TestTrace high;
    // The step at sample 1200 lies beyond the half that will be shown, so only the flat 35.0 part
    // belongs in the picture.
    high.shape = [](int i) { return i < 1200 ? 35.0 : 15.0; };
    Open(Sor("high.sor", high));
    // Zoomed to the first half of the current trace.
    TraceParams& p = theApp.m_TraceSlot[2].Params;
    // Only the view's end moves; the full extent stays. As this bypasses the zoom commands, the
    // redraw has to be asked for by hand.
    p.dViewXEnd = p.dFullXEnd / 2;
    view->DrawScreenWave();

    const std::string png = folder.Path("plot.png");
    chooser.Answer(png);
    theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_PICTURE);
    // The chooser offers *.bmp only, yet a name ending in .png must still give a readable picture.
    EXPECT_EQ(chooser.Calls().back().filter, "*.bmp|*.bmp||");
    QImage img(QString::fromStdString(png));
    ASSERT_FALSE(img.isNull());
    // One picture column for each column of the plot control, so the counts below can be set
    // against the width.
    EXPECT_EQ(img.width(), view->GetDlgItem(IDC_WAVE_PLOT)->GetClientRect().Width());
    // The current trace in its colour across the whole visible window, the
    // other trace in grey from its first point.
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb grey = qRgb(128, 128, 128);
    int blueColumns = 0, greyColumns = 0;
    for (int x = 0; x < img.width(); ++x) {
        bool b = false, g = false;
        for (int y = 0; y < img.height(); ++y) {
            // Colours must match exactly; a blended edge pixel does not count.
            b |= img.pixel(x, y) == blue;
            g |= img.pixel(x, y) == grey;
        }
        blueColumns += b;
        greyColumns += g;
    }
    EXPECT_GT(blueColumns, img.width() / 2);
    EXPECT_GT(greyColumns, img.width() / 2);
    // The visible part only: the trace keeps one height across the plot,
    // without the step of its later part.
    int first = img.width(), last = -1;
    // Start values that the first blue pixel replaces. A column without blue keeps them and passes
    // both height checks below, so gaps are left to the count of blue columns.
    std::vector<int> top(img.width(), img.height()), bottom(img.width(), -1);
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) == blue) {
                top[x] = std::min(top[x], y);
                bottom[x] = std::max(bottom[x], y);
                first = std::min(first, x);
                last = std::max(last, x);
            }
    // Guarantees that columns remain once two are left off at each end.
    ASSERT_LT(first + 8, last);
    const int level = top[first + 2];
    for (int x = first + 2; x <= last - 2; ++x) {
        // Rows grow downwards, so top is the smallest row. One pixel of play is allowed either
        // way; the drop to 15.0 would push bottom well past it.
        EXPECT_GE(top[x], level - 1) << x;
        EXPECT_LE(bottom[x], level + 1) << x;
    }
    EXPECT_EQ(messages.Count(), 0u);

    messages.Clear();
    // A name ending in .gif is refused with one message that names the file.
    const std::string gif = folder.Path("plot.gif");
    chooser.Answer(gif);
    theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_PICTURE);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().find(gif), std::string::npos);
}

TEST_F(TraceWindow, TraceInformationCommandOpensTheDialogOnlyForAShownTrace) {
    Open(Numbered(1));
    driver.Then(
        [](platform::CDialog& d) {
            // 70000 is beyond 65535 and comes back from the slot as 70000 - 65536 = 4464. The text
            // has to be in place before the click.
            d.SetItemText(1033, "70000");
            d.Click(1169);
        },
        platform::IDOK);
    theApp.m_pMainWnd->ChooseMenuItem(ID_WAVE_INFORMATION);
    EXPECT_EQ(driver.SeenIds(), std::vector<int>{146});
    EXPECT_EQ(theApp.m_TraceSlot[1].Info.nFiberNumber, 4464);
    // The trace is still in slot 1; only the shown flag is cleared, and that alone must keep the
    // dialog from opening.
    view->m_bTraceShown = 0;
    theApp.m_pMainWnd->RouteCommand(ID_WAVE_INFORMATION);
    EXPECT_EQ(driver.SeenIds().size(), 1u);
}

TEST_F(TraceWindow, RemovedPopupCommandsStillReachTheView) {
    // Only ID_SHEET is looked up in the menu. For all the ids below the test asks whether the view
    // has a handler and does not run it.
    EXPECT_EQ(theApp.m_pMainWnd->GetMenu()->FindCommand(ID_SHEET), nullptr);
    for (int id : {ID_RESPOND, ID_RESPOND_NEW, ID_ZERO_RESPOND, ID_DISTANCE, ID_COLOR,
                   ID_TEMP_RESPOND, ID_TERMINAL, ID_USB_DOWNLOAD, ID_JUNCTURE, ID_ZERO_BMP_RESPOND,
                   ID_SAVE_TXT, ID_READ_OTDR_FILE, ID_AUTO_AMEND, ID_SHEET})
        EXPECT_TRUE(view->HasOwnCommand(id)) << id;
}

}  // namespace

namespace {

TEST_F(TraceWindow, ControlsAreLaidOutAroundThePlot) {
    const platform::Rect plot = view->ItemRect(IDC_WAVE_PLOT);
    // Taken in the same coordinates as the view's window rectangle, so the two can be subtracted;
    // ItemRect is used for comparing controls with each other.
    const platform::Rect plotScreen = view->GetDlgItem(IDC_WAVE_PLOT)->GetWindowRect();
    const platform::Rect win = view->GetWindowRect();
    // One button's width and another's height are the units of the layout: two widths stay free to
    // the right of the plot and one below it.
    const int W = view->ItemRect(IDC_WAVE_MK1).Width();
    const int h = view->ItemRect(IDC_WAVE_YZOOM_IN).Height();
    EXPECT_EQ(plot.Width(), win.right - plotScreen.left - 2 * W);
    EXPECT_EQ(plot.Height(), win.bottom - plotScreen.top - W);
    const platform::Rect hs = view->ItemRect(IDC_WAVE_HSCROLL);
    EXPECT_EQ(hs.left, plot.left);
    EXPECT_EQ(hs.top, plot.bottom);
    EXPECT_EQ(hs.Width(), plot.Width());
    EXPECT_TRUE(view->IsItemVisible(IDC_WAVE_HSCROLL));
    const platform::Rect vs = view->ItemRect(IDC_WAVE_VSCROLL);
    EXPECT_EQ(vs.left, plot.right);
    EXPECT_EQ(vs.Height(), plot.Height());
    // The second number counts heights h down from the plot's top, so the restore button starts 18
    // * h below it.
    const std::pair<int, int> column[] = {
        {IDC_WAVE_MK1, 2}, {IDC_WAVE_RESTORE, 18}, {IDC_WAVE_DELETE_EVENT, 24}};
    for (const auto& [id, k] : column) {
        EXPECT_EQ(view->ItemRect(id).left, plot.right + h) << id;
        EXPECT_EQ(view->ItemRect(id).top, plot.top + k * h) << id;
    }
    EXPECT_FALSE(view->IsItemEnabled(IDC_WAVE_MK1));
    // The two escaped bytes are the UTF-8 form of the Greek capital delta. The second escape ends
    // at the M, which is not a hex digit.
    EXPECT_EQ(view->ItemText(IDC_WAVE_MARK_CAPTION), "\xCE\x94Mark:");
    EXPECT_EQ(view->ListCtrl(IDC_WAVE_EVENT_LIST).GetColumnText(5), "Total Loss(dB)");
    EXPECT_EQ(view->m_dYSpan[2], 25.0);
    EXPECT_EQ(view->TimerPeriod(CWaveView::kPollTimer), 10000);
}

TEST_F(TraceWindow, ViewLayoutMovesTheAnchoredControlsAsTheirFlagsSay) {
    const auto& anchored = CWaveView::AnchoredControls();
    EXPECT_EQ(view->m_controlPos.ControlCount(), anchored.size());
    // A trace window larger than the form, then larger still: the view lays
    // its controls out again each time.
    QCoreApplication::processEvents();  // the start-up's own sizes first
    theApp.m_hWaveFrame->SetWindowPos(platform::Rect::FromXYWH(0, 0, 1400, 900));
    // The resize reaches the view through the event queue, so the queue is run before positions
    // are read.
    QCoreApplication::processEvents();
    std::vector<platform::Rect> before;
    // Kept in the order of the anchored list, because the loop below pairs the two by index.
    for (const auto& [id, flags] : anchored) before.push_back(view->ItemRect(id));
    const platform::Rect client = view->GetClientRect();
    theApp.m_hWaveFrame->SetWindowPos(platform::Rect::FromXYWH(0, 0, 1520, 970));
    QCoreApplication::processEvents();
    const int dW = view->GetClientRect().Width() - client.Width();
    const int dH = view->GetClientRect().Height() - client.Height();
    // 1520 - 1400 and 970 - 900: the frame's growth must reach the view in full, as the expected
    // positions are worked out from it.
    ASSERT_EQ(dW, 120);
    ASSERT_EQ(dH, 70);
    for (size_t i = 0; i < anchored.size(); ++i) {
        const auto& [id, flags] = anchored[i];
        // The expected place comes from the program's own flag function, so this shows that the
        // view applies it to each control, not that its arithmetic is right.
        EXPECT_EQ(view->ItemRect(id), controls::ApplyAnchorFlags(flags, dW, dH, before[i])) << id;
    }
}

TEST_F(TraceWindow, EveryRedrawAlsoDrawsTheReportPicture) {
    ASSERT_NE(view->m_dcReport, nullptr);
    EXPECT_EQ(view->m_sizeReport.cx, 1000);
    EXPECT_EQ(view->m_sizeReport.cy, 700);
    TestTrace t;
    t.level = 25.0;
    Open(Sor("r.sor", t));
    // The black trace crosses the middle of the picture at 25 dB.
    const int y = view->m_gdiReport.ValueToY(25.0);
    int black = 0;
    // Column 500 is the middle of the 1000 wide picture. Three rows are tried, so rounding or line
    // width may move the trace by a pixel.
    for (int dy = -1; dy <= 1; ++dy)
        black += view->m_dcReport->GetPixel(500, y + dy) == platform::RGB(0, 0, 0);
    EXPECT_GT(black, 0);
}

}  // namespace

namespace {

// The form's named members are handles on the controls with the form's ids:
// code that reads a member reads the control the form shows.
TEST_F(TraceWindow, NamedMembersAreTheFormsControls) {
    const std::pair<platform::CWnd*, int> bound[] = {
        {view->m_scrollY, 1011},        {view->m_scrollX, 1003},
        {view->m_editWavelength, 1026}, {view->m_editPulseWidth, 1027},
        {view->m_editRange, 1028},      {view->m_cbTrace, 1029},
        {view->m_staticYScale, 1039},   {view->m_staticXScale, 1040},
        {view->m_comboLanguage, 1082},  {view->m_btnMeasure, 1042},
        {view->m_staticMark, 1220},
    };
    for (const auto& [member, id] : bound) {
        // Adds the control's id to a failure, which would otherwise not say which row of the table
        // it came from.
        SCOPED_TRACE(id);
        // Without this a null member would equal a failed lookup and the comparison would pass.
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member, view->GetDlgItem(id));
    }
    EXPECT_EQ(view->m_listEvent.Control(), view->GetDlgItem(1275));
    // The report's event list is the form's hidden list: its headings are there.
    EXPECT_EQ(view->m_listEvent.GetColumnCount(), 8);
}

}  // namespace

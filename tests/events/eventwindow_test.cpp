// The event-table window as the program starts it: its eight columns in the
// three languages, the distance headings by unit, relabelling by the trace
// window's language switch, and the menu commands it passes on to the trace
// window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appstate/verdanex.h"
#include "events/eventfixtures.h"
#include "events/eventview.h"
#include "platform/shell/winapp.h"
#include "platform/window/cmdtarget.h"
#include "support/messagelog.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using Headings = std::array<std::string, 8>;

class EventWindow : public ::testing::Test {
protected:
    void SetUp() override { ResetApp(); }
    void TearDown() override {
        gui.reset();
        ResetApp();
    }
    void Start() {
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        ASSERT_NE(theApp.m_pEventView, nullptr);
    }
    platform::CListCtrl List() const { return theApp.m_pEventView->GetListCtrl(); }
    Headings Columns() const {
        Headings h;
        for (int c = 0; c < 8; ++c) h[c] = List().GetColumnText(c);
        return h;
    }
    void SwitchLanguage(const std::string& name) {
        for (int i = 0; i < view->GetCount(IDC_WAVE_LANGUAGE); ++i)
            if (view->GetLBText(IDC_WAVE_LANGUAGE, i) == name) {
                view->ChooseItem(IDC_WAVE_LANGUAGE, i);
                return;
            }
        ADD_FAILURE() << "no language " << name;
    }

    TempProgramFolder folder;
    MessageLog messages;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

}  // namespace

TEST_F(EventWindow, EightColumnsByLanguageAndDistanceUnit) {
    Start();
    ASSERT_EQ(List().GetColumnCount(), 8);
    EXPECT_EQ(Columns(), (Headings{"Event", "Type", "Distance(km)", "Section(km)", "Loss(dB)",
                                   "Total Loss(dB)", "Slope(dB/km)", "Reflect.(dB)"}));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(List().GetColumnWidth(c), c == 1 ? 200 : 100) << c;
    EXPECT_EQ(List().GetExtendedStyle() & 0x21u, 0x21u);

    // The trace window's redraw names the distance unit in English and Chinese.
    view->m_nDistanceUnit = 1;
    view->DrawScreenWave();
    EXPECT_EQ(List().GetColumnText(2), "Distance(kft)");
    EXPECT_EQ(List().GetColumnText(3), "Section(kft)");

    // The language switch relabels all eight.
    SwitchLanguage("Chinese");
    EXPECT_EQ(Columns(), (Headings{"事件", "类型", "距离(kft)", "段(kft)", "损耗(dB)", "总损耗(dB)",
                                   "斜率(dB/km)", "反射(dB)"}));
    view->m_nDistanceUnit = 2;
    view->DrawScreenWave();
    EXPECT_EQ(List().GetColumnText(2), "距离(mi)");
    EXPECT_EQ(List().GetColumnText(3), "段(mi)");

    // Russian headings keep km whatever the unit; the switch has its own
    // texts for columns 5 and 6.
    SwitchLanguage("Russian");
    view->DrawScreenWave();
    EXPECT_EQ(Columns(), (Headings{"Событие", "Тип", "Расстояние(km)", "Сегмент(km)", "Потери (дБ)",
                                   "Общие потери (дБ) ", "Склон (дБ / км):", "Отражение (дБ)"}));
    for (int c = 0; c < 8; ++c) EXPECT_EQ(List().GetColumnWidth(c), c == 1 ? 200 : 100) << c;

    SwitchLanguage("English");
    view->m_nDistanceUnit = 0;
    view->DrawScreenWave();
    EXPECT_EQ(List().GetColumnText(2), "Distance(km)");
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(EventWindow, LanguageSwitchNamesEachRowByTheEventItShows) {
    Start();
    // A file's trace with a hidden splice between a shown splice and a
    // connector: the rows show entries 0, 2 and 3 of the working table.
    TraceSlot& slot = theApp.m_TraceSlot[1];
    slot = eventfix::MakeSlot(1000);
    std::vector<TraceEvent> events{
        eventfix::Event(100, 110, 100.0, 2), eventfix::Event(300, 310, 300.0, 2),
        eventfix::Event(500, 510, 500.0, 1), eventfix::Event(900, 910, 900.0, 3)};
    events[1].bShown = 0;
    eventfix::SetEvents(slot, events);
    theApp.m_byCurSlot = 1;
    view->DrawScreenWave();
    ASSERT_EQ(List().GetItemCount(), 3);

    const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
        {"Chinese", {"非反射", "反射", "末端"}},
        {"Russian", {"Не отражает", "Отражение", "Конец волокна"}},
        {"English", {"Non-reflective", "Reflective", "Fiber End"}}};
    for (const auto& [language, types] : cases) {
        SwitchLanguage(language);
        std::vector<std::string> shown;
        for (int r = 0; r < List().GetItemCount(); ++r) shown.push_back(List().GetItemText(r, 1));
        EXPECT_EQ(shown, types) << language;
    }
}

TEST_F(EventWindow, MenuCommandsGoOnToTheTraceView) {
    Start();
    const int forwarded[] = {57609, 57607, 32818, 32774, 32869, 32872, 32787, 32812, 32814,
                             32816, 32820, 32823, 32825, 32827, 32829, 32840, 32844, 32851,
                             32874, 32876, 32853, 32855, 32857, 32861, 32878};
    std::vector<int> reached;
    for (int id : forwarded) view->OnCommand(id, [id, &reached] { reached.push_back(id); });
    for (int id : forwarded) {
        EXPECT_TRUE(theApp.m_pEventView->HasOwnCommand(id)) << id;
        theApp.m_pEventView->DispatchOwnCommand(id);
    }
    EXPECT_EQ(reached, std::vector<int>(std::begin(forwarded), std::end(forwarded)));
    // The trace form's own buttons are not among them, nor direct print and
    // the program download, which the trace view alone offers.
    for (int id : {1147, 1241, 1036, 32842, 57608, 32779})
        EXPECT_FALSE(theApp.m_pEventView->HasOwnCommand(id)) << id;
}

// The target is asked for when a command arrives: commands before there is
// one go nowhere, later ones reach the target of that moment.
TEST(EventViewCommands, GoToTheTargetOfTheMoment) {
    platform::CCmdTarget first, second;
    std::vector<std::pair<int, int>> reached;
    first.OnCommand(32787, [&reached] { reached.push_back({1, 32787}); });
    second.OnCommand(32787, [&reached] { reached.push_back({2, 32787}); });
    second.OnCommand(57607, [&reached] { reached.push_back({2, 57607}); });
    platform::CCmdTarget* current = nullptr;
    CEventView view([&current] { return current; }, {32787, 57607});

    EXPECT_TRUE(view.DispatchOwnCommand(32787));
    current = &first;
    view.DispatchOwnCommand(32787);
    view.DispatchOwnCommand(57607);  // the target has no handler for it
    current = &second;
    view.DispatchOwnCommand(32787);
    view.DispatchOwnCommand(57607);
    EXPECT_EQ(reached, (std::vector<std::pair<int, int>>{{1, 32787}, {2, 32787}, {2, 57607}}));

    CEventView alone({}, {32787});  // without a target the commands are taken and dropped
    EXPECT_TRUE(alone.DispatchOwnCommand(32787));
}

TEST_F(EventWindow, ALanguageOutsideTheThreeGivesNoColumns) {
    theApp.m_nLanguage = 3;
    Start();
    EXPECT_EQ(List().GetColumnCount(), 0);
}

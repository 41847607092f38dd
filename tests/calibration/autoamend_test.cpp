// The automatic calibration dialog: the sensitivity setup, the readiness
// check and the test-parameter calibration, against the simulated instrument.
#include <gtest/gtest.h>

#include <filesystem>

#include "calibration/autoamendfixture.h"
#include "platform/core/timing.h"
#include "support/eventpump.h"

using namespace aat;

namespace {

// The user types text into an edit and moves on.
void Leave(platform::CWnd& d, int id, const std::string& text) {
    // Setting the text alone does not clamp it; the dialog corrects the value when the edit loses
    // the focus, so both steps are needed.
    d.SetItemText(id, text);
    d.KillFocus(id);
}

bool Ticked(const platform::CWnd& d) {
    return d.GetCheck(IDC_DEFAULT) == platform::BST_CHECKED;
}

}  // namespace

// --- Sensitivity setup ----------------------------------------------------------

TEST_F(AutoAmendTest, OpensWithTheDefaultsOrTheStoredTextsAndClampsOnLeaving) {
    // Nothing is stored yet, so the three built-in defaults appear.
    Run([&](CAutoAmend& d) {
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "1050");
        EXPECT_EQ(d.ItemText(IDC_SETUP_LIMIT), "2500");
        EXPECT_EQ(d.ItemText(IDC_SETUP_SLOPE), "60");
        EXPECT_EQ(d.ItemText(IDC_AMEND_STATUS), "");
        EXPECT_EQ(d.ItemText(IDC_REFLECT_STATUS), "");
        EXPECT_EQ(Enabled(d), Idle());
        struct Case {
            int id;
            const char* typed;
            const char* shown;
        };
        // The ranges are 1000 to 2000, 0 to 4095 and 0 to 500. An empty edit ends at the lower
        // bound, so "" becomes "1000" in the first box but "0" in the other two, and "9999" comes
        // down to "2000".
        for (const Case& c :
             {Case{IDC_SETUP_PARAM, "", "1000"}, Case{IDC_SETUP_PARAM, "9999", "2000"},
              Case{IDC_SETUP_PARAM, "1500", "1500"}, Case{IDC_SETUP_LIMIT, "", "0"},
              Case{IDC_SETUP_LIMIT, "5000", "4095"}, Case{IDC_SETUP_SLOPE, "", "0"},
              Case{IDC_SETUP_SLOPE, "600", "500"}}) {
            Leave(d, c.id, c.typed);
            EXPECT_EQ(d.ItemText(c.id), c.shown) << c.id << " \"" << c.typed << "\"";
        }
    });
    // Leaving an edit stores nothing.
    EXPECT_EQ(Setup("REFLECTSETUPPARAM"), "<none>");

    // Stored texts are shown just as the file has them, even out of range or not a number. Only
    // leaving the edit corrects them: 2500 falls to 2000, and "abc" becomes 0. The slope has no
    // entry and keeps its default of 60.
    StoreSetup("REFLECTSETUPPARAM", "2500");
    StoreSetup("REFLECTSETUPLIMIT", "abc");
    Run([&](CAutoAmend& d) {
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "2500");
        EXPECT_EQ(d.ItemText(IDC_SETUP_LIMIT), "abc");
        EXPECT_EQ(d.ItemText(IDC_SETUP_SLOPE), "60");
        d.KillFocus(IDC_SETUP_PARAM);
        d.KillFocus(IDC_SETUP_LIMIT);
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "2000");
        EXPECT_EQ(d.ItemText(IDC_SETUP_LIMIT), "0");
    });
    EXPECT_TRUE(messages.Texts().empty());
}

TEST_F(AutoAmendTest, ReadFromTheInstrumentShowsAndStores) {
    // The ends of the boxes' ranges; a value past them fails the read.
    sim.Update([](otdrsim::InstrumentState& s) { s.storage.reflectSetup = "3E80001F4"; });
    // The reply packs the three values as three hex digits each: 3E8 is 1000, 000 is 0 and 1F4 is
    // 500.
    Run([&](CAutoAmend& d) {
        d.Click(IDC_READ_SETUP);
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "1000");
        EXPECT_EQ(d.ItemText(IDC_SETUP_LIMIT), "0");
        EXPECT_EQ(d.ItemText(IDC_SETUP_SLOPE), "500");
    });
    // A successful read also stores the values in the file, with no further click.
    EXPECT_EQ(Setup("REFLECTSETUPPARAM"), "1000");
    EXPECT_EQ(Setup("REFLECTSETUPLIMIT"), "0");
    EXPECT_EQ(Setup("REFLECTSETUPSLOPE"), "500");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK!"});

    // A failed read changes nothing.
    messages.Clear();
    // A reply without the right echo makes the read fail. The typed 1200 stays in the box, and the
    // file keeps the 1000 of the read before.
    Script("3070", "3070junk");
    Run([&](CAutoAmend& d) {
        d.SetItemText(IDC_SETUP_PARAM, "1200");
        d.Click(IDC_READ_SETUP);
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "1200");
    });
    EXPECT_EQ(Setup("REFLECTSETUPPARAM"), "1000");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
}

TEST_F(AutoAmendTest, WriteStoresTheFileFirstAndSends) {
    Run([&](CAutoAmend& d) {
        d.SetItemText(IDC_SETUP_PARAM, "1500");
        d.SetItemText(IDC_SETUP_LIMIT, "4095");
        // Lies above the limit of 500 and is never left by the focus, so the write itself has to
        // clamp it, in the box as well as in what it sends and stores.
        d.SetItemText(IDC_SETUP_SLOPE, "700");
        d.Click(IDC_WRITE_SETUP);
        EXPECT_EQ(d.ItemText(IDC_SETUP_SLOPE), "500");
    });
    // Each value goes out as three lower-case hex digits: 1500 is 5dc, 4095 is fff and the clamped
    // 500 is 1f4.
    EXPECT_EQ(Sent("3071"),
              std::vector<std::string>{"3071MODIfy:WPARameter:REFLectsetup?5dcfff1f4"});
    EXPECT_EQ(Setup("REFLECTSETUPPARAM"), "1500");
    EXPECT_EQ(Setup("REFLECTSETUPSLOPE"), "500");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK!"});

    // Without the instrument the values still reach the file.
    messages.Clear();
    // With the connection gone the sending fails, but the file is written before it. So 1234 is
    // stored although the user sees a failure.
    theApp.m_Socket.StopComm();
    Run([&](CAutoAmend& d) {
        d.SetItemText(IDC_SETUP_PARAM, "1234");
        d.Click(IDC_WRITE_SETUP);
    });
    EXPECT_EQ(Setup("REFLECTSETUPPARAM"), "1234");
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
}

TEST_F(AutoAmendTest, AFileThatCannotBeWrittenIsNamed) {
    // A folder where the INI file should be: no write can succeed.
    ASSERT_TRUE(std::filesystem::create_directory(folder.IniPath()));
    // One click here stores all three values, yet the failure is reported in a single box.
    Run([&](CAutoAmend& d) { d.Click(IDC_DEFAULT); });
    // Must stop the test when it fails, because Last() below needs a message to return.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().find(folder.IniPath()), std::string::npos) << messages.Last();
}

TEST_F(AutoAmendTest, TheDefaultsBoxRestoresStoresAndTicksUntilAnEdit) {
    Run([&](CAutoAmend& d) {
        // All three differ from the defaults, so a box that the click failed to restore would
        // show.
        d.SetItemText(IDC_SETUP_PARAM, "1999");
        d.SetItemText(IDC_SETUP_LIMIT, "7");
        d.SetItemText(IDC_SETUP_SLOPE, "8");
        d.Click(IDC_DEFAULT);
        EXPECT_TRUE(Ticked(d));
        EXPECT_EQ(d.ItemText(IDC_SETUP_PARAM), "1050");
        EXPECT_EQ(d.ItemText(IDC_SETUP_LIMIT), "2500");
        EXPECT_EQ(d.ItemText(IDC_SETUP_SLOPE), "60");
        // The file is checked while the dialog is still open: the click stores the defaults itself
        // and does not wait for the close.
        EXPECT_EQ(Setup("REFLECTSETUPPARAM"), "1050");
        EXPECT_EQ(Setup("REFLECTSETUPLIMIT"), "2500");
        EXPECT_EQ(Setup("REFLECTSETUPSLOPE"), "60");
        // A click on the ticked box leaves it ticked.
        d.Click(IDC_DEFAULT);
        EXPECT_TRUE(Ticked(d));

        // Changing the text by program counts as an edit and clears the tick, in the first box as
        // in the slope box below.
        d.SetItemText(IDC_SETUP_PARAM, "1100");
        EXPECT_FALSE(Ticked(d));
        d.Click(IDC_DEFAULT);
        d.SetItemText(IDC_SETUP_SLOPE, "61");
        EXPECT_FALSE(Ticked(d));
        // Focus entering the test index; entering the limit range does not.
        d.FocusItem(IDC_SETUP_SLOPE);
        // Lets the focus change be handled before the box is ticked again. With the focus now in
        // another edit, the later move to IDC_SETUP_PARAM is a real entry, and only that may clear
        // the tick.
        PumpEventsFor(50);
        d.Click(IDC_DEFAULT);
        EXPECT_TRUE(Ticked(d));
        d.FocusItem(IDC_SETUP_PARAM);
        PumpEventsFor(50);
        EXPECT_FALSE(Ticked(d));
    });
    // Restoring the defaults touches the boxes and the file only; nothing is sent to the
    // instrument.
    EXPECT_TRUE(Sent("3071").empty());
}

// Enter and Escape would end an ordinary dialog with IDOK or IDCANCEL, so the test makes sure that
// neither does here. The close box ends it with IDCANCEL.
TEST_F(AutoAmendTest, EnterAndEscapeLeaveItOpenTheCloseBoxClosesItWhenIdle) {
    Run([&](CAutoAmend& d) {
        d.PressEnter();
        d.PressEscape();
        EXPECT_FALSE(d.IsEnded());
        d.PressCloseBox();
        EXPECT_TRUE(d.IsEnded());
        EXPECT_EQ(d.ModalResult(), platform::IDCANCEL);
    });
}

// --- Readiness ------------------------------------------------------------------

TEST_F(AutoAmendTest, ReadinessRoads) {
    // One course of the readiness check: the instrument's answers in order, whether its reply to
    // the stop command is spoilt, and what must follow. queries counts the 1110 requests, and
    // stopSent tells whether 1060 went out.
    struct Road {
        const char* name;
        std::vector<std::string> answers;
        bool stopFails;
        bool starts;
        const char* message;  // "" for none
        size_t queries;
        bool stopSent;
    };
    const std::vector<std::string> five(5, "N");
    // Takes its first list by value, so the shared five stays as it is however often it is
    // extended.
    auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const char* C = "Failed to start sampling";
    // The check asks up to five times, and a fifth N earns one extra query. A T sends the stop
    // command and starts a new round of five, this time without an extra one. So five N, T, five N
    // makes 5 + 1 + 5 = 11 queries. A fifth or extra answer of another letter ends the check
    // without a message, and so does a stop that fails.
    const std::vector<Road> roads = {
        {"ready", {"Y"}, false, true, "", 1, false},
        {"five N then Y", plus(five, {"Y"}), false, true, "", 6, false},
        {"six N", plus(five, {"N"}), false, false, C, 6, false},
        {"T then Y", {"T", "Y"}, false, true, "", 2, true},
        {"T then five N", plus({"T"}, five), false, false, C, 6, true},
        {"T, N, then Y", {"T", "N", "Y"}, false, true, "", 3, true},
        {"five N, T, then Y", plus(five, {"T", "Y"}), false, true, "", 7, true},
        {"five N, T, five N", plus(plus(five, {"T"}), five), false, false, C, 11, true},
        {"T, stop fails", {"T"}, true, false, "", 1, true},
        {"last query fails", plus({"N", "N", "N", "N"}, {"fail"}), false, false, C, 5, false},
        {"extra query fails", plus(five, {"fail"}), false, false, C, 6, false},
        {"other letters", {"Q", "Q", "Q", "Q", "Q"}, false, false, "", 5, false},
        {"N then other letter", plus(five, {"Q"}), false, false, "", 6, false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Clears what the road before left behind, so that the answers and counts belong to this
        // road alone.
        sim.ClearFaults();
        sim.ClearRequests();
        messages.Clear();
        ReadyAnswers(road.answers);
        if (road.stopFails) Script("1060", "1060junk");
        unsigned long took = 0;
        Run([&](CAutoAmend& d) {
            // The click returns only when the check is over, so the time covers its pauses and the
            // state can be tested at once.
            took = Elapsed([&] { d.Click(IDC_AMEND_START); });
            EXPECT_EQ(d.IsAmending(), road.starts ? 1 : 0);
            // While the calibration runs only Stop can be pressed, the reverse of Idle() in all
            // five places.
            const std::vector<bool> running{false, true, false, false, false};
            EXPECT_EQ(Enabled(d), road.starts ? running : Idle());
        });
        EXPECT_EQ(Sent("1110").size(), road.queries);
        EXPECT_EQ(Sent("1060").size(), road.stopSent ? 1u : 0u);
        EXPECT_EQ(Sent("3080").size(), road.starts ? 1u : 0u);
        EXPECT_EQ(messages.Texts(), road.message[0] ? std::vector<std::string>{road.message}
                                                    : std::vector<std::string>{});
        // The name is a char pointer, so one side is made a std::string to compare the text and
        // not the address.
        if (road.name == std::string("five N then Y")) {
            // Each of the five N is followed by a pause. Only a lower bound is checked, since a
            // busy machine may take longer.
            EXPECT_GE(took, 5 * static_cast<unsigned long>(platform::ScaledMs(READY_PAUSE_MS)));
        }
    }
}

// In Chinese the two ways to fail have different texts, which the English table above cannot tell
// apart. The first click uses up the six N, the second the five failed replies.
TEST_F(AutoAmendTest, ReadinessMessagesInChinese) {
    theApp.m_nLanguage = 1;
    ReadyAnswers(std::vector<std::string>(6, "N"));
    ReadyAnswers({"fail", "fail", "fail", "fail", "fail"});
    Run([&](CAutoAmend& d) {
        d.Click(IDC_AMEND_START);
        d.Click(IDC_AMEND_START);
    });
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"未能启动测量", "未能启动测量通讯"}));
}

// --- Test-parameter calibration ---------------------------------------------------

TEST_F(AutoAmendTest, TheRunShowsTheProgressUntilTheInstrumentIsDone) {
    // A reply is a letter and two hex digits: N for still running or Y for done, then the
    // percentage. 32 is 50, 64 is 100 and ff is 255. Each poll takes the next one.
    for (const char* reply : {"N32", "N64", "Nff", "Y64"}) Script("3081", kPercentEcho + reply);
    bool boxAfterButtons = false;
    Run([&](CAutoAmend& d) {
        d.Click(IDC_AMEND_START);
        EXPECT_EQ(d.ItemText(IDC_AMEND_STATUS), "Auto Calibration Processing...");
        // The period is only read; the ticks below are fired by hand, so the test need not wait
        // two seconds for each.
        EXPECT_EQ(d.TimerPeriod(TIMER_TEST_PARAM), 2000);
        struct Tick {
            const char* percent;
            int bar;
        };
        // The text shows the number as received, while the bar stops at 100. Reaching 100 does not
        // end the run either: as long as the letter is N, the timer goes on.
        for (const Tick& t : {Tick{"50%", 50}, Tick{"100%", 100}, Tick{"255%", 100}}) {
            ASSERT_TRUE(d.FireTimer(TIMER_TEST_PARAM));
            EXPECT_EQ(d.ItemText(IDC_PERCENT), t.percent);
            EXPECT_EQ(d.GetProgressPos(IDC_PROGRESS), t.bar);
            EXPECT_EQ(d.IsAmending(), 1);
            EXPECT_TRUE(d.HasTimer(TIMER_TEST_PARAM));
        }
        // The final box is modal, so the state behind it can only be seen from inside its handler.
        // By then the buttons must be idle again and the percentage shown. The result is kept in a
        // flag and checked after the dialog closes.
        WhenShown atBox(
            [&] { boxAfterButtons = Enabled(d) == Idle() && d.ItemText(IDC_PERCENT) == "100%"; });
        // The tick that gets the Y waits END_WAIT_MS within the handler, so the call lasts at
        // least that long.
        const unsigned long took = Elapsed([&] { d.FireTimer(TIMER_TEST_PARAM); });
        EXPECT_GE(took, static_cast<unsigned long>(platform::ScaledMs(END_WAIT_MS)));
        EXPECT_FALSE(d.HasTimer(TIMER_TEST_PARAM));
        EXPECT_EQ(d.IsAmending(), 0);
        EXPECT_EQ(d.ItemText(IDC_PERCENT), "100%");
        EXPECT_EQ(d.GetProgressPos(IDC_PROGRESS), 100);
        EXPECT_EQ(d.ItemText(IDC_AMEND_STATUS), "Callibration complete!Please start testing.");
        EXPECT_EQ(Enabled(d), Idle());
    });
    EXPECT_TRUE(boxAfterButtons);
    EXPECT_EQ(messages.Texts(),
              std::vector<std::string>{"Callibration complete!Please start testing."});
    // Every poll sends the same request ending in Y; a stop ends in N.
    EXPECT_EQ(Sent("3081"), std::vector<std::string>(4, "3081MODIfy:RPARameter:TESTparam?Y"));
}

TEST_F(AutoAmendTest, StopAndAFailedPollReturnToIdle) {
    // Scripts the poll only; the stop that follows gets the simulator's own reply.
    Script("3081", kPercentEcho + "N32");
    Run([&](CAutoAmend& d) {
        d.Click(IDC_AMEND_START);
        d.FireTimer(TIMER_TEST_PARAM);
        d.Click(IDC_AMEND_STOP);
        EXPECT_EQ(d.ItemText(IDC_PERCENT), "");
        EXPECT_EQ(d.GetProgressPos(IDC_PROGRESS), 0);
        EXPECT_EQ(d.ItemText(IDC_AMEND_STATUS), "");
        EXPECT_EQ(Enabled(d), Idle());
        EXPECT_FALSE(d.HasTimer(TIMER_TEST_PARAM));
        EXPECT_EQ(d.IsAmending(), 0);
    });
    // Poll and stop share the code 3081, so the last of these requests must be the stop, marked by
    // its final N.
    EXPECT_EQ(Sent("3081").back(), "3081MODIfy:RPARameter:TESTparam?N");
    EXPECT_TRUE(messages.Texts().empty());

    // A stop the instrument does not answer keeps the percentage.
    Script("3081", kPercentEcho + "N32");
    // The second reply meets the stop, as the single poll has taken the first. The run still ends
    // with idle buttons and no timer, but the 50% stays.
    Script("3081", "3081junk");
    Run([&](CAutoAmend& d) {
        d.Click(IDC_AMEND_START);
        d.FireTimer(TIMER_TEST_PARAM);
        d.Click(IDC_AMEND_STOP);
        EXPECT_EQ(d.ItemText(IDC_PERCENT), "50%");
        EXPECT_EQ(d.GetProgressPos(IDC_PROGRESS), 50);
        EXPECT_EQ(Enabled(d), Idle());
        EXPECT_FALSE(d.HasTimer(TIMER_TEST_PARAM));
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});

    // A failed poll: idle, an empty status, "0" and an empty bar.
    messages.Clear();
    // The same two replies as before, but here both go to polls, so it is the second tick that
    // fails.
    Script("3081", kPercentEcho + "N32");
    Script("3081", "3081junk");
    Run([&](CAutoAmend& d) {
        d.Click(IDC_AMEND_START);
        d.FireTimer(TIMER_TEST_PARAM);
        d.FireTimer(TIMER_TEST_PARAM);
        // A failed poll leaves "0" without a percent sign, where a stop that was answered empties
        // the text.
        EXPECT_EQ(d.ItemText(IDC_PERCENT), "0");
        EXPECT_EQ(d.GetProgressPos(IDC_PROGRESS), 0);
        EXPECT_EQ(d.ItemText(IDC_AMEND_STATUS), "");
        EXPECT_EQ(Enabled(d), Idle());
        EXPECT_EQ(d.IsAmending(), 0);
    });
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to connect to the device"});
}

// Escape is ignored during a run as well. The close box sends the stop before the dialog ends, and
// as no tick was fired, that stop is the only 3081 request.
TEST_F(AutoAmendTest, ClosingDuringTheRunStopsItFirst) {
    Run([&](CAutoAmend& d) {
        d.Click(IDC_AMEND_START);
        d.PressEscape();
        EXPECT_FALSE(d.IsEnded());
        d.PressCloseBox();
        EXPECT_TRUE(d.IsEnded());
    });
    EXPECT_EQ(Sent("3081"), std::vector<std::string>{"3081MODIfy:RPARameter:TESTparam?N"});
}

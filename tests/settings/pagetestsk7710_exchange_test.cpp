// The SK7710 test page against the simulated instrument: the frame it
// writes, its result messages, the read into the controls and the production
// check.
#include "pagetestfixture.h"

namespace {

using namespace pt;

// Drives the test page inside a property sheet by clicking buttons and setting box text, then
// compares what the simulator received, which messages appeared and what the controls, the view
// and theApp hold. The simulator's request log and the message log collect everything since they
// were last cleared, so tests that loop clear both before each round. Values that must be in place
// when the page opens, such as the distance unit or a test setting, are set before Run; the lambda
// then acts on the open page.
class ExchangeTest : public PageTest {
protected:
    // Sets the controls of the reference measurement.
    static void Reference(CPagetestSK7710& p) {
        // With these settings the page writes the text 110A0930:3023d0c703e80101f40, which the
        // read tests use in turn as their base reply.
        p.Click(IDC_MODE_MANUAL);
        p.Click(IDC_WAVE_1550);
        p.Click(1352);  // 1us
        p.Click(1363);  // 10 km
        p.Click(IDC_ACQ_TIME);
        p.SetItemText(IDC_ACQ_EDIT, "00:30");
        p.SetItemText(IDC_REFRACTIVE, "1.46700");
        p.Click(IDC_RES_AUTO);
        p.SetItemText(IDC_SCATTER_EDIT, "-79");
    }
    // Takes the OK path of the whole sheet, reached from the page through its parent and called
    // through the base class.
    static void Ok(CPagetestSK7710& p) {
        static_cast<platform::CPropertySheet&>(*p.GetParentSheet()).OnOK();
    }
};

TEST_F(ExchangeTest, WriteSendsTheHandshakeAndOneFrame) {
    struct {
        int unit;
        const char* acq;
        const char* refractive;
        const char* text;  // the 28 characters after the keyword
        const char* acqAfter;
        const char* range;
    } cases[] = {
        {0, "00:30", "1.46700", "110A0930:3023d0c703e80101f40", "00:30", "10 km"},
        {1, "00:00", "1.46700", "110A0930:3023d0c703e80101f40", "00:30", "30 kft"},
        {0, "02:05", "1.30008", "110A0932:051fbd8703e80101f40", "02:05", "10 km"},
    };
    for (const auto& c : cases) {
        view->m_nDistanceUnit = c.unit;
        sim.ClearRequests();
        messages.Clear();
        // A value no case expects, so the 6 checked below must come from this round's write and
        // not from the round before.
        theApp.m_TraceSlot[0].Params.byRange = 77;
        Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
            Reference(p);
            p.SetItemText(IDC_ACQ_EDIT, c.acq);
            p.SetItemText(IDC_REFRACTIVE, c.refractive);
            p.Click(IDC_WRITE);
            EXPECT_EQ(p.ItemText(IDC_ACQ_EDIT), c.acqAfter);
        });
        const auto requests = sim.Requests();
        ASSERT_EQ(requests.size(), 2u) << c.text;
        EXPECT_EQ(Sent()[0], kHandshake);
        // The four bytes are -79 as a little-endian float. Their length is passed because the
        // leading zero bytes would end a C string.
        std::string frame = kWriteKeyword + c.text + Bytes("\x00\x00\x9e\xc2", 4);
        // Zeros pad the keyword, text and float together to 5000 bytes, so the line ending brings
        // the frame to 5002.
        frame.resize(5000, '\0');
        frame += "\r\n";
        EXPECT_EQ(requests[1], frame) << c.text;
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK!"});
        EXPECT_EQ(theApp.m_TraceSlot[0].strRange, c.range);
        // The slot numbers the range by its button, counting from 1358, so 1363 gives 6, while the
        // frame carries 09 for the same range.
        EXPECT_EQ(theApp.m_TraceSlot[0].Params.byRange, 6);  // the sixth button
    }
}

// Three actions in one session must give three messages in order, so a failure is neither
// swallowed nor carried over to the next press or OK.
TEST_F(ExchangeTest, EachPressAndEachOkReportsItsOwnResult) {
    theApp.m_Socket.StopComm();
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        p.Click(IDC_WRITE);
        p.Click(IDC_WRITE);
    });
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"Failed to connect to the device",
                                                          "Failed to connect to the device"}));
    // The rest of the test needs the connection that was stopped above, so a failed reconnect ends
    // it here.
    ASSERT_TRUE(
        theApp.m_Socket.ConnectTo("127.0.0.1", Port(), SOCKET_FAMILY_INET, SOCKET_TYPE_STREAM));
    messages.Clear();
    Run(
        [&](CPagetestSK7710& p, platform::CPropertySheet&) {
            p.Click(IDC_WRITE);
            // The fault is added after the first press has succeeded, so it hits the second one;
            // the OK that follows succeeds again.
            otdrsim::FaultPlan plan;
            plan.code = "1030";
            plan.wrongEcho = true;
            sim.AddFault(plan);
            p.Click(IDC_WRITE);
            Ok(p);
        },
        platform::IDOK);
    EXPECT_EQ(messages.Texts(),
              (std::vector<std::string>{"OK!", "Failed to write system parameters!", "OK!"}));
}

TEST_F(ExchangeTest, AFieldThatDoesNotFitIsNamedOnceAndSendsNoFrame) {
    // Between these two values lie the 65536 integers from -500 to 65035, as many as four hex
    // digits can count.
    for (const char* offset : {"-501", "65036"}) {
        for (bool ok : {false, true}) {
            SCOPED_TRACE(std::string(offset) + (ok ? " OK" : " PC-->OTDR"));
            SetTest("NOISEOFFSET", offset);
            sim.ClearRequests();
            messages.Clear();
            Run(
                [&](CPagetestSK7710& p, platform::CPropertySheet&) {
                    if (ok)
                        Ok(p);
                    else
                        p.Click(IDC_WRITE);
                },
                ok ? platform::IDOK : platform::IDCANCEL);
            // The fields are checked before the handshake.
            EXPECT_EQ(Sent(), std::vector<std::string>{});
            // The count is what proves the field is named once, and it must hold before the last
            // message is examined.
            ASSERT_EQ(messages.Count(), 1u) << messages.Last();
            EXPECT_NE(messages.Last().find("NOISEOFFSET"), std::string::npos) << messages.Last();
        }
    }
}

TEST_F(ExchangeTest, ReadFillsTheControls) {
    const std::string base = "110A0930:3023d0c703e80101f40";  // 1550 nm, manual, 1us, 10 km
    // Overwrites as many characters as the field has, so the text keeps its 28 characters and
    // later fields stay in place: with(7, "1:30") turns 0:30 into 1:30 and leaves the index at
    // position 11.
    auto with = [&](size_t pos, const std::string& field) {
        std::string s = base;
        return s.replace(pos, field.size(), field);
    };
    // The first row sends the pulse code in lower case, and it must check the same button as 0A. A
    // time of 0:00 selects real time and stores 0 seconds, yet the box shows 00:30.
    struct {
        std::string reply;
        int checked;  // a button the reply checks
        int edit;     // an edit and what it shows
        const char* shown;
        int acqSeconds;  // -1: not checked
    } cases[] = {
        {ReadReply(with(2, "0a"), FloatBytes(-79.0f)), 1352, IDC_SCATTER_EDIT, "-79", -1},
        {ReadReply(with(4, "00"), FloatBytes(-78.0f)), 1358, IDC_SCATTER_EDIT, "-78", -1},
        {ReadReply(with(4, "0b"), FloatBytes(-79.0f)), 1364, IDC_REFRACTIVE, "1.46700", -1},
        {ReadReply(with(7, "1:30"), FloatBytes(-79.0f)), IDC_ACQ_TIME, IDC_ACQ_EDIT, "01:30", 90},
        {ReadReply(with(7, "0:00"), FloatBytes(-79.0f)), IDC_REAL_TIME, IDC_ACQ_EDIT, "00:30", 0},
        {ReadReply(with(27, "3"), FloatBytes(-79.0f)), IDC_RES_32CM, IDC_REFRACTIVE, "1.46700", -1},
    };
    for (const auto& c : cases) {
        sim.ClearRequests();
        messages.Clear();
        Script("1040", c.reply);
        // Neither expected result is -1, so even the 0 of real time is seen to be stored by the
        // read.
        theApp.m_nAcqSeconds = -1;
        Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
            // Differs from both scatter values in the replies, so a box left unfilled would show.
            p.SetItemText(IDC_SCATTER_EDIT, "-55");
            p.Click(IDC_READ);
            EXPECT_TRUE(Checked(p, c.checked)) << c.reply;
            EXPECT_EQ(p.ItemText(c.edit), c.shown) << c.reply;
            EXPECT_TRUE(Checked(p, IDC_UNIT_KM));
        });
        if (c.acqSeconds >= 0) {
            EXPECT_EQ(theApp.m_nAcqSeconds, c.acqSeconds);
        }
        // A read sends the settings query and then the unit query, with no handshake before them,
        // unlike a write.
        EXPECT_EQ(Sent(), (std::vector<std::string>{"1040CURRent:SAMPling:RPARameter?",
                                                    "0230SYSTem:RPARameter?"}));
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK!"});
    }
}

TEST_F(ExchangeTest, FailedReadChangesNothingAndStillAsksTheUnit) {
    // Makes the first, successful read check miles, so the later fall back to km is visible.
    sim.Update([](otdrsim::InstrumentState& s) { s.systemSettings[1] = '2'; });
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        p.Click(IDC_READ);
        ASSERT_TRUE(Checked(p, IDC_UNIT_MILE));
        // The replies that carry an index carry 1.46700, so this value survives only if nothing is
        // taken from them.
        p.SetItemText(IDC_REFRACTIVE, "1.50000");
        const int wave = p.GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550);
        const int range = p.GetCheckedRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST);
        // A reply cut short (without the index, or without the float) is no
        // reading of the layout either.
        const std::string base = "110A0930:3023d0c703e80101f40";
        // The second reply stops after 11 characters, just before the index; the third has the
        // full text but no float.
        for (const std::string& reply :
             {std::string("junk"), ReadReply(base.substr(0, 11)), ReadReply(base)}) {
            SCOPED_TRACE(reply);
            messages.Clear();
            sim.ClearRequests();
            Script("1040", reply);
            // An unreadable unit reply checks km, although the wave, range and index keep their
            // values after the failed settings read.
            Script("0230", "junk");
            p.Click(IDC_READ);
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"Failed to read system parameters!"});
            EXPECT_EQ(p.GetCheckedRadioButton(IDC_WAVE_1310, IDC_WAVE_1550), wave);
            EXPECT_EQ(p.GetCheckedRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST), range);
            EXPECT_EQ(p.ItemText(IDC_REFRACTIVE), "1.50000");
            EXPECT_TRUE(Checked(p, IDC_UNIT_KM));
            EXPECT_EQ(Sent(), (std::vector<std::string>{"1040CURRent:SAMPling:RPARameter?",
                                                        "0230SYSTem:RPARameter?"}));
        }
    });
}

// The scatter box holds whole numbers: a coefficient with a fraction, shown
// cut, would go back cut on the next OK, so it fails the read as a float
// that is no number within an int does. Nothing of the reply is shown, and
// PC-->OTDR and OK then refuse until the user reads again or changes a value.
TEST_F(ExchangeTest, AScatterCoefficientTheBoxCannotHoldFailsTheRead) {
    const std::string base = "110A0930:3023d0c703e80101f40";  // 1550 nm, manual, 1us, 10 km
    // Three values have a fraction. The others are not finite or, like 3e9, are whole but above
    // the largest 32-bit int, 2147483647.
    const float floats[] = {-78.6f,
                            -81.5f,
                            -50.25f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            3e9f};
    for (const float f : floats) {
        SCOPED_TRACE(f);
        Run([&](CPagetestSK7710& p, platform::CPropertySheet& sheet) {
            // The reply names 1550 nm, so 1310 still being checked shows that the valid fields
            // before the bad float were not applied either. The box texts are saved after this
            // click, as the state to compare with.
            p.Click(IDC_WAVE_1310);
            const std::string scatter = p.ItemText(IDC_SCATTER_EDIT);
            const std::string index = p.ItemText(IDC_REFRACTIVE);
            messages.Clear();
            Script("1040", ReadReply(base, FloatBytes(f)));
            p.Click(IDC_READ);
            EXPECT_EQ(messages.Texts(),
                      std::vector<std::string>{"Failed to read system parameters!"});
            EXPECT_EQ(p.ItemText(IDC_SCATTER_EDIT), scatter);
            EXPECT_EQ(p.ItemText(IDC_REFRACTIVE), index);
            EXPECT_TRUE(Checked(p, IDC_WAVE_1310));
            // Both routes are tried on the same open page, so the refused write must not clear the
            // failed state: the OK after it has to be refused too.
            for (const bool ok : {false, true}) {
                sim.ClearRequests();
                messages.Clear();
                if (ok)
                    Ok(p);
                else
                    p.Click(IDC_WRITE);
                EXPECT_EQ(Sent(), std::vector<std::string>{});
                EXPECT_EQ(messages.Texts(),
                          std::vector<std::string>{
                              "The last read of the device's settings failed. Read them again "
                              "(OTDR-->PC) or change a value before sending."});
            }
            // A refused OK leaves the sheet open, so the user can still read again or change a
            // value.
            EXPECT_FALSE(sheet.IsEnded());
        });
    }
}

// The second character of the system settings selects the unit, here 1 for kft. Reading checks the
// button, and leaving the page is allowed, but the view keeps 0 until OK stores 1.
TEST_F(ExchangeTest, TheInstrumentUnitReachesTheViewOnOkOnly) {
    sim.Update([](otdrsim::InstrumentState& s) { s.systemSettings[1] = '1'; });
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        p.Click(IDC_READ);
        EXPECT_TRUE(Checked(p, IDC_UNIT_KFEET));
        EXPECT_TRUE(p.OnKillActive());
    });
    EXPECT_EQ(view->m_nDistanceUnit, 0);
    Run(
        [&](CPagetestSK7710& p, platform::CPropertySheet&) {
            p.Click(IDC_READ);
            Ok(p);
        },
        platform::IDOK);
    EXPECT_EQ(view->m_nDistanceUnit, 1);
}

// The handshake goes first, as for a write, and the three flags are the digits 111 after the
// question mark. The success message is OK without the exclamation mark that reads and writes use.
TEST_F(ExchangeTest, ProductionCheckSendsItsThreeFlags) {
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) { p.OnSendCheckCommand(); });
    EXPECT_EQ(Sent(), (std::vector<std::string>{kHandshake, "1170CURRent:SAMPling:SPROduct?111"}));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK"});
}

}  // namespace

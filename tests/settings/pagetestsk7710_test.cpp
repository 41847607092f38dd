// The SK7710 test page: opening from [TEST], the field checks, the steps and
// modes, the range captions by unit, and storing on leaving and on OK.
#include "pagetestfixture.h"

namespace {

using namespace pt;

TEST_F(PageTest, FirstOpeningWithTheDefaultConfiguration) {
    SetTest("DISTANCERANGE", "40KM");
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        EXPECT_TRUE(Checked(p, IDC_WAVE_1550));
        EXPECT_TRUE(Checked(p, IDC_MODE_MANUAL));
        // In manual mode each pulse and range button can be pressed. Both loops count from the
        // first id to the last, so they rely on the ids of a group following one another without a
        // gap.
        for (int id = IDC_PULSE_FIRST; id <= IDC_PULSE_LAST; ++id) EXPECT_TRUE(p.IsItemEnabled(id));
        for (int id = IDC_RANGE_FIRST; id <= IDC_RANGE_LAST; ++id) EXPECT_TRUE(p.IsItemEnabled(id));
        EXPECT_TRUE(Checked(p, 1349));  // "100NS" is the 100ns button
        EXPECT_EQ(p.ItemText(1349), "100ns");
        // "40KM" is no range of this page: none is chosen for the user.
        EXPECT_EQ(p.GetCheckedRadioButton(IDC_RANGE_FIRST, IDC_RANGE_LAST), 0);
        EXPECT_EQ(p.ItemText(1358), "Dead Zone");
        EXPECT_TRUE(Checked(p, IDC_ACQ_TIME));  // 00:00:30 is a timed measurement
        // The box shows minutes and seconds only: the stored 00:00:30 loses its hours here, and OK
        // puts them back, as when 01:30 is stored as 00:01:30.
        EXPECT_EQ(p.ItemText(IDC_ACQ_EDIT), "00:30");
        EXPECT_TRUE(p.IsItemEnabled(IDC_ACQ_EDIT));
        EXPECT_EQ(p.ItemText(IDC_SCATTER_EDIT), "-79");
        EXPECT_TRUE(Checked(p, IDC_RES_AUTO));
        EXPECT_TRUE(p.IsItemVisible(IDC_RES_10M));
        EXPECT_EQ(p.ItemText(IDC_REFRACTIVE), "1.46700");
        EXPECT_EQ(p.ItemText(IDC_INDEX_HINT), "Index:1.30000--1.70000");
        for (int id :
             {IDC_WAVE_1490, IDC_UNIT_KM, IDC_SMOOTH_EDIT, IDC_CHECK_SEND, IDC_UNUSED_EDIT})
            EXPECT_FALSE(p.IsItemVisible(id)) << id;
        EXPECT_TRUE(Checked(p, IDC_UNIT_KM));
    });
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(PageTest, RefractiveChecksStoreAtOnce) {
    // A refused text becomes 1.70000 where its leading number lies above the range (1.8, 2e0) and
    // 1.30000 in the other refused rows, among them 1.5e0, whose value would lie inside the range.
    // An accepted text stays as typed: 1.7 is stored as 1.7, not padded to five decimals.
    struct {
        const char* typed;
        const char* shown;
        bool message;
    } cases[] = {{"1.8", "1.70000", true},   {"abc", "1.30000", true}, {"1", "1.30000", true},
                 {"1.2", "1.30000", true},   {"1.7", "1.7", false},    {"1.45", "1.45", false},
                 {"1.5e0", "1.30000", true}, {"1,5", "1.30000", true}, {"2e0", "1.70000", true}};
    SetTest("WAVELENGTH", "1310");
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        for (const auto& c : cases) {
            messages.Clear();
            Leave(p, IDC_REFRACTIVE, c.typed);
            EXPECT_EQ(p.ItemText(IDC_REFRACTIVE), c.shown) << c.typed;
            EXPECT_EQ(Test("REFRACTIVEINDEX1310"), c.shown) << c.typed;
            EXPECT_EQ(messages.Count(), c.message ? 1u : 0u) << c.typed;
            if (c.message) {
                EXPECT_EQ(messages.Last(), "Invalid value! Range:1.30--1.70");
            }
        }
        p.Click(IDC_WAVE_1550);
        p.Click(IDC_INDEX_DEFAULT);
        EXPECT_EQ(p.ItemText(IDC_REFRACTIVE), "1.46700");
        // The last row left 1.70000 under this key. Finding 1.46600 here after the change to 1550
        // nm and the default button shows that both wavelengths are reset, not only the one on
        // show.
        EXPECT_EQ(Test("REFRACTIVEINDEX1310"), "1.46600");
        EXPECT_EQ(Test("REFRACTIVEINDEX1550"), "1.46700");
    });
}

TEST_F(PageTest, ScatterLeftGoesToTheThresholdSettingsOnly) {
    // Read before the page runs and compared after it, so that a changed limit in the file would
    // show. The typed -60 goes to theApp.m_LimitParam instead, as a number and as a text with one
    // decimal.
    const std::string limitBefore = Limit("SCATTERCOEFF");
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        Leave(p, IDC_SCATTER_EDIT, "-60");
        EXPECT_EQ(theApp.m_LimitParam.strScatterCoeff, "-60.0");
        EXPECT_EQ(theApp.m_LimitParam.dScatterCoeff, -60.0);
        EXPECT_EQ(messages.Count(), 0u);
    });
    EXPECT_EQ(Limit("SCATTERCOEFF"), limitBefore);
}

TEST_F(PageTest, StepsAndModes) {
    // Each row sets the box, turns the spin by one and expects the result. The rows mark the
    // limits, -99 to -50 for the scatter coefficient and 00:05 to 03:00 for the time, where a
    // further step changes nothing. A step carries between minutes and seconds, so 01:00 less one
    // is 00:59, and an empty time box stays empty.
    struct {
        int spin;
        int edit;
        const char* from;
        int delta;
        const char* to;
    } steps[] = {
        {IDC_SCATTER_SPIN, IDC_SCATTER_EDIT, "-50", +1, "-50"},
        {IDC_SCATTER_SPIN, IDC_SCATTER_EDIT, "-99", -1, "-99"},
        {IDC_SCATTER_SPIN, IDC_SCATTER_EDIT, "-79", +1, "-78"},
        {IDC_ACQ_SPIN, IDC_ACQ_EDIT, "02:59", +1, "03:00"},
        {IDC_ACQ_SPIN, IDC_ACQ_EDIT, "03:00", +1, "03:00"},
        {IDC_ACQ_SPIN, IDC_ACQ_EDIT, "00:05", -1, "00:05"},
        {IDC_ACQ_SPIN, IDC_ACQ_EDIT, "01:00", -1, "00:59"},
        {IDC_ACQ_SPIN, IDC_ACQ_EDIT, "", +1, ""},
    };
    SetTest("REALTIME", "ACQTIME");
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        for (const auto& s : steps) {
            p.SetItemText(s.edit, s.from);
            p.Spin(s.spin, s.delta);
            EXPECT_EQ(p.ItemText(s.edit), s.to) << s.from << " " << s.delta;
        }
        // Auto takes both groups away from the user; going back to manual must give back every
        // button, or a range or pulse could no longer be chosen.
        p.Click(IDC_MODE_AUTO);
        for (int id = IDC_RANGE_FIRST; id <= IDC_RANGE_LAST; ++id)
            EXPECT_FALSE(p.IsItemEnabled(id));
        for (int id = IDC_PULSE_FIRST; id <= IDC_PULSE_LAST; ++id)
            EXPECT_FALSE(p.IsItemEnabled(id));
        p.Click(IDC_MODE_MANUAL);
        for (int id = IDC_RANGE_FIRST; id <= IDC_RANGE_LAST; ++id) EXPECT_TRUE(p.IsItemEnabled(id));
        for (int id = IDC_PULSE_FIRST; id <= IDC_PULSE_LAST; ++id) EXPECT_TRUE(p.IsItemEnabled(id));
        p.Click(IDC_REAL_TIME);
        EXPECT_FALSE(p.IsItemEnabled(IDC_ACQ_EDIT));
        // 00:00 is below the 00:05 at which the steps stop. Choosing the timed measurement again
        // enables the box and replaces this text by 00:30 rather than keeping a time of zero.
        p.SetItemText(IDC_ACQ_EDIT, "00:00");
        p.Click(IDC_ACQ_TIME);
        EXPECT_TRUE(p.IsItemEnabled(IDC_ACQ_EDIT));
        EXPECT_EQ(p.ItemText(IDC_ACQ_EDIT), "00:30");
    });
}

TEST_F(PageTest, RangeCaptionsFollowTheViewUnitAndOkStoresTheKmName) {
    const std::vector<std::string> kft{"Dead Zone", "330 ft",  "1 kft",   "3 kft",   "10 kft",
                                       "30 kft",    "100 kft", "160 kft", "260 kft", "525 kft"};
    const std::vector<std::string> mi{"Dead Zone", "109 yard", "328 yard", "0.62 mi", "1.86 mi",
                                      "6 mi",      "19 mi",    "31 mi",    "50 mi",   "100 mi"};
    for (int unit : {1, 2}) {
        view->m_nDistanceUnit = unit;
        Run([&](CPagetestSK7710& p, platform::CPropertySheet& sheet) {
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(p.ItemText(IDC_RANGE_FIRST + k), (unit == 1 ? kft : mi)[k]);
            p.Click(IDC_MODE_MANUAL);
            // The ids count from 1358, the dead zone: 1362 is index 4, shown as 10 kft, and 1366
            // is index 8, shown as 50 mi. The km names of the same indices, 3 km and 80 km, are
            // what must be stored, so the stored value does not depend on the unit on show.
            p.Click(unit == 1 ? 1362 : 1366);
            sheet.OnOK();
            EXPECT_EQ(Test("DISTANCERANGE"), unit == 1 ? "3 km" : "80 km");
        });
    }
}

// The hidden 1490 nm is no choice the user sees: stored, it checks none of
// the group and opens with the default index.
TEST_F(PageTest, HiddenWavelengthOpensWithNoneCheckedAndTheDefaultIndex) {
    SetTest("WAVELENGTH", "1490");
    Run([&](CPagetestSK7710& p, platform::CPropertySheet&) {
        EXPECT_FALSE(Checked(p, IDC_WAVE_1490));
        EXPECT_FALSE(Checked(p, IDC_WAVE_1310));
        EXPECT_FALSE(Checked(p, IDC_WAVE_1550));
        EXPECT_EQ(p.ItemText(IDC_REFRACTIVE), "1.46600");
    });
}

TEST_F(PageTest, OkStoresTheSectionAndThenWrites) {
    SetTest("RESOLUTION", "5m");
    Run(
        [&](CPagetestSK7710& p, platform::CPropertySheet&) {
            EXPECT_TRUE(Checked(p, IDC_RES_5M));
            p.Click(IDC_ACQ_TIME);
            // The box is not left before OK, so OK itself has to take the time from it.
            p.SetItemText(IDC_ACQ_EDIT, "01:30");
            static_cast<platform::CPropertySheet&>(*p.GetParentSheet()).OnOK();
        },
        platform::IDOK);
    EXPECT_EQ(Test("ACQTIME"), "00:01:30");
    EXPECT_EQ(Test("RESOLUTION"), "5m");
    EXPECT_EQ(Test("DATATYPESELECT"), "DBValue");
    // What the page showed but the user did not choose stays unstored: the
    // measuring mode the stored time already gave, the default scatter
    // coefficient, the hidden production checks.
    for (const char* key :
         {"REALTIME", "SCATTERCOEFF", "SIGNALDETECT", "REFLECTFLAG", "ADJUSTFLOAT"})
        EXPECT_EQ(Test(key), "<none>") << key;
    EXPECT_EQ(theApp.m_nAcqSeconds, 90);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], kHandshake);
    EXPECT_EQ(sent[1].substr(0, kWriteKeyword.size()), kWriteKeyword);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK!"});
}

// A stored scatter coefficient outside the range, or with a fraction the
// whole-number box cannot hold, is shown as stored: leaving its box keeps
// it, OK refuses it by its key, sends nothing and stores nothing; a step
// brings it to a whole number within the range, and OK then sends the step.
TEST_F(PageTest, ScatterStoredOutsideTheRangeIsRefusedOnOkUntilTheUserStepsIt) {
    struct Case {
        const char* stored;
        bool up;
        const char* stepped;
        const char* bytes;  // the stepped value as the frame's float
    };
    // A step goes to the next whole number in its direction, -79.5 up to -79 and down to -80, and
    // a value outside the range lands on its nearer limit, -120 on -99. The bytes are a four-byte
    // IEEE float with the low byte first: -99 is 0xC2C60000, hence 00 00 c6 c2.
    const Case cases[] = {{"-120", true, "-99", "\x00\x00\xc6\xc2"},
                          {"-79.5", true, "-79", "\x00\x00\x9e\xc2"},
                          {"-79.5", false, "-80", "\x00\x00\xa0\xc2"},
                          {"-50.5", true, "-50", "\x00\x00\x48\xc2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.up ? " up" : " down"));
        SetTest("SCATTERCOEFF", c.stored);
        messages.Clear();
        const std::string limitBefore = Limit("SCATTERCOEFF");
        const double thresholdBefore = theApp.m_LimitParam.dScatterCoeff;
        Run(
            [&](CPagetestSK7710& p, platform::CPropertySheet& sheet) {
                EXPECT_EQ(p.ItemText(IDC_SCATTER_EDIT), c.stored);
                // The focus leaves with nothing typed. A rounding or a threshold update here would
                // change a value the user did not touch.
                p.KillFocus(IDC_SCATTER_EDIT);
                EXPECT_EQ(p.ItemText(IDC_SCATTER_EDIT), c.stored);
                EXPECT_EQ(theApp.m_LimitParam.dScatterCoeff, thresholdBefore);
                // Emptied so that what is found after the refused OK, and later the last request,
                // comes from the two presses of OK below.
                sim.ClearRequests();
                sheet.OnOK();
                EXPECT_FALSE(sheet.IsEnded());
                EXPECT_EQ(p.ItemText(IDC_SCATTER_EDIT), c.stored);
                EXPECT_EQ(messages.Texts(),
                          std::vector<std::string>{"The value of SCATTERCOEFF cannot be sent to "
                                                   "the device. Please check it."});
                EXPECT_TRUE(Sent().empty());
                EXPECT_EQ(Test("SCATTERCOEFF"), c.stored);

                p.PressSpinArrow(IDC_SCATTER_SPIN, c.up);
                EXPECT_EQ(p.ItemText(IDC_SCATTER_EDIT), c.stepped);
                // Drops the refusal, so that the single OK! expected after the run can only come
                // from the second press.
                messages.Clear();
                sheet.OnOK();
                EXPECT_TRUE(sheet.IsEnded());
            },
            platform::IDOK);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"OK!"});
        EXPECT_EQ(Test("SCATTERCOEFF"), c.stepped);
        EXPECT_EQ(Limit("SCATTERCOEFF"), limitBefore);
        ASSERT_FALSE(sim.Requests().empty());
        const std::string frame = sim.Requests().back();
        // The float stands at bytes 28 to 31 after the keyword, so the frame needs at least 32
        // bytes there. Bytes gets an explicit length because the expected values start with zero
        // bytes, at which a plain C string would end.
        ASSERT_GE(frame.size(), kWriteKeyword.size() + 32);
        EXPECT_EQ(frame.substr(kWriteKeyword.size() + 28, 4), Bytes(c.bytes, 4));
    }
}

}  // namespace

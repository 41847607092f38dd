// The remote measurement's parameter exchange with the simulated instrument:
// the [TEST] settings written in both code forms, the offsets in both
// directions, and the parameters read back into the trace, the form and the
// report header.
#include "measurefixture.h"
#include "platform/core/text.h"

using namespace mt;

namespace {

using MeasureParams = MeasureTest;
using MeasureParamsSk = MeasureSkTest;

// The text of the one-character 1030 request sent last.
std::string PlainArgument(const std::vector<std::string>& sent) {
    // With no request sent, back() on the empty vector would be undefined; the marker makes the
    // comparison fail with a readable text instead.
    if (sent.empty()) return "<none>";
    const std::string& r = sent.back();
    // The argument runs from the end of the keyword to the first NUL. Without a NUL, npos less the
    // keyword's length still exceeds what is left, so substr returns the rest of the request. A
    // request shorter than the keyword makes substr throw.
    return r.substr(kWriteKeyword.size(), r.find('\0') - kWriteKeyword.size());
}

// The writer runs first on untouched settings and then on three sets. Settings stay in place from
// one pass to the next, so every case sets all the keys it varies.
TEST_F(MeasureParams, OneCharacterFormFromTheSettings) {
    // The built-in [TEST] section as the program writes it at start-up.
    ASSERT_EQ(view->WriteSamplingParameters(), 1);
    // Read in pieces: 11440 holds one-character codes, 0:30 is the time, 23d0c is 146700 in hex
    // and so an index of 1.467, and 03e8 is 1000, which agrees with the field count below.
    EXPECT_EQ(PlainArgument(SentTo("1030")), "114400:3023d0c703e80101f4");
    EXPECT_EQ(theApp.m_nAcqSeconds, 30);
    EXPECT_EQ(theApp.m_nSamplingFields, 1000);
    EXPECT_TRUE(messages.Calls().empty());

    struct Case {
        int packages;
        // The range code is the fourth character of the argument: 200 km gives 6 with one package
        // and 7 with four, and "blind" gives 8.
        const char* range;
        // Sent as five hex digits: 1.00002 becomes 100002, or 186a2. Both 1.2 and the empty text
        // end as 146600, or 23ca8.
        const char* index1310;
        // An empty time is not refused: in the first case it goes out as 1:05, which is 65
        // seconds. A given time loses its hours, so "00:02:15" goes out as 2:15.
        const char* acq;
        std::string argument;
        int seconds;
    };
    // 200 km is code 7 only on the newer family (4 packages); an index is
    // the nearest whole number of index x 100,000; out of bounds is 1.466.
    const Case cases[] = {
        {1, "200KM", "1.00002", "", "104601:05186a2703e80101f4", 65},
        {4, "200KM", "1.2", "00:02:15", "104702:1523ca8703e80101f4", 135},
        {4, "blind", "", "00:00:30", "104800:3023ca8703e80101f4", 30},
    };
    SetTest("WAVELENGTH", "1310");
    for (const Case& c : cases) {
        SetPackages(c.packages);
        SetTest("DISTANCERANGE", c.range);
        SetTest("REFRACTIVEINDEX1310", c.index1310);
        SetTest("ACQTIME", c.acq);
        // Drops the requests of earlier passes, so that the counts for 1160 and 0020 below cover
        // this write alone.
        sim.ClearRequests();
        ASSERT_EQ(view->WriteSamplingParameters(), 1) << c.range;
        EXPECT_EQ(PlainArgument(SentTo("1030")), c.argument) << c.range;
        EXPECT_EQ(theApp.m_nAcqSeconds, c.seconds) << c.range;
        EXPECT_EQ(Slot().Params.bNewFormat, c.packages == 4 ? 1 : 0);
        // The newer family's offsets follow the parameters; no exit command.
        EXPECT_EQ(SentTo("1160").size(), c.packages == 4 ? 1u : 0u);
        EXPECT_TRUE(SentTo("0020").empty());
    }
    // Replacing an index that is out of bounds is silent: the second and third cases send 1.466
    // without a message.
    EXPECT_TRUE(messages.Calls().empty());
}

// This form has its own writer, and its request carries binary data behind the text. PlainArgument
// would stop at the first NUL, so the text and the bytes are compared separately here.
TEST_F(MeasureParamsSk, TwoCharacterFormGoesOutAsOneFrameWithTheScatterCoefficient) {
    SetTest("WAVELENGTH", "1490");
    SetTest("MODE", "AUTO");
    SetTest("PULSEWIDTH", "100ns");
    SetTest("DISTANCERANGE", "1 km");
    SetTest("ACQTIME", "");
    SetTest("SCATTERCOEFF", "");
    SetTest("SMOOTHING", "HIGH");
    ASSERT_EQ(view->WriteSamplingParametersSK7710(), 1);
    const std::vector<std::string> sent = SentTo("1030");
    ASSERT_EQ(sent.size(), 1u);
    const std::string& frame = sent[0];
    // A short frame has to end the test here, because the substr calls below throw when they start
    // past the end.
    ASSERT_GE(frame.size(), 5000u);
    EXPECT_EQ(frame.size(), 5002u);  // the frame and its CR LF
    // 1490 nm has no index key: 0, which no bound replaces for 1490.
    const std::string text =
        kWriteKeyword + "0206053" + "0:30" + "00000" + "7" + "03e8" + "01" + "01f4";
    // The block of codes before the time is seven characters long, against five in the
    // one-character form ("11440"). From the time on, both forms have the same layout up to 01f4.
    EXPECT_EQ(frame.substr(0, text.size()), text);
    // The empty SCATTERCOEFF setting goes out as a little-endian float: -79 is C29E0000, sent low
    // byte first. The length 4 must be given because the literal begins with a NUL and would
    // otherwise make an empty string.
    EXPECT_EQ(frame.substr(text.size(), 4), std::string("\x00\x00\x9E\xC2", 4));  // -79
    EXPECT_EQ(theApp.m_nAcqSeconds, 30);
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(MeasureParams, FailuresAndSettingsThatDoNotFitTheirField) {
    // A failure at this request ends the write before the parameters go out, so it is reported as
    // a lost connection and no 1030 follows.
    Fail("0010");
    EXPECT_EQ(view->WriteSamplingParameters(), 0);
    EXPECT_EQ(messages.Last(), "Failed to connect to the device");
    EXPECT_TRUE(SentTo("1030").empty());

    messages.Clear();
    // The full list is compared: a failed 1030 gives this one message, whereas a refused setting
    // below gives two.
    Fail("1030");
    EXPECT_EQ(view->WriteSamplingParameters(), 0);
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to write system parameters!"});

    messages.Clear();
    Fail("3030");
    EXPECT_EQ(view->WriteSamplingParameters(), 0);
    EXPECT_EQ(messages.Last(), "Failed to connect to the device");

    struct Case {
        const char* key;
        const char* value;
        const char* field;  // refused by name; null: sent
    };
    // The noise offset limits fit four hex digits holding the value plus 500: -500 becomes 0 and
    // 65035 becomes 65535, while -501 and 65036 fall outside. For the smoothing count, 15 is the
    // most that one hex digit holds. "manual" is refused where "MANUAL" passes, so letter case
    // counts.
    const Case cases[] = {
        {"NOISEOFFSET", "-501", "NOISEOFFSET"},     {"NOISEOFFSET", "65036", "NOISEOFFSET"},
        {"NOISEOFFSET", "65035", nullptr},          {"NOISEOFFSET", "-500", nullptr},
        {"SMOOTHINGTIMES", "16", "SMOOTHINGTIMES"}, {"SMOOTHINGTIMES", "15", nullptr},
        {"ACQTIME", "00:12:00", "ACQTIME"},         {"ACQTIME", "soon", "ACQTIME"},
        {"PULSEWIDTH", "7NS", "PULSEWIDTH"},        {"MODE", "manual", "MODE"},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty file; otherwise the refused value of the case before
        // would still be there and cause a refusal of its own.
        TempProgramFolder::WriteFile(folder.IniPath(), "");
        SetTest(c.key, c.value);
        // Valid values go to the other settings and the tested key is left alone, so that a
        // refusal comes from that key. The first pair spells out its type because the braced ones
        // give the compiler nothing to deduce it from.
        for (auto [k, v] : {std::pair{"PULSEWIDTH", "100NS"},
                            {"DISTANCERANGE", "40KM"},
                            {"MODE", "MANUAL"},
                            {"WAVELENGTH", "1550"},
                            {"SMOOTHING", "OFF"},
                            {"DATATYPESELECT", "DBValue"},
                            {"ZEROEXCHMODE", "Auto"}})
            if (std::string(k) != c.key) SetTest(k, v);
        sim.ClearRequests();
        messages.Clear();
        // 77 matches no time in the cases, so an overwritten value would show.
        const int acqBefore = theApp.m_nAcqSeconds = 77;
        const int result = view->WriteSamplingParameters();
        if (c.field) {
            EXPECT_EQ(result, 0) << c.key << c.value;
            // This must be an ASSERT because both entries are indexed below. The message naming
            // the field comes first, the general failure second.
            ASSERT_EQ(messages.Count(), 2u) << c.key << c.value;
            EXPECT_EQ(messages.Texts()[0], platform::Format(kRefused.c_str(), c.field));
            EXPECT_EQ(messages.Texts()[1], "Failed to write system parameters!");
            EXPECT_TRUE(SentTo("1030").empty()) << c.key << c.value;
            // A refused time must not reach m_nAcqSeconds. For the other keys the value after a
            // refusal is left unchecked.
            if (std::string(c.key) == "ACQTIME") {
                EXPECT_EQ(theApp.m_nAcqSeconds, acqBefore);
            }
        } else {
            EXPECT_EQ(result, 1) << c.key << c.value;
            EXPECT_EQ(SentTo("1030").size(), 1u) << c.key << c.value;
        }
    }
}

TEST_F(MeasureParamsSk, TwoCharacterAcquisitionTimeMustBeMinutesAndSeconds) {
    SetTest("PULSEWIDTH", "100ns");
    SetTest("DISTANCERANGE", "1 km");
    // Each time breaks one rule: 12 minutes do not fit the single minute digit of the frame, "0"
    // lacks its second digit, and 60 is past the last second of a minute.
    for (const char* acq : {"00:12:30", "00:0:30", "00:01:60"}) {
        SetTest("ACQTIME", acq);
        sim.ClearRequests();
        messages.Clear();
        EXPECT_EQ(view->WriteSamplingParametersSK7710(), 0) << acq;
        EXPECT_EQ(messages.Texts()[0], platform::Format(kRefused.c_str(), "ACQTIME")) << acq;
        EXPECT_TRUE(SentTo("1030").empty()) << acq;
    }
    // A valid time passes straight after the refusals, so they leave nothing behind that blocks
    // the writer: 2 x 60 + 15 = 135.
    SetTest("ACQTIME", "00:02:15");
    EXPECT_EQ(view->WriteSamplingParametersSK7710(), 1);
    EXPECT_EQ(theApp.m_nAcqSeconds, 135);
}

TEST_F(MeasureParams, DistanceOffsetWrittenFromTheTrace) {
    struct Case {
        const char* model;
        int nRange;
        float offset;
        float sent;
    };
    // An offset of 0 is replaced by a default that depends on the range and the model: at range -1
    // it is 25 without a model but 150 for the two named ones. The last case shows that an offset
    // other than 0 is sent unchanged.
    const Case cases[] = {{"", 20000, 0.0f, 1000.0f},
                          {"", -1, 0.0f, 25.0f},
                          {"SK7710", -1, 0.0f, 150.0f},
                          {"RM5400", -1, 0.0f, 150.0f},
                          {"", 20000, 12.5f, 12.5f}};
    for (const Case& c : cases) {
        Slot().strModel = c.model;
        Slot().Params.nRange = c.nRange;
        Slot().fDistanceOffset = c.offset;
        Slot().bDistanceOffsetOn = 1;
        Slot().bLossOffsetOn = 0;
        Slot().fLossOffset = 0.25f;
        sim.ClearRequests();
        view->WriteDistanceOffsetFromTrace();
        const std::vector<std::string> sent = SentTo("1160");
        ASSERT_EQ(sent.size(), 1u);
        const size_t n = std::string("1160CURRent:SAMPling:WDIStoffset?").size();
        // The distance flag comes first and the loss flag second. They differ here, so a swap
        // would show.
        EXPECT_EQ(sent[0].substr(n, 2), "10");
        // Two four-byte floats follow the two flag characters, hence the positions n + 2 and n +
        // 6.
        EXPECT_EQ(FloatAt(sent[0], n + 2), c.sent) << c.model << c.nRange;
        EXPECT_EQ(FloatAt(sent[0], n + 6), 0.25f);
        // The value sent is also stored in the trace, including a default that took the place of
        // 0.
        EXPECT_EQ(Slot().fDistanceOffset, c.sent);
    }
    EXPECT_TRUE(messages.Calls().empty());
}

TEST_F(MeasureParams, DistanceOffsetReadIntoTheTrace) {
    struct Case {
        char distanceOn, lossOn;
        int distance, loss;
    };
    // With the distance flag off the loss flag is taken as off too: '0' and '1' give 0 and 0.
    for (const Case& c : {Case{'1', '1', 1, 1}, Case{'0', '1', 0, 0}, Case{'1', '0', 1, 0}}) {
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.displayExcurs = c.distanceOn;
            s.displayMin = c.lossOn;
            s.excursValue = 123.5f;
            s.totalLossValue = -0.75f;
        });
        // 7 is neither flag value, so a flag that the read leaves alone would show, whether 0 or 1
        // is expected.
        Slot().bDistanceOffsetOn = Slot().bLossOffsetOn = 7;
        view->ReadDistanceOffsetIntoTrace();
        EXPECT_EQ(Slot().bDistanceOffsetOn, c.distance);
        EXPECT_EQ(Slot().bLossOffsetOn, c.loss);
        // Both values are taken over even in the pass where the flags are off.
        EXPECT_EQ(Slot().fDistanceOffset, 123.5f);
        EXPECT_EQ(Slot().fLossOffset, -0.75f);
    }
    // A failed read changes nothing.
    Fail("1150");
    Slot().fDistanceOffset = 9.0f;
    view->ReadDistanceOffsetIntoTrace();
    EXPECT_EQ(Slot().fDistanceOffset, 9.0f);
    // The 1 is what the last case of the loop left behind.
    EXPECT_EQ(Slot().bDistanceOffsetOn, 1);
}

TEST_F(MeasureParams, OneCharacterParametersIntoTraceFormAndReportHeader) {
    struct Case {
        const char* code;
        int byRange;
        int nRange;
        const char* unit;
        const char* text;
    };
    // The stored code is the instrument's code plus 1, with 9 going to 0: 5 gives 6 and 0 gives 1.
    // nRange counts tenths of a metre, so 20000 is 2 km.
    const Case cases[] = {{"9", 0, 3000, "m", "300 m"},
                          {"5", 6, 800000, "km", "80 km"},
                          {"0", 1, 20000, "m", "2 km"},
                          {"3", 4, 200000, "km", "20 km"}};
    for (const Case& c : cases) {
        sim.Update([&](otdrsim::InstrumentState& s) { s.sampling.distanceRange = c.code; });
        ASSERT_EQ(view->ReadSamplingParameters(), 1);
        EXPECT_EQ(Slot().Params.byRange, c.byRange) << c.code;
        EXPECT_EQ(Slot().Params.nRange, c.nRange) << c.code;
        // The axis unit follows the range and not its text: 2 km is still drawn in metres, 20 km
        // in kilometres. The unit string includes its leading space.
        EXPECT_EQ(view->m_gdiScreen.GetXUnit(), std::string(" ") + c.unit) << c.code;
        EXPECT_EQ(view->m_gdiReport.GetXUnit(), std::string(" ") + c.unit) << c.code;
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), c.text);
        EXPECT_EQ(view->m_dlgReportHead.m_strRange, c.text);
        EXPECT_EQ(Slot().strRange, c.text);
    }
    // The loop changed the range alone, so these are the simulator's initial wavelength and pulse
    // width, read in the same exchange.
    EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "1310nm");
    EXPECT_EQ(view->m_dlgReportHead.m_strWavelength, "1310nm");
    EXPECT_EQ(Slot().strPulseWidth, "50ns");  // code 3
    EXPECT_EQ(view->m_dlgReportHead.m_strPulseWidth, "50ns");
    EXPECT_EQ(Slot().Params.byPulseWidth, 3);

    sim.Update([](otdrsim::InstrumentState& s) { s.sampling.distanceRange = "8"; });
    const char* deadZone[] = {"Dead Zone", "盲区", "Мертвый"};
    for (int lang = 0; lang < 3; ++lang) {
        theApp.m_nLanguage = lang;
        ASSERT_EQ(view->ReadSamplingParameters(), 1);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), deadZone[lang]);
        // The dead zone has the same nRange as the 300 m range. The two differ in the stored code,
        // here 8 + 1 = 9 and there 0.
        EXPECT_EQ(Slot().Params.nRange, 3000);
        EXPECT_EQ(Slot().Params.byRange, 9);
    }
}

TEST_F(MeasureParams, IndexOutsideTheBoundsOfAnOlderFamilyTrace) {
    Slot().Params.bNewFormat = 0;
    struct Case {
        const char* wavelength;
        const char* index;
        int at;
        double value;
        const char* text;
    };
    // The index arrives as hex of index x 100,000. 23cf2 is 146674 and is kept as 1.46674; 3d090
    // is 250000 and becomes 1.466 at wavelength code 0 but 1.467 at code 1.
    const Case cases[] = {{"0", "3d090", 0, 1.466, "1.46600"},  // 2.5
                          {"1", "3d090", 1, 1.467, "1.46700"},
                          {"1", "23cf2", 1, 1.46674, "1.46674"}};
    for (const Case& c : cases) {
        sim.Update([&](otdrsim::InstrumentState& s) {
            s.sampling.wavelength = c.wavelength;
            s.sampling.refractiveIndex = c.index;
        });
        ASSERT_EQ(view->ReadSamplingParameters(), 1);
        EXPECT_NEAR(Slot().Params.dRefractiveIndex[c.at], c.value, 1e-9);
        EXPECT_NEAR(Slot().fRefractiveIndex, c.value, 1e-6);
        EXPECT_EQ(view->ItemText(IDC_WAVE_REFRACTIVE), c.text);
        EXPECT_EQ(view->m_dlgReportHead.m_strRefractiveIndex, c.text);
        EXPECT_EQ(Slot().strRefractiveIndex, c.text);
    }
}

TEST_F(MeasureParamsSk, TwoCharacterParametersAndCodesOutsideTheTables) {
    sim.Update([](otdrsim::InstrumentState& s) {
        s.sampling.distanceRange = "0f";
        s.sampling.pulseWidth = "0e";
        s.sampling.wavelength = "2";
    });
    ASSERT_EQ(view->ReadSamplingParameters(), 1);
    // In this form the code is two hex digits and is stored as it is, 0f as 15, without the 1 that
    // the one-character form adds.
    EXPECT_EQ(Slot().Params.byRange, 15);
    EXPECT_EQ(Slot().Params.nRange, 800000);
    EXPECT_EQ(view->m_gdiScreen.GetXUnit(), " km");
    EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "80 km");
    EXPECT_EQ(view->ItemText(IDC_WAVE_PULSEWIDTH), "10us");
    EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "1490nm");
    EXPECT_EQ(Slot().Params.byWavelength, 2);

    // This has to be a copy: a reference would follow the slot and hide any change made by the
    // reads below.
    const TraceSlot before = Slot();
    // The first two pairs fail on the range, 16 being past the table and zz no hex number; the
    // third fails on the pulse width.
    for (auto [range, pulse] : {std::pair{"16", "03"}, {"zz", "03"}, {"05", "14"}}) {
        // The init captures are needed because a lambda could not capture structured bindings by
        // name before C++20.
        sim.Update([range = range, pulse = pulse](otdrsim::InstrumentState& s) {
            s.sampling.distanceRange = range;
            s.sampling.pulseWidth = pulse;
            // The wavelength code is a good one, yet the trace and the form keep 1490 nm: one bad
            // code rejects the whole answer before anything is stored.
            s.sampling.wavelength = "0";
        });
        EXPECT_EQ(view->ReadSamplingParameters(), 0) << range << pulse;
        EXPECT_EQ(Slot().Params.byRange, before.Params.byRange);
        EXPECT_EQ(Slot().Params.byWavelength, 2);
        EXPECT_EQ(Slot().strRange, before.strRange);
        EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "80 km");
        EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "1490nm");
    }
    Fail("1040");
    EXPECT_EQ(view->ReadSamplingParameters(), 0);
    EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "80 km");
}

// The parameters are read in the connected instrument's form, whatever the
// model of the trace in the slot.
TEST_F(MeasureParamsSk, AnSK7710IsReadInItsFormUnderATraceWithoutModel) {
    Slot().strModel = "";
    sim.Update([](otdrsim::InstrumentState& s) {
        // These are the codes of the two-character test above and must give the same texts,
        // although the slot's empty model does not point to that form.
        s.sampling.distanceRange = "0f";
        s.sampling.pulseWidth = "0e";
    });
    ASSERT_EQ(view->ReadSamplingParameters(), 1);
    EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "80 km");
    EXPECT_EQ(view->ItemText(IDC_WAVE_PULSEWIDTH), "10us");
    EXPECT_EQ(Slot().Params.nRange, 800000);
}

TEST_F(MeasureParams, APlainInstrumentIsReadInItsFormUnderAnSK7710Trace) {
    Slot().strModel = "SK7710";
    sim.Update([](otdrsim::InstrumentState& s) {
        // One-character codes under a trace of the other model: 3 must still read as 20 km, as it
        // does in the one-character test above.
        s.sampling.distanceRange = "3";
        s.sampling.pulseWidth = "9";
        s.sampling.wavelength = "1";
    });
    ASSERT_EQ(view->ReadSamplingParameters(), 1);
    EXPECT_EQ(view->ItemText(IDC_WAVE_RANGE), "20 km");
    EXPECT_EQ(view->ItemText(IDC_WAVE_PULSEWIDTH), "5us");
    EXPECT_EQ(view->ItemText(IDC_WAVE_WAVELENGTH), "1550nm");
    EXPECT_EQ(Slot().Params.nRange, 200000);
}

}  // namespace

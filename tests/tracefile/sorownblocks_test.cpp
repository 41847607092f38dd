// The family's own blocks: OTDRUsrParams, RM6KEX, RM6KDT (and "qevtad") with
// its mixed-endian fields and optional tail, and RM5KDT at its fixed offsets.
#include <gtest/gtest.h>

#include <cmath>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "sorfixtures.h"

namespace {

class SorOwnBlockTest : public SorTest {
protected:
    // Puts bytes in the image as the reader would have them, the block at 0.
    void Image(const std::vector<uint8_t>& bytes) { g_SorReadBuffer = bytes; }
    int Size() const { return static_cast<int>(g_SorReadBuffer.size()); }
    // What block readers called on their own have said, in English.
    std::vector<std::string> SaidTexts() const { return EnglishTexts(sor.Said()); }
};

Rm6Spec TwoEventRm6() {
    Rm6Spec r;
    r.texts = {"CH", "file", "Corp",  "Ann",  "Cable-9", "15x",
               "t7", "Here", "There", "O->E", "comment", "t12"};
    Rm6EventSpec a;
    a.type = 1;
    a.start = 100;
    a.values[0] = 0.5f;
    a.values[1] = -40.25f;
    a.values[2] = 0.2f;
    a.values[3] = 1.5f;
    a.values[4] = 0.75f;
    a.end = 110;
    Rm6EventSpec b = a;
    b.type = 3;
    b.start = 900;
    b.end = 950;
    r.events = {a, b};
    return r;
}

}  // namespace

TEST_F(SorOwnBlockTest, RM6KDTMixedEndianFieldsEventsAndTail) {
    Rm6Spec r = TwoEventRm6();
    r.texts[2] = std::string(300, 'x');  // a length of 0x012C: halves 01 2C 00 00
    Slot().Info.nDirection = 1;
    const auto block = RM6KDTBlock(r);
    EXPECT_EQ(block[6 + 8], 0x01);
    EXPECT_EQ(block[6 + 9], 0x2C);
    Image(block);
    ASSERT_EQ(sor.ReadRM6KDTBlock(0, Size()), 1);
    EXPECT_EQ(sor.Said().size(), 0u);
    const TraceSlot& s = Slot();
    EXPECT_EQ(s.Info.strLanguage, "CH");
    EXPECT_EQ(s.Info.strCorporation, std::string(300, 'x'));
    EXPECT_EQ(s.Info.strOperator, "Ann");
    EXPECT_EQ(s.Info.strCableId, "Cable-9");
    EXPECT_EQ(s.Info.nFiberNumber, 15);
    EXPECT_EQ(s.Info.strOriginLocation, "Here");
    EXPECT_EQ(s.Info.strTerminalLocation, "There");
    EXPECT_EQ(s.Info.nDirection, 0);
    EXPECT_EQ(s.Info.strComment, "comment");
    EXPECT_EQ(s.Params.byWavelength, 1);
    EXPECT_EQ(s.Params.byPulseWidth, 3);
    EXPECT_EQ(s.Params.byRange, 4);
    EXPECT_EQ(s.nPointCount, 1234);  // big-endian 00 00 04 D2
    EXPECT_EQ(s.Params.nSampleStep, 2);
    EXPECT_DOUBLE_EQ(s.Params.dRefractiveIndex[1], 1.4681);
    ASSERT_EQ(s.nEventCount, 2);
    EXPECT_EQ(s.Events[1].byType, 3);
    EXPECT_EQ(s.Events[1].wPoint, 900);
    EXPECT_EQ(s.Events[1].wEndPoint, 950);
    EXPECT_FLOAT_EQ(s.Events[0].fSpliceLoss, 0.5f);
    EXPECT_FLOAT_EQ(s.Events[0].fReflectance, -40.25f);
    EXPECT_FLOAT_EQ(s.Events[0].fSlope, 0.2f);
    EXPECT_FLOAT_EQ(s.Events[0].fSection, 1.5f);
    EXPECT_FLOAT_EQ(s.Events[0].fTotalLoss, 0.75f);
    EXPECT_FLOAT_EQ(s.Params.fDistanceFactor, 1.1f);
    EXPECT_EQ(s.Params.nFiberStart, 9);

    // The alias, without a tail: the events end at the block's size and the
    // distance factor and fibre start keep their values.
    r.id = "qevtad";
    r.tail = false;
    r.texts[9] = "OE";
    Slot().Params.fDistanceFactor = 0.9f;
    Slot().Params.nFiberStart = 77;
    Slot().Info.nDirection = 1;
    Image(RM6KDTBlock(r));
    ASSERT_EQ(sor.ReadRM6KDTBlock(0, Size()), 1);
    EXPECT_FLOAT_EQ(Slot().Params.fDistanceFactor, 0.9f);
    EXPECT_EQ(Slot().Params.nFiberStart, 77);
    EXPECT_EQ(Slot().Info.nDirection, 1);  // "OE" is not one of its texts
}

TEST_F(SorOwnBlockTest, RM6KDTDistanceFactorSpanAndEmptyTexts) {
    const std::pair<float, float> factors[] = {{0.69f, 1.0f},        {1.31f, 1.0f}, {0.7f, 0.7f},
                                               {0.79f, 0.79f},       {1.3f, 1.3f},  {0.8f, 0.8f},
                                               {std::nanf(""), 1.0f}};
    for (const auto& [in, out] : factors) {
        Rm6Spec r;
        r.factor = in;
        Slot().Info.strComment = "old";
        Image(RM6KDTBlock(r));
        ASSERT_EQ(sor.ReadRM6KDTBlock(0, Size()), 1);
        EXPECT_FLOAT_EQ(Slot().Params.fDistanceFactor, out) << in;
        EXPECT_EQ(Slot().Info.strComment, "");  // a text of length 0
    }
    // Not its ID: 0 without a message.
    Image(RM6KEXBlock(0, 0, 0, 0));
    EXPECT_EQ(sor.ReadRM6KDTBlock(0, Size()), 0);
    EXPECT_EQ(sor.Said().size(), 0u);
}

TEST_F(SorOwnBlockTest, RM6KDTInAFileSetsModelFamilyAndDistances) {
    Slot().strModel = "";
    Rm6Spec r = TwoEventRm6();
    r.factor = 1.2f;
    SorSpec s;
    s.events = {{"1F9999", 10000}, {"2E9999", 50000}};
    auto blocks = StandardBlocks(s);
    blocks.insert(blocks.begin() + 1, {"RM6KDT", RM6KDTBlock(r)});
    ASSERT_EQ(ReadSor(Save("r6.sor", BuildSor(blocks))), 1);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(Slot().strModel, "RM6100");
    EXPECT_EQ(Slot().Params.bNewFormat, 1);
    // The standard blocks have the last word on counts and the wavelength ...
    EXPECT_EQ(Slot().nPointCount, 100);
    EXPECT_EQ(Slot().Params.byWavelength, 0);
    // ... while the own block's event values and distance factor stay.
    EXPECT_EQ(Slot().Events[1].wPoint, 900);
    EXPECT_FLOAT_EQ(Slot().Events[0].fSection, 1.5f);
    EXPECT_NEAR(Slot().Events[0].dDistance, 10000 * 2.99792458458 * 1.2f / 1.4675 / 100, 1e-6);
    EXPECT_EQ(Slot().Info.strCorporation, "Corp");
}

TEST_F(SorOwnBlockTest, UsrParamsOffsetsFlagsAndEvents) {
    struct Case {
        uint16_t flag;
        int before, after;
    };
    const Case cases[] = {{1, 0, 1}, {2, 1, 0}, {0, 1, 1}, {3, 0, 0}};
    for (const auto& c : cases) {
        UsrSpec u;
        u.distanceFlag = c.flag;
        u.lossFlag = c.flag;
        u.distanceOffset = -15;
        u.lossOffset = 1234;
        u.model = "SK7710";
        u.step = 3;
        u.range = -1;
        u.corporation = "\xB9\xAB\xCB\xBE";  // "公司" in code page 936
        u.direction = "EO";
        u.events = {{1, 4, 70000, 20, -500}};
        Slot().bDistanceOffsetOn = c.before;
        Slot().bLossOffsetOn = c.before;
        Image(UsrParamsBlock(u));
        ASSERT_EQ(sor.ReadUsrParamsBlock(0, Size(), sor.m_Blocks.UsrParams), 1);
        const TraceSlot& s = Slot();
        EXPECT_EQ(s.bDistanceOffsetOn, c.after) << c.flag;
        EXPECT_EQ(s.bLossOffsetOn, c.after) << c.flag;
        EXPECT_FLOAT_EQ(s.fDistanceOffset, -1.5f);
        EXPECT_FLOAT_EQ(s.fLossOffset, 1.234f);
        EXPECT_EQ(s.strModel, "SK7710");
        EXPECT_EQ(s.Params.nSampleStep, 3);
        EXPECT_EQ(s.Params.nRange, -1);
        EXPECT_EQ(s.Params.nFiberStart, 5);
        EXPECT_EQ(s.Info.strCorporation, "公司");
        EXPECT_EQ(s.Info.nDirection, 1);
        EXPECT_EQ(s.Events[0].wPoint, 70000 - 65536);  // low 16 bits
        EXPECT_EQ(s.Events[0].wEndPoint, 20);
        EXPECT_FLOAT_EQ(s.Events[0].fTotalLoss, -0.5f);
        EXPECT_EQ(s.Events[0].byType, 0);  // the types stay in the record
        EXPECT_EQ(sor.m_Blocks.UsrParams.Events[0].wTypes, 0x0401);
        EXPECT_EQ(sor.m_Blocks.UsrParams.nSamplingRateHz, 25000000);
        EXPECT_EQ(sor.m_Blocks.UsrParams.wCarried6, 6);
    }
    // The distance factor a save puts first in the reserved bytes is the
    // trace's where it lies within 0.7-1.3, the instrument's span; zeros (as
    // the instruments write) and any other value leave the factor an earlier
    // block gave.
    const std::pair<float, float> factors[] = {
        {1.05f, 1.05f}, {0.95f, 0.95f}, {0.7f, 0.7f},  {0.79f, 0.79f},        {1.3f, 1.3f},
        {0.0f, 1.1f},   {0.69f, 1.1f},  {1.31f, 1.1f}, {std::nanf(""), 1.1f}, {-1.05f, 1.1f}};
    for (const auto& [in, out] : factors) {
        UsrSpec u;
        u.factor = in;
        Slot().Params.fDistanceFactor = 1.1f;
        Image(UsrParamsBlock(u));
        ASSERT_EQ(sor.ReadUsrParamsBlock(0, Size(), sor.m_Blocks.UsrParams), 1) << in;
        EXPECT_FLOAT_EQ(Slot().Params.fDistanceFactor, out) << in;
    }
    // A block that runs past its size: the message, the values read kept.
    Image(UsrParamsBlock(UsrSpec()));
    EXPECT_EQ(sor.ReadUsrParamsBlock(0, Size() - 1, sor.m_Blocks.UsrParams), 0);
    EXPECT_EQ(SaidTexts(), std::vector<std::string>{kCannotOpen});
    EXPECT_EQ(Slot().strModel, "RM6100");
    // Not its ID: 0 without a message.
    EXPECT_EQ(sor.ReadUsrParamsBlock(1, Size(), sor.m_Blocks.UsrParams), 0);
    EXPECT_EQ(sor.Said().size(), 1u);
}

TEST_F(SorOwnBlockTest, RM6KEXOffsets) {
    Image(RM6KEXBlock(1, 0, 12.5f, -0.25f));
    ASSERT_EQ(Size(), 1017);
    ASSERT_EQ(sor.ReadRM6KEXBlock(0, 1017), 1);
    EXPECT_EQ(Slot().bDistanceOffsetOn, 1);
    EXPECT_EQ(Slot().bLossOffsetOn, 0);
    EXPECT_FLOAT_EQ(Slot().fDistanceOffset, 12.5f);
    EXPECT_FLOAT_EQ(Slot().fLossOffset, -0.25f);
    EXPECT_EQ(sor.ReadRM6KEXBlock(0, 1016), 0);
    EXPECT_EQ(sor.Said().size(), 1u);
    // In a file it names the model.
    auto blocks = StandardBlocks(SorSpec());
    blocks.push_back({"RM6KEX", RM6KEXBlock(0, 1, 1.0f, 2.0f)});
    ASSERT_EQ(ReadSor(Save("ex.sor", BuildSor(blocks))), 1);
    EXPECT_EQ(Slot().strModel, "RM6100");
    EXPECT_EQ(Slot().bLossOffsetOn, 1);
}

TEST_F(SorOwnBlockTest, RM5KDTIndexCharactersEventsAndSamples) {
    struct Case {
        char pulse, range;
        float km;
        int pulseIndex, rangeIndex;
    };
    const Case cases[] = {{'B', '2', 43.0f, 11, 4},
                          {'7', '2', 44.0f, 7, 2},
                          {'A', '9', 3.0f, 10, 0},
                          {'#', 'z', 160.0f, '#', 6}};
    for (const auto& c : cases) {
        Rm5Spec r;
        r.pulse = c.pulse;
        r.range = c.range;
        r.rangeKm = c.km;
        Rm5EventSpec e;
        e.fields[0] = "3";
        e.fields[1] = "1234.5";
        e.fields[2] = "0.25";
        e.fields[3] = "-45.5x";
        e.fields[4] = "0.2";
        e.fields[5] = "1e1";
        e.fields[6] = "  2.5";
        e.fields[7] = "1";
        e.start = 70001;
        e.end = 300;
        e.type = 3;
        e.loaded = 2;
        e.splice = 0.75f;
        r.events = {e};
        std::vector<uint8_t> image(110, 0);
        const auto layout = RM5KDTLayout(r);
        image.insert(image.end(), layout.begin(), layout.end());
        Image(image);
        ASSERT_EQ(sor.ReadRM5KDTBlock("x.sor", 0, 0), 1);
        const TraceSlot& s = Slot();
        EXPECT_EQ(s.Params.byWavelength, 1);
        EXPECT_EQ(s.Params.byPulseWidth, c.pulseIndex) << c.pulse;
        EXPECT_EQ(s.Params.byRange, c.rangeIndex) << c.km;
        EXPECT_EQ(s.Params.nSampleStep, 4);
        EXPECT_EQ(s.Params.nFiberStart, 12);
        EXPECT_FLOAT_EQ(s.fRefractiveIndex, 1.4685f);
        EXPECT_FLOAT_EQ(s.fSamplingRate, 50.0f);
        ASSERT_EQ(s.nEventCount, 1);
        const TraceEvent& ev = s.Events[0];
        EXPECT_EQ(ev.nIndex, 3);
        EXPECT_DOUBLE_EQ(ev.dDistance, 1234.5);
        EXPECT_FLOAT_EQ(ev.fSpliceLoss, 0.75f);  // the data record's value wins
        EXPECT_FLOAT_EQ(ev.fReflectance, -45.5f);
        EXPECT_FLOAT_EQ(ev.fSlope, 0.2f);
        EXPECT_FLOAT_EQ(ev.fSection, 10.0f);
        EXPECT_FLOAT_EQ(ev.fTotalLoss, 2.5f);
        EXPECT_EQ(ev.byType, 3);
        EXPECT_EQ(ev.byOrigType, 2);
        EXPECT_EQ(ev.wPoint, 70001 - 65536);
        EXPECT_EQ(ev.wEndPoint, 300);
        EXPECT_DOUBLE_EQ(Row()[0], 0.0);
        EXPECT_DOUBLE_EQ(Row()[1], 10.0);
    }
}

TEST_F(SorOwnBlockTest, RM5KDTInAFileIsReadAtOffset110) {
    Slot().strModel = "RM6100";
    Slot().Params.bNewFormat = 1;
    Rm5Spec r;
    r.wavelength = '0';
    SorSpec spec;
    spec.withKeyEvents = false;
    const auto bytes = FileWithRM5KDT(spec, r);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(&bytes[103])), "RM5KDT");
    ASSERT_EQ(ReadSor(Save("r5.sor", bytes)), 1);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(Slot().strModel, "RM5100");
    EXPECT_EQ(Slot().Params.bNewFormat, 0);
    EXPECT_EQ(Slot().Params.byPulseWidth, 7);  // FxdParams' 1000 ns has the last word
    EXPECT_EQ(Slot().Params.byRange, 4);
    EXPECT_EQ(Slot().Params.nFiberStart, 12);
}

// A sample step is saved in 16 bits: an older family's file with a larger one
// (no trace of at most 65,535 points has such a step) is refused with the
// failure message rather than shown and saved as another; the largest the
// save can carry is shown, and saving the save gives its bytes again.
TEST_F(SorOwnBlockTest, RM5KDTStepBeyondWhatASaveCarriesIsRefused) {
    for (int32_t step : {65536, 263157, 65535}) {
        SCOPED_TRACE(step);
        SetUp();
        messages.Clear();
        Rm5Spec r;
        r.step = step;
        const std::string path = Save("r5.sor", FileWithRM5KDT(SorSpec(), r));
        if (step > 65535) {
            EXPECT_EQ(ReadSor(path), 0);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kCannotOpen + " " + path});
            continue;
        }
        ASSERT_EQ(ReadSor(path), 1);
        ASSERT_EQ(sor.WriteSorFile(folder.Path("first.sor")), 1);
        ASSERT_EQ(ReadSor(folder.Path("first.sor")), 1);
        EXPECT_EQ(Slot().Params.nSampleStep, 65535);
        ASSERT_EQ(sor.WriteSorFile(folder.Path("second.sor")), 1);
        EXPECT_TRUE(Load(folder.Path("second.sor")) == Load(folder.Path("first.sor")));
    }
}

// Saving a captured screen as a 16-bit BMP file, sending a picture file to
// the instrument (button 1147) and printing one (button 1027), each through
// its dialog's handler.
#include <QProcess>
#include <QTemporaryDir>

#include "platform/print/printsettings.h"
#include "screenfixture.h"

namespace {

using platform::CDialog;

// Header fields of a written BMP file.
void ExpectHeader(const std::string& f, int width, int height) {
    // 54 bytes are the 14-byte file header and the 40-byte info header, so the reads below stay
    // inside the string. A failure leaves this helper only; the calling test goes on.
    ASSERT_GE(f.size(), 54u);
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(Le32At(f, 2), f.size());
    EXPECT_EQ(Le32At(f, 10), 54u);
    EXPECT_EQ(Le32At(f, 14), 40u);
    EXPECT_EQ(Le32At(f, 18), static_cast<uint32_t>(width));
    // A positive height means that rows are stored bottom first, which the callers' pixel offsets
    // rely on.
    EXPECT_EQ(Le32At(f, 22), static_cast<uint32_t>(height));
    EXPECT_EQ(Le16At(f, 26), 1);
    EXPECT_EQ(Le16At(f, 28), 16);
    // Compression 0 with 16 bits per pixel means five bits for each colour and an unused top bit,
    // not RGB565.
    EXPECT_EQ(Le32At(f, 30), 0u);
}

TEST_F(ScreenTest, SaveWritesEachCaptureAs16BitRowsBottomFirst) {
    struct Case {
        int width, height;
        size_t fileBytes;
    };
    // The sizes are the header plus two bytes a pixel: 54 + 614400 = 614454 and 54 + 153600 =
    // 153654. Both row lengths are multiples of four, so there is no padding.
    for (const Case& c : {Case{640, 480, 614454}, Case{320, 240, 153654}}) {
        SCOPED_TRACE(c.width);
        // Red and white as the first pixels received.
        SetScreen(Picture565(c.width, c.height, {0xF800, 0xFFFF}));
        const std::string path = folder.Path("screen" + std::to_string(c.width) + ".bmp");
        // The old file is longer than either result, so a save that overwrote it without cutting
        // it would show in the size.
        TempProgramFolder::WriteFile(path, std::string(700000, 'x'));  // replaced
        FileChooser chooser;
        chooser.Answer(path);
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) { d.Click(CScreenPrinting::IDC_SAVE); });
        ASSERT_EQ(chooser.Calls().size(), 1u);
        const platform::FileDialogCall& call = chooser.Calls()[0];
        EXPECT_FALSE(call.open);
        EXPECT_EQ(call.defExt, "*.bmp");
        EXPECT_EQ(call.filter, "*.bmp|*.bmp||");
        EXPECT_EQ(call.flags, 0x1006u);
        // The dialog passes the folder without its closing slash, hence the one added for the
        // comparison.
        EXPECT_EQ(call.initialDir + "/", folder.Dir());
        const std::string f = ReadAll(path);
        ASSERT_EQ(f.size(), c.fileBytes);
        ExpectHeader(f, c.width, c.height);
        // 640 x 480: the first pixel is at the top left, so in the last row
        // of the file; 320 x 240: at the bottom right, the first file row.
        const size_t row = static_cast<size_t>(c.width) * 2;
        if (c.width == 640) {
            // Red 31 moves from bit 11 to bit 10: 0xF800 becomes 31 << 10 = 0x7C00. White loses a
            // green bit and becomes 0x7FFF.
            EXPECT_EQ(Le16At(f, 54 + row * 479), 0x7C00);
            EXPECT_EQ(Le16At(f, 54 + row * 479 + 2), 0x7FFF);
        } else {
            EXPECT_EQ(Le16At(f, 54 + 2 * 319), 0x7C00);
            // The turned picture runs from right to left, so the second pixel received lies two
            // bytes before the first.
            EXPECT_EQ(Le16At(f, 54 + 2 * 318), 0x7FFF);
        }
    }
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ScreenTest, Sk7730SaveAndNamesWithoutExtensionOrFolder) {
    SetScreen(otdrsim::ScreenPattern(480, 272, 4));
    const std::string bad = folder.Path("missing/folder/x.bmp");
    FileChooser chooser;
    // The answers are used in order: the first save gets a name without extension and must end up
    // in shot.bmp, the second gets a folder that does not exist.
    chooser.Answer(folder.Path("shot")).Answer(bad);
    CScreenPrintingSK7730 dlg;
    Run<CScreenPrintingSK7730>(dlg, [&](CScreenPrintingSK7730& d) {
        d.Click(CScreenPrintingSK7730::IDC_CAPTURE);
        d.Click(CScreenPrintingSK7730::IDC_SAVE);
        d.Click(CScreenPrintingSK7730::IDC_SAVE);
    });
    const std::string f = ReadAll(folder.Path("shot.bmp"));
    // 480 x 272 x 2 + 54 = 261174: the four-byte pixels of the capture are written as two-byte
    // ones.
    ASSERT_EQ(f.size(), 261174u);
    ExpectHeader(f, 480, 272);
    // Pattern pixel (0, 0), the top left, lies in the last row of the file.
    const uint16_t first = Le16At(f, 54 + 960 * 271);
    EXPECT_EQ(first, 0);
    // (479, 271), the bottom right, comes first: red 31, green 63 -> 31, blue 14.
    EXPECT_EQ(Le16At(f, 54 + 2 * 479), (31 << 10) | (31 << 5) | 14);
    // The list holds the failed save alone, so the save to shot.bmp went through without a
    // message.
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Failed to save the file: " + bad});
}

// A 320 x 240 picture file of 16 bits saved by the dialog itself.
class UploadTest : public ScreenTest {
protected:
    // The dialog captures on opening and the click saves that capture, so the file has the form
    // the upload accepts. The simulator keeps the 320 x 240 screen afterwards; a test that needs
    // another one has to set it after this call.
    std::string SavedScreen() {
        SetScreen(Picture565(320, 240, {0xF800}));
        const std::string path = folder.Path("saved.bmp");
        FileChooser chooser;
        chooser.Answer(path);
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) { d.Click(CScreenPrinting::IDC_SAVE); });
        return path;
    }
};

TEST_F(UploadTest, SavedFileGoesOutAs150FramesThenShows) {
    const std::string path = SavedScreen();
    const std::string file = ReadAll(path);
    ASSERT_EQ(file.size(), 153654u);
    // A 640 x 480 capture puts the dialog in mode 1, so the 0 expected after the upload can only
    // have been set by the handler.
    SetScreen(Picture565(640, 480));
    FileChooser chooser;
    chooser.Answer(path);
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        ASSERT_EQ(d.m_nCaptureMode, 1);
        sim.ClearRequests();
        // The button is hidden, so a click does nothing; its handler sends.
        d.Click(CScreenPrinting::IDC_OPEN_TRANSMIT);
        EXPECT_TRUE(chooser.Calls().empty());
        d.OnOpenAndTransmit();
        EXPECT_EQ(d.m_nCaptureMode, 0);
        const QImage shown = PictureOf(d.m_stcPicture);
        ASSERT_EQ(shown.size(), QSize(320, 240));
        // The mask drops the alpha byte and the low three bits of each colour, because a five-bit
        // 31 read from the file may be widened to 255 as well as to 248.
        EXPECT_EQ(shown.pixel(319, 239) & 0xF8F8F8, Rgb(248, 0, 0) & 0xF8F8F8);
    });
    EXPECT_TRUE(chooser.Calls().at(0).open);
    const std::vector<std::string> frames = UploadFrames();
    ASSERT_EQ(frames.size(), 150u);
    std::string pixels;
    for (size_t i = 0; i < frames.size(); ++i) {
        // A frame is 28 bytes, a four-digit hexadecimal number, 1024 pixel bytes, 3944 zeros and
        // the line end: 28 + 4 + 1024 + 3944 + 2 = 5002.
        ASSERT_EQ(frames[i].size(), 5002u);
        EXPECT_EQ(frames[i].substr(28, 4), theApp.m_Util.IntToStrA(static_cast<int>(i), 16, 4));
        pixels += frames[i].substr(32, 1024);
        EXPECT_EQ(frames[i].substr(1056, 3944), std::string(3944, '\0')) << i;
        EXPECT_EQ(frames[i].substr(5000), "\r\n");
    }
    // 150 x 1024 = 153600 bytes, all that follows the header. They go out in file order, without
    // turning or converting.
    EXPECT_EQ(pixels, file.substr(54));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(UploadTest, RefusedFilesSendNothing) {
    // A 16-bit file of the given header and zero pixels.
    auto file16 = [](int32_t width, int32_t height, uint32_t fileSize) {
        // fileSize goes into the header as given and need not match the bytes built, which lets a
        // case announce a wrong size.
        std::vector<uint8_t> h;
        bmptest::Put16(h, 0x4D42);
        bmptest::Put32(h, fileSize);
        bmptest::Put32(h, 0);
        bmptest::Put32(h, 54);
        bmptest::Put32(h, 40);
        bmptest::Put32(h, static_cast<uint32_t>(width));
        bmptest::Put32(h, static_cast<uint32_t>(height));
        bmptest::Put16(h, 1);
        bmptest::Put16(h, 16);
        // The fields above fill 30 bytes; the other 24 of the header, compression among them, stay
        // zero.
        h.resize(54, 0);
        // A top-down file has a negative height in its header, but the amount of pixel data needs
        // the positive number of rows.
        const int32_t rows = height < 0 ? -height : height;
        return std::string(h.begin(), h.end()) +
               std::string(static_cast<size_t>(width) * 2 * rows, '\0');
    };
    bmptest::BmpSpec spec24;
    spec24.width = 320, spec24.height = 240, spec24.bits = 24;
    const std::vector<uint8_t> bmp24 = bmptest::MakeBmp(spec24);
    const std::string notAvailable = "The bitmap your choose is not available.";
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Two kinds of refusal: bitmaps of the wrong form get one message, files that cannot be read
    // as a bitmap the other. The bare letters BM belong to the second kind, so the signature alone
    // is not enough.
    const Case cases[] = {
        {"640 x 480", file16(640, 480, 614454), notAvailable},
        {"top-down", file16(320, -240, 153654), notAvailable},
        {"24 bits", std::string(bmp24.begin(), bmp24.end()), notAvailable},
        {"header size of 151 packets", file16(320, 240, 151 * 1024), notAvailable},
        {"text", "just some text in a file", "Your choice is not bitmap."},
        {"shorter than a header", "BM", "Your choice is not bitmap."},
    };
    // 320 x 240 x 3 + 54 = 230454 confirms that the builder made a full 24-bit file. The index is
    // fixed, so a case inserted earlier in the table has to move it.
    ASSERT_EQ(cases[2].bytes.size(), 230454u);
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        const platform::CBitmap before = d.m_stcPicture.GetBitmap();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const std::string path = folder.Path("x.bmp");
            TempProgramFolder::WriteFile(path, c.bytes);
            FileChooser chooser;
            chooser.Answer(path);
            messages.Clear();
            sim.ClearRequests();
            d.OnOpenAndTransmit();
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
            EXPECT_TRUE(UploadFrames().empty());
            EXPECT_TRUE(d.m_stcPicture.GetBitmap() == before);
        }
    });
}

TEST_F(UploadTest, TruncatedFileSendsZerosForWhatIsMissing) {
    std::string f = ReadAll(SavedScreen());
    // The header still announces 320 x 240 pixels and 153654 bytes, so the file passes the checks
    // although just 1000 pixel bytes remain.
    f.resize(54 + 1000);
    const std::string path = folder.Path("short.bmp");
    TempProgramFolder::WriteFile(path, f);
    // This dialog does not capture on opening, so no earlier picture can hide that the upload
    // shows none.
    CScreenPrintingSK7730 dlg;
    Run<CScreenPrintingSK7730>(dlg, [&](CScreenPrintingSK7730& d) {
        FileChooser chooser;
        chooser.Answer(path);
        sim.ClearRequests();
        d.OnOpenAndTransmit();
        // The truncated file is no readable bitmap to show.
        EXPECT_TRUE(d.m_stcPicture.GetBitmap().IsNull());
    });
    const std::vector<std::string> frames = UploadFrames();
    ASSERT_EQ(frames.size(), 150u);
    EXPECT_EQ(frames[0].substr(32, 1000), f.substr(54, 1000));
    // The first frame has 1000 bytes from the file and 1024 - 1000 = 24 zeros; the frames after it
    // carry zeros up to the full 150.
    EXPECT_EQ(frames[0].substr(1032, 24), std::string(24, '\0'));
    EXPECT_EQ(frames[149].substr(32, 1024), std::string(1024, '\0'));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(UploadTest, RefusedFrameStopsTheUploadAndKeepsThePicture) {
    const std::string path = SavedScreen();
    otdrsim::FaultPlan plan;
    plan.code = "1021";
    plan.wrongEcho = true;
    // The fault is added after SavedScreen, so the file to send is made without it.
    sim.AddFault(plan);
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        const platform::CBitmap before = d.m_stcPicture.GetBitmap();
        FileChooser chooser;
        chooser.Answer(path);
        messages.Clear();
        sim.ClearRequests();
        d.OnOpenAndTransmit();
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Write the failure of the view data"});
        // One frame means that the wrong echo ends the upload at once, with neither a repeat nor a
        // next frame.
        EXPECT_EQ(UploadFrames().size(), 1u);
        EXPECT_TRUE(d.m_stcPicture.GetBitmap() == before);
    });
}

}  // namespace

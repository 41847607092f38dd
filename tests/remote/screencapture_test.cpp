// Capturing the instrument's screen in dialogs 133 and 210: packet requests,
// the pictures' orientation and colours, the start pictures, the refusals
// and failures that leave the earlier picture, and the texts.
#include "screenfixture.h"

namespace {

using platform::CDialog;

// The count is hexadecimal: 0x96 is 150 packets, and 150 x 1024 bytes are the 153600 bytes of 320
// x 240 pixels at two bytes each. Packet numbers start at 0, so the last one asked is 149, written
// 0095.
TEST_F(ScreenTest, Count96Gives320x240TurnedPictureFromRequests0000To0095) {
    // The first four pixels are red, green, blue and white in RGB565. Different neighbours make a
    // mirrored row or swapped channels show up.
    SetScreen(Picture565(320, 240, {0xF800, 0x07E0, 0x001F, 0xFFFF}));
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        const std::vector<std::string> numbers = PacketRequests();
        // The assertion leaves the lambda when the list has the wrong length, so front(), back()
        // and index 10 are not used on a list too short for them. The check after Run still
        // executes.
        ASSERT_EQ(numbers.size(), 150u);
        EXPECT_EQ(numbers.front(), "0000");
        // Index 10 tells lowercase hexadecimal from decimal, which would read 0010 here.
        EXPECT_EQ(numbers[10], "000a");
        EXPECT_EQ(numbers.back(), "0095");
        EXPECT_EQ(d.m_nCaptureMode, 0);
        const QImage img = PictureOf(d.m_stcPicture);
        ASSERT_EQ(img.size(), QSize(320, 240));
        // Received from right to left, bottom row first: the first pixel
        // shows at the bottom right.
        EXPECT_EQ(img.pixel(319, 239), Rgb(248, 0, 0));
        // Channels are widened by a shift that leaves the low bits zero: 63 << 2 = 252 for six-bit
        // green, 31 << 3 = 248 for five-bit red and blue. White is therefore 248, 252, 248 and not
        // 255 throughout.
        EXPECT_EQ(img.pixel(318, 239), Rgb(0, 252, 0));
        EXPECT_EQ(img.pixel(317, 239), Rgb(0, 0, 248));
        EXPECT_EQ(img.pixel(316, 239), Rgb(248, 252, 248));
        // Pattern pixel (x=5, y=0) as sent: red 5*31/319 = 0, blue 5.
        EXPECT_EQ(img.pixel(319 - 5, 239), Rgb(0, 0, 5 << 3));
        // The picture is centred in the dialog.
        const platform::Rect rc = d.ItemRect(CScreenPrinting::IDC_PICTURE);
        const platform::Rect client = d.GetClientRect();
        EXPECT_EQ(rc.Width(), 320);
        EXPECT_EQ(rc.left, (client.Width() - 320) / 2);
        EXPECT_EQ(rc.top, (client.Height() - 240) / 2);
    });
    EXPECT_EQ(messages.Count(), 0u);
}

// 0x258 is 600 packets, the 614400 bytes of 640 x 480 pixels at two bytes. This size is shown as
// received, without the turn of the 320 x 240 picture, and m_nCaptureMode is 1 for it instead of
// 0.
TEST_F(ScreenTest, Count258Gives640x480PictureWithTheFirstPixelTopLeft) {
    SetScreen(Picture565(640, 480, {0xF800, 0x07E0, 0x001F, 0xFFFF}));
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        const std::vector<std::string> numbers = PacketRequests();
        ASSERT_EQ(numbers.size(), 600u);
        EXPECT_EQ(numbers.back(), "0257");
        EXPECT_EQ(d.m_nCaptureMode, 1);
        const QImage img = PictureOf(d.m_stcPicture);
        ASSERT_EQ(img.size(), QSize(640, 480));
        EXPECT_EQ(img.pixel(0, 0), Rgb(248, 0, 0));
        EXPECT_EQ(img.pixel(1, 0), Rgb(0, 252, 0));
        EXPECT_EQ(img.pixel(2, 0), Rgb(0, 0, 248));
        EXPECT_EQ(img.pixel(3, 0), Rgb(248, 252, 248));
        // The last row received is the bottom row: pattern (639, 479).
        EXPECT_EQ(img.pixel(639, 479), Rgb(31 << 3, 63 << 2, ((639 + 479) % 32) << 3));
    });
}

// Pixels take four bytes here: 480 x 272 x 4 = 522240 bytes, which is 510 packets, the last being
// 509 or 0x1fd.
TEST_F(ScreenTest, Sk7730PictureKeepsItsPixelsAndStartsWithMyfile3) {
    std::string image = otdrsim::ScreenPattern(480, 272, 4);
    // The length 4 is given because the last byte is zero. The values 1 to 3 would all become 0 if
    // the dialog cut pixels down to RGB565, so the exact colour expected below proves that the
    // full bytes survive.
    image.replace(0, 4, std::string("\x01\x02\x03\x00", 4));  // blue 1, green 2, red 3
    SetScreen(image);
    // 7 x 5 differs from 480 x 272, so the size alone tells the start picture from a capture.
    WriteBmp24(folder.Path("myfile3.bmp"), 7, 5);
    // Requests from before the dialog are dropped, so the count of 0 below speaks for its opening.
    sim.ClearRequests();
    CScreenPrintingSK7730 dlg;
    Run<CScreenPrintingSK7730>(dlg, [&](CScreenPrintingSK7730& d) {
        EXPECT_EQ(sim.RequestCount(), 0u);  // nothing asked until Refresh
        EXPECT_EQ(PictureOf(d.m_stcPicture).size(), QSize(7, 5));
        d.Click(CScreenPrintingSK7730::IDC_CAPTURE);
        const std::vector<std::string> numbers = PacketRequests();
        ASSERT_EQ(numbers.size(), 510u);
        EXPECT_EQ(numbers.back(), "01fd");
        const QImage img = PictureOf(d.m_stcPicture);
        ASSERT_EQ(img.size(), QSize(480, 272));
        EXPECT_EQ(img.pixel(0, 0), Rgb(3, 2, 1));
        // Every other pixel as sent: pattern (x, y) = (r x 8, g x 4, b x 8).
        for (auto [x, y] : {std::pair{479, 0}, {0, 271}, {123, 200}, {479, 271}}) {
            // Integer division as in the pattern: at (123, 200) red is 3813 / 479 = 7, green 12600
            // / 271 = 46 and blue 323 % 32 = 3, so the expected colour is 56, 184, 24.
            const int r = x * 31 / 479, g = y * 63 / 271, b = (x + y) % 32;
            EXPECT_EQ(img.pixel(x, y), Rgb(r << 3, g << 2, b << 3)) << x << "," << y;
        }
    });
    EXPECT_EQ(messages.Count(), 0u);
}

// Each model's own screen as the simulator holds it, shown by the dialog the
// program opens for the model the right way up, pixel for pixel: the
// pattern's red grows to the right, its green downwards.
class Sk7710ScreenTest : public ScreenTest {
protected:
    Sk7710ScreenTest() : ScreenTest("SK7710") {}
};

// SetScreen is not called, so the capture is compared with what the simulator holds by itself. The
// test also fails if that screen stops matching ScreenPattern(480, 272, 4).
TEST_F(Sk7710ScreenTest, Dialog210ShowsTheInstrumentsScreenPixelForPixel) {
    const std::string pattern = otdrsim::ScreenPattern(480, 272, 4);
    CScreenPrintingSK7730 dlg;
    Run<CScreenPrintingSK7730>(dlg, [&](CScreenPrintingSK7730& d) {
        d.Click(CScreenPrintingSK7730::IDC_CAPTURE);
        EXPECT_EQ(PacketRequests().size(), 510u);
        const auto colour = [&](int x, int y) {
            // Rows count from the top without padding: pixel (1, 1) starts at byte 481 x 4 = 1924.
            const size_t at = static_cast<size_t>(y * 480 + x) * 4;  // blue, green, red, 0
            // Where char is signed, a byte 0xF8 would reach Rgb as -8; the cast keeps it 248.
            auto byte = [&](size_t i) { return static_cast<uint8_t>(pattern[at + i]); };
            return Rgb(byte(2), byte(1), byte(0));
        };
        EXPECT_EQ(FirstPixelNotAsIn(PictureOf(d.m_stcPicture), 480, 272, colour), "");
    });
    EXPECT_EQ(messages.Count(), 0u);
}

// The 0x96 test shows the first received pixel at the bottom right, while here pattern pixel (0,
// 0) is expected at the top left. Both hold only if the simulator sends its own screen last pixel
// first, unlike a picture given to SetScreen.
TEST_F(ScreenTest, Dialog133ShowsTheInstrumentsScreenTheRightWayUp) {
    const std::string pattern = otdrsim::ScreenPattern(320, 240, 2);
    CScreenPrinting dlg;  // captures as it opens
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        EXPECT_EQ(PacketRequests().size(), 150u);
        const auto colour = [&](int x, int y) {
            const size_t at = static_cast<size_t>(y * 320 + x) * 2;  // RGB565, low byte first
            // Both bytes pass through uint8_t so that a negative char cannot set the upper bits of
            // v. Bytes 00 F8 give 0xF800, from which the shifts below take red 31, green 0, blue
            // 0.
            const unsigned v = static_cast<uint8_t>(pattern[at]) |
                               static_cast<unsigned>(static_cast<uint8_t>(pattern[at + 1])) << 8;
            return Rgb(static_cast<int>(v >> 11) << 3, static_cast<int>((v >> 5) & 0x3F) << 2,
                       static_cast<int>(v & 0x1F) << 3);
        };
        EXPECT_EQ(FirstPixelNotAsIn(PictureOf(d.m_stcPicture), 320, 240, colour), "");
    });
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(ScreenTest, OpeningTakesTheStartPictureOfThePackageCountThenCaptures) {
    // The two start pictures differ in size from each other and from a capture, so each check
    // below identifies its source by size.
    WriteBmp24(folder.Path("myfile1.bmp"), 11, 9);
    WriteBmp24(folder.Path("myfile2.bmp"), 13, 7);
    {
        // Count 4: myfile2, then the capture replaces it before showing.
        SetZeroPackets(4);
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
            EXPECT_EQ(PictureOf(d.m_stcPicture).size(), QSize(320, 240));
        });
        EXPECT_EQ(messages.Count(), 0u);
    }
    {
        // The capture fails: its message comes before the dialog shows
        // myfile2.
        SetScreenFault([](otdrsim::ScreenState& s) { s.silentPacket = 3; });
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
            // The whole list is compared, so a second message would fail the test too. Nothing is
            // left over from the block before, which ended with a count of 0.
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnectionMessage});
            EXPECT_EQ(PictureOf(d.m_stcPicture).size(), QSize(13, 7));
        });
    }
    {
        // The silent packet set above stays in force, so this capture fails as well and the start
        // picture remains to be seen.
        SetZeroPackets(1);
        messages.Clear();
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
            EXPECT_EQ(PictureOf(d.m_stcPicture).size(), QSize(11, 9));
        });
    }
    {
        // Another count names no start picture.
        SetZeroPackets(2);
        messages.Clear();
        CScreenPrinting dlg;
        Run<CScreenPrinting>(
            dlg, [&](CScreenPrinting& d) { EXPECT_TRUE(d.m_stcPicture.GetBitmap().IsNull()); });
    }
}

TEST_F(ScreenTest, WithoutConnectionDialog133OpensEmptyAndSaveSaysNoImage) {
    // The connection is closed once, before the loop, so both dialogs open without it. Opening is
    // then expected to be silent, whereas a capture that fails on an open connection reports
    // kConnectionMessage.
    theApp.m_Socket.StopComm();
    for (int language : {0, 1}) {
        theApp.m_nLanguage = language;
        // The first round ends with the message of the save button, which would break the zero
        // count of the second.
        messages.Clear();
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
            EXPECT_EQ(messages.Count(), 0u);
            EXPECT_TRUE(d.m_stcPicture.GetBitmap().IsNull());
            d.Click(CScreenPrinting::IDC_SAVE);
        });
        EXPECT_EQ(messages.Last(), language == 0 ? "No image!" : "无待保存的图片");
    }
}

TEST_F(ScreenTest, BrokenOrHugeStartPicturesGiveNoPicture) {
    SetZeroPackets(4);
    // An announced count of 0 makes the opening capture fail, so a picture found in the dialog
    // could come only from myfile2.
    SetScreenFault([](otdrsim::ScreenState& s) { s.announcedPackets = 0; });
    // A header that promises far more than the file holds, and a real file
    // of 1-bit pixels whose picture is far larger than any screen.
    std::string lying = "BM" + std::string(12, '\0');
    // These 14 bytes are the file header and info below is the 40-byte info header, so pixel data
    // without a palette starts at 14 + 40 = 54.
    lying[10] = 54;
    std::string info(40, '\0');
    info[0] = 40;
    // Little-endian: bytes 60 EA are 0xEA60 = 60000. At 24 bits per pixel the header promises 10.8
    // billion bytes, and 100 follow.
    info[4] = '\x60', info[5] = '\xEA';  // width 60000
    info[8] = '\x60', info[9] = '\xEA';  // height 60000
    info[12] = 1, info[14] = 24;
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder.Path("myfile2.bmp");
        if (i == 0) TempProgramFolder::WriteFile(path, "not a bitmap at all");
        if (i == 1) TempProgramFolder::WriteFile(path, lying + info + std::string(100, '\x7f'));
        if (i == 2) {
            // 1 bit per pixel, 16000 x 4000: 8 MB of rows.
            std::string bmp = lying + info;
            // Rows are padded to four bytes: (16000 + 31) / 32 = 500 groups, so 2000 bytes a row
            // and 8000000 in all. The file is complete, so its refusal has to come from the
            // picture's size.
            const uint32_t w = 16000, h = 4000, row = (w + 31) / 32 * 4;
            for (int k = 0; k < 4; ++k) {
                // Offsets 18 and 22 of the file are bytes 4 and 8 of info; all four bytes are
                // written, so nothing of 60000 remains.
                bmp[18 + k] = static_cast<char>((w >> (8 * k)) & 0xFF);
                bmp[22 + k] = static_cast<char>((h >> (8 * k)) & 0xFF);
            }
            bmp[28] = 1;
            bmp[10] = 62;
            // The length must be given, since the literal begins with a zero byte and would
            // otherwise end there. These two palette entries move the pixels from 54 to 62.
            bmp += std::string("\0\0\0\0\xff\xff\xff\0", 8);
            bmp.resize(62 + static_cast<size_t>(row) * h, '\x55');
            TempProgramFolder::WriteFile(path, bmp);
        }
        messages.Clear();
        CScreenPrinting dlg;
        Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
            EXPECT_TRUE(d.m_stcPicture.GetBitmap().IsNull()) << i;
        });
    }
}

TEST_F(ScreenTest, FailedCapturesKeepTheEarlierPicture) {
    struct Case {
        const char* what;
        std::function<void(otdrsim::ScreenState&)> fault;
        // A fault at packet 75 gives 76, because packets 0 to 75 are asked once each and nothing
        // after them. A refused count gives 0.
        size_t packetRequests;  // asked in the failed capture
    };
    // The refused counts lie just past the accepted ones: 0x97 is 151 packets after 150, and 0x259
    // is 601 after 600.
    const Case cases[] = {
        {"no reply to packet 75", [](otdrsim::ScreenState& s) { s.silentPacket = 75; }, 76},
        {"packet 75 echoes another number",
         [](otdrsim::ScreenState& s) { s.otherNumberPacket = 75; }, 76},
        {"count 0", [](otdrsim::ScreenState& s) { s.announcedPackets = 0; }, 0},
        {"count 97", [](otdrsim::ScreenState& s) { s.announcedPackets = 0x97; }, 0},
        {"count 259", [](otdrsim::ScreenState& s) { s.announcedPackets = 0x259; }, 0},
    };
    SetScreen(Picture565(640, 480));
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        const platform::CBitmap before = d.m_stcPicture.GetBitmap();
        ASSERT_EQ(d.m_nCaptureMode, 1);
        // The instrument now offers another size, so a capture that got through by mistake would
        // replace the 640 x 480 picture.
        SetScreen(Picture565(320, 240));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case sets a single field, so the three are put back to -1 first; otherwise the
            // fault of the case before would still act.
            SetScreenFault([](otdrsim::ScreenState& s) {
                s.silentPacket = s.otherNumberPacket = s.announcedPackets = -1;
            });
            SetScreenFault(c.fault);
            messages.Clear();
            sim.ClearRequests();
            d.Click(CScreenPrinting::IDC_CAPTURE);
            EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnectionMessage});
            EXPECT_EQ(PacketRequests().size(), c.packetRequests);
            EXPECT_TRUE(d.m_stcPicture.GetBitmap() == before);
        }
        // A refused count leaves the geometry; a failure within 150 packets
        // has set it already.
        EXPECT_EQ(d.m_nCaptureMode, 0);
    });
}

// Starting from mode 1 matters: if the geometry were set before the count is checked, 151 packets
// could not leave it unchanged unnoticed. The test above ends in mode 0 and cannot show this for
// the counts alone.
TEST_F(ScreenTest, RefusedCountsLeaveTheModeAsItWas) {
    SetScreen(Picture565(640, 480));
    CScreenPrinting dlg;
    Run<CScreenPrinting>(dlg, [&](CScreenPrinting& d) {
        SetScreenFault([](otdrsim::ScreenState& s) { s.announcedPackets = 0x96 + 1; });
        messages.Clear();
        d.Click(CScreenPrinting::IDC_CAPTURE);
        EXPECT_EQ(messages.Count(), 1u);
        EXPECT_EQ(d.m_nCaptureMode, 1);
    });
}

TEST_F(ScreenTest, Sk7730RefusesMorePacketsThanItsPicture) {
    SetScreen(otdrsim::ScreenPattern(480, 272, 4));
    // 0x1ff is 511 packets, one more than the 510 that fill 480 x 272 pixels of four bytes. The
    // refusal must come from the count, before any packet is asked.
    SetScreenFault([](otdrsim::ScreenState& s) { s.announcedPackets = 0x1ff; });
    CScreenPrintingSK7730 dlg;
    Run<CScreenPrintingSK7730>(dlg, [&](CScreenPrintingSK7730& d) {
        d.Click(CScreenPrintingSK7730::IDC_CAPTURE);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{kConnectionMessage});
        EXPECT_TRUE(PacketRequests().empty());
        EXPECT_TRUE(d.m_stcPicture.GetBitmap().IsNull());
    });
}

TEST_F(ScreenTest, TextsByLanguageHiddenButtonsAndBlueTitle) {
    folder.Select("Russian");
    theApp.m_nLanguage = 2;
    // Without a connection the dialog opens without a capture, so no message or picture plays a
    // part in the text checks.
    theApp.m_Socket.StopComm();
    CScreenPrinting dlg133;
    Run<CScreenPrinting>(dlg133, [&](CScreenPrinting& d) {
        EXPECT_EQ(d.GetWindowText(), "Экран OTDR");
        EXPECT_EQ(d.ItemText(CScreenPrinting::IDC_SAVE), "Сохранить Экран");
        EXPECT_TRUE(d.IsItemVisible(CScreenPrinting::IDC_SAVE));
        for (int id : {CScreenPrinting::IDC_PRINT, CScreenPrinting::IDC_OPEN_TRANSMIT}) {
            EXPECT_FALSE(d.IsItemVisible(id));
            EXPECT_FALSE(d.IsItemEnabled(id));
        }
        // The title line in its own font, its text blue.
        const platform::CFont font = d.m_stcTitle.GetFont();
        EXPECT_EQ(font.nHeight, 20);
        EXPECT_TRUE(font.bItalic);
        // The title is rendered and its pure blue pixels are counted, which checks the colour as
        // drawn. Smoothed edges of the letters are mixed colours and do not count, so the limit is
        // kept low.
        const QImage title = platform::WidgetOf(*d.m_stcTitle.Control())->grab().toImage();
        int blue = 0;
        for (int y = 0; y < title.height(); ++y)
            for (int x = 0; x < title.width(); ++x)
                if (QColor(title.pixel(x, y)).rgb() == qRgb(0, 0, 255)) ++blue;
        EXPECT_GT(blue, 20);
    });
    // The language is still 2 here, yet the texts expected of this dialog are Chinese, not
    // Russian.
    CScreenPrintingSK7730 dlg210;
    Run<CScreenPrintingSK7730>(dlg210, [&](CScreenPrintingSK7730& d) {
        EXPECT_EQ(d.GetWindowText(), "屏幕截屏");
        EXPECT_EQ(d.ItemText(CScreenPrintingSK7730::IDC_SAVE), "保存");
        EXPECT_FALSE(d.IsItemVisible(CScreenPrintingSK7730::IDC_PRINT));
        EXPECT_FALSE(d.IsItemVisible(CScreenPrintingSK7730::IDC_OPEN_TRANSMIT));
    });
}

}  // namespace

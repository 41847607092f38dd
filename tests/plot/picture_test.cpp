// Picture export: the extension chooses the format, the file holds exactly
// the rendered picture, and every failure is reported with the file's name.
#include "platform/draw/picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <cmath>
#include <vector>

#include "appstate/verdanex.h"
#include "plot/devgdi.h"
#include "plotfixture.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"

using namespace plottest;

namespace {

// A scene with a graticule, wave, marker, legend and limit line, so a picture that lacks one of
// them differs from Render. The entry in waves points into the samples of wave, which must
// therefore stay alive and must not be resized while waves is in use.
struct PictureScene {
    CDevGDI g;
    std::vector<double> wave;
    WaveSet waves;
    PictureScene() : wave(3000) {
        // The samples fall from 30 to about 6 with a ripple of at most 1, so the whole trace stays
        // inside the Y range 0 to 40.
        for (size_t i = 0; i < wave.size(); ++i) wave[i] = 30 - i * 0.008 + std::sin(i * 0.3);
        InitEngine(g);
        g.SetYRange(0.0, 40.0);
        g.SetAxisXRange(0.0, 12.5);
        g.SetXUnit("km");
        g.SetYUnit("dB");
        g.ShowMarker(0, true);
        g.SetMarkerIndex(0, 1200);
        g.SetWaveLegend(0, "Total Loss: 3.2dB", kRed, true, 5);
        // SetLimitLinePos writes the limited positions back through its arguments, so they have to
        // be variables. Equal X values make the line vertical.
        double x1 = 5, x2 = 5, y1 = 10, y2 = 20;
        g.SetLimitLinePos(x1, x2, y1, y2, 0);
        g.ShowLimitLine(true, 0);
        waves[0] = {wave.data(), static_cast<int>(wave.size())};
    }
};

// Names the format of the decoder that accepts the file, so a file whose content does not suit its
// extension is noticed. It is empty if the file cannot be read.
std::string FormatOf(const std::string& path) {
    return QImageReader(QString::fromStdString(path)).format().toStdString();
}

}  // namespace

TEST(PictureExport, ExtensionChoosesTheEncoderWithoutRegardToCase) {
    EXPECT_EQ(platform::PictureFormatForPath("/a/x.BMP"), "bmp");
    EXPECT_EQ(platform::PictureFormatForPath("x.Jpeg"), "jpeg");
    EXPECT_EQ(platform::PictureFormatForPath("x.jpg"), "jpeg");
    EXPECT_EQ(platform::PictureFormatForPath("x.png"), "png");
    EXPECT_EQ(platform::PictureFormatForPath("x.tif"), "tiff");
    // A known name does not promise that the format can be written: SavePicture refuses a .gif
    // path in the failure test below.
    EXPECT_EQ(platform::PictureFormatForPath("x.gif"), "gif");
    EXPECT_EQ(platform::PictureFormatForPath("x.ppm"), "");
    EXPECT_EQ(platform::PictureFormatForPath("/dir.png/x"), "") << "a dot in a folder name";
}

TEST(PictureExport, BmpHoldsTheWholeRenderedRectangle) {
    TempProgramFolder folder;
    PictureScene s;
    const std::string path = folder.Path("x.BMP");
    ASSERT_TRUE(s.g.SavePicture(path, s.waves));
    EXPECT_EQ(FormatOf(path), "bmp");
    // QImage equality also compares the pixel format, and a decoder may pick another one than
    // Render's picture has. Converting leaves only the pixels to decide.
    const QImage saved = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), QSize(kWidth, kHeight));
    // With the engine's default font the picture is exactly what Draw shows.
    EXPECT_EQ(saved, Render(s.g, s.waves));
    EXPECT_EQ(Pixel(saved, L, T + 3), kGrid) << "graticule";
    // BoxOf returns the picture's width as left when the colour is absent.
    EXPECT_NE(BoxOf(saved, kRed).left, kWidth) << "limit line and legend";

    // SetFont changes Draw's texts only; the picture keeps a fresh
    // context's font.
    s.g.SetFont("DejaVu Serif", 240);
    const std::string again = folder.Path("again.bmp");
    ASSERT_TRUE(s.g.SavePicture(again, s.waves));
    EXPECT_EQ(QImage(QString::fromStdString(again)).convertToFormat(QImage::Format_RGB32), saved);
    // Shows that the new font really changes what Draw paints; without that, the equal pictures
    // above would prove nothing.
    EXPECT_NE(Render(s.g, s.waves), saved);
}

TEST(PictureExport, PngAndJpegAreWrittenInTheirFormats) {
    TempProgramFolder folder;
    PictureScene s;
    ASSERT_TRUE(s.g.SavePicture(folder.Path("x.png"), s.waves));
    EXPECT_EQ(FormatOf(folder.Path("x.png")), "png");
    // PNG is lossless, so the file can be compared pixel by pixel. JPEG alters colours, so only
    // its format and size are checked below.
    EXPECT_EQ(
        QImage(QString::fromStdString(folder.Path("x.png"))).convertToFormat(QImage::Format_RGB32),
        Render(s.g, s.waves));
    ASSERT_TRUE(s.g.SavePicture(folder.Path("x.jpg"), s.waves));
    EXPECT_EQ(FormatOf(folder.Path("x.jpg")), "jpeg");
    EXPECT_EQ(QImage(QString::fromStdString(folder.Path("x.jpg"))).size(), QSize(kWidth, kHeight));
}

TEST(PictureExport, FailuresAreReportedWithTheFileNameAndWriteNothing) {
    TempProgramFolder folder;
    MessageLog messages;
    PictureScene s;
    theApp.m_nLanguage = 0;
    const std::string gif = folder.Path("x.gif");
    EXPECT_FALSE(s.g.SavePicture(gif, s.waves));
    EXPECT_EQ(messages.Last(),
              "The picture cannot be saved in the format of this file name: " + gif);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(gif)));

    // A name without an extension has no format and is refused like the .gif, which adds the
    // second message.
    const std::string none = folder.Path("picture");
    EXPECT_FALSE(s.g.SavePicture(none, s.waves));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(none)));

    // The extension is valid here, so the failure comes from writing into a folder that does not
    // exist, and the message is a different one.
    const std::string missing = folder.Path("no-such-folder/x.bmp");
    theApp.m_nLanguage = 1;
    EXPECT_FALSE(s.g.SavePicture(missing, s.waves));
    EXPECT_EQ(messages.Last(), "保存文件失败：" + missing);
    theApp.m_nLanguage = 2;
    EXPECT_FALSE(s.g.SavePicture(missing, s.waves));
    EXPECT_EQ(messages.Last(), "Не удалось сохранить файл: " + missing);
    // One message each for the .gif and the name without extension, and two for the missing
    // folder.
    EXPECT_EQ(messages.Count(), 4u);

    theApp.m_nLanguage = 3;  // a language without texts shows nothing
    EXPECT_FALSE(s.g.SavePicture(missing, s.waves));
    EXPECT_EQ(messages.Count(), 4u);
    // The language is global state: the last message below is expected in English, and later tests
    // would otherwise inherit 3.
    theApp.m_nLanguage = 0;

    const std::string blocked = folder.Path("blocked");
    // Creates a folder named x.png, so the parent exists and the format is known, but no file can
    // be opened at that path.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(blocked + "/x.png")));
    EXPECT_FALSE(s.g.SavePicture(blocked + "/x.png", s.waves)) << "a folder in the way";
    EXPECT_EQ(messages.Last(), "Failed to save the file: " + blocked + "/x.png");
}

TEST(PictureExport, LegendTooLongForItsPlaceIsWholeInThePicture) {
    TempProgramFolder folder;
    PictureScene s;
    // Replaces entry 0 of the scene. Offset 3 puts its normal start at 375 - 315 * 3 / 16 = 316,
    // leaving 59 pixels, too few for this text.
    s.g.SetWaveLegend(0, "Общая длина: 7.91234км", kRed, true, 3);
    const std::string path = folder.Path("long.png");
    ASSERT_TRUE(s.g.SavePicture(path, s.waves));
    const QImage saved = QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    // The legend's right end stops at the plot's right edge instead of
    // running off the picture.
    const platform::CRect red = BoxOf(saved, kRed);
    // The limit line at X 5 of 12.5 stands near column 186, so it cannot decide the right edge of
    // the box even if it is red.
    EXPECT_LT(red.right, R);
    EXPECT_GE(red.right, R - 4);
}

// The checked bitmap-file reader: the header forms it accepts draw the same
// picture, and every file whose headers promise more than it holds is
// refused whole without being read past its end.
#include "platform/draw/dib.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/draw/drawcontext_qt.h"
#include "support/bmpbytes.h"

using bmptest::BmpSpec;
using bmptest::MakeBmp;

namespace {

// Every pixel of the read picture has the colour the file was built with.
void ExpectPicture(const std::vector<std::uint8_t>& file, const BmpSpec& s) {
    // Each ASSERT guards the lines after it: an empty optional must not be dereferenced, and a
    // picture of the wrong size would be read outside its bounds. A failed ASSERT leaves only this
    // helper, so the calling test goes on with its next case.
    const std::optional<platform::Dib> dib = platform::ParseDib(file);
    ASSERT_TRUE(dib.has_value());
    const QImage img = platform::BitmapToImage(platform::DibToBitmap(*dib));
    ASSERT_EQ(img.size(), QSize(s.width, s.height));
    // The mask drops the alpha byte, so just red, green and blue are compared.
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            EXPECT_EQ(img.pixel(x, y) & 0xFFFFFF, bmptest::PaletteColor(bmptest::PixelIndex(x, y)))
                << x << "," << y;
}

// Overwrites four bytes at `at`, lowest byte first as bitmap headers store them: 100000
// (0x000186A0) becomes A0 86 01 00. The caller must keep at + 3 inside the buffer.
void Patch32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

// The spec values are width, height, bits per pixel, file header present, core header used and,
// where given, the number of colour table entries. A 24-bit picture doesn't need its table, yet
// the reader has to step over it to find the pixels.
TEST(DibReader, HeaderFormsReadToTheSamePicture) {
    struct Case {
        const char* name;
        BmpSpec spec;
    } cases[] = {
        {"info header with file header", {5, 3, 8, true, false}},
        {"info header without file header", {5, 3, 8, false, false}},
        {"core header, 256 triples", {5, 3, 8, true, true}},
        {"core header without file header", {5, 3, 8, false, true}},
        {"24 bits", {5, 3, 24, true, false}},
        {"24 bits with three table entries", {5, 3, 24, true, false, 3}},
        {"24 bits, table entries, no file header", {5, 3, 24, false, false, 3}},
    };
    for (const Case& c : cases) {
        // Names the case in failures raised inside ExpectPicture, which doesn't know which one it
        // was given.
        SCOPED_TRACE(c.name);
        ExpectPicture(MakeBmp(c.spec), c.spec);
    }
}

TEST(DibReader, HeaderIsWidenedAndFilledIn) {
    const auto dib = platform::ParseDib(MakeBmp({5, 3, 8, true, true}));
    ASSERT_TRUE(dib.has_value());
    EXPECT_EQ(dib->header.biSize, 40u);
    EXPECT_EQ(dib->header.biClrUsed, 256u);
    EXPECT_EQ(dib->header.biSizeImage, 8u * 3u);  // rows of 5 bytes padded to 8
    EXPECT_EQ(dib->colors.size(), 256u);
}

TEST(DibReader, EveryTruncationOfAValidFileIsRefused) {
    for (const BmpSpec& spec : {BmpSpec{5, 3, 8, true, false}, BmpSpec{5, 3, 8, false, true},
                                BmpSpec{5, 3, 24, true, false, 3}}) {
        const std::vector<std::uint8_t> file = MakeBmp(spec);
        // Runs from the empty file to one byte short, so cuts fall in the headers, the colour
        // table and the pixel rows.
        for (size_t n = 0; n < file.size(); ++n) {
            // An exact-length copy, so the bytes cut off are not there for the reader to find.
            const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<long>(n));
            EXPECT_FALSE(platform::ParseDib(cut).has_value()) << n << " of " << file.size();
        }
    }
}

TEST(DibReader, HeadersThatDoNotFitTheFileAreRefused) {
    // Offsets within the info-header form with a file header.
    constexpr size_t kOff = 10, kSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26, kBits = 28,
                     kCompression = 30, kImage = 34, kClrUsed = 46;
    // Several values sit just past a limit. Width 0xFFFFFFFB is -5, the true width with its sign
    // flipped. Pixels normally start at 14 + 40 + 1024 = 1078 and take 3 rows of 8 bytes; starting
    // 8 bytes later leaves 16 of the 24.
    struct Case {
        const char* name;
        size_t at;
        std::uint32_t value;
        bool half = false;  // a 16-bit field
    } cases[] = {
        {"header size 20", kSize, 20},
        {"header size 0", kSize, 0},
        {"colour count beyond the file", kClrUsed, 0xFFFF},
        {"width far too large", kWidth, 0x7FFFFFFF},
        {"height far too large", kHeight, 0x7FFFFFFF},
        {"negative width", kWidth, 0xFFFFFFFB},
        {"zero height", kHeight, 0},
        {"lowest height", kHeight, 0x80000000},
        {"image size beyond the file", kImage, 100000},
        {"image size below the rows", kImage, 4},
        {"offset beyond the file", kOff, 0x7FFFFFF0},
        {"offset inside the header", kOff, 20},
        {"offset leaving too few bytes", kOff, 14 + 40 + 1024 + 8},
        {"unknown bit count", kBits, 7, true},
        {"two planes", kPlanes, 2, true},
        {"run-length compression", kCompression, 1},
    };
    const std::vector<std::uint8_t> good = MakeBmp({5, 3, 8, true, false});
    // Shows that the unpatched file is accepted, so each refusal below comes from the patched
    // field alone.
    ASSERT_TRUE(platform::ParseDib(good).has_value());
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = good;
        // Plane count and bit count are neighbouring 16-bit fields; a 32-bit write to the first
        // would also zero the second and hide which one was refused.
        if (c.half) {
            bad[c.at] = c.value & 0xFF;
            bad[c.at + 1] = (c.value >> 8) & 0xFF;
        } else {
            Patch32(bad, c.at, c.value);
        }
        EXPECT_FALSE(platform::ParseDib(bad).has_value()) << c.name;
    }
}

TEST(DibReader, TopDownRowsAndMissingFilesAreHandled) {
    BmpSpec spec{4, 2, 24, true, false};
    std::vector<std::uint8_t> file = MakeBmp(spec);
    // The same rows declared top-down show the picture upside down.
    Patch32(file, 22, static_cast<std::uint32_t>(-2));
    const auto dib = platform::ParseDib(file);
    ASSERT_TRUE(dib.has_value());
    const QImage img = platform::BitmapToImage(platform::DibToBitmap(*dib));
    // The file stores its bottom row first. Read top-down, that row becomes row 0, so the pixel
    // built for (0, 1) appears at (0, 0).
    EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, bmptest::PaletteColor(bmptest::PixelIndex(0, 1)));
    EXPECT_FALSE(platform::ReadDibFile("/nonexistent/folder/picture.bmp").has_value());
}

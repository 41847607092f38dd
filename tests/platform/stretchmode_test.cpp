// The HALFTONE stretch mode smooths a stretched picture; the default mode
// copies pixels as they fall.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "platform/draw/drawcontext.h"
#include "platform/draw/drawcontext_qt.h"

using namespace platform;

TEST(StretchMode, HalftoneSmoothsWhereTheDefaultCopiesPixels) {
    // One black and one white pixel: any grey in the result can come only from blending.
    QImage two(2, 1, QImage::Format_RGB32);
    two.setPixel(0, 0, qRgb(0, 0, 0));
    two.setPixel(1, 0, qRgb(255, 255, 255));
    const CBitmap source = BitmapFromImage(two);
    for (int mode : {BLACKONWHITE, HALFTONE}) {
        CBitmap page;
        ASSERT_TRUE(page.CreateCompatibleBitmap(nullptr, 100, 1));
        CDC dc = ImagePageDC(page, 96);
        CDC mem;
        mem.CreateCompatibleDC(&dc);
        mem.SelectObject(source);
        // The call returns the mode set before. The DC is new on each pass, so that is the
        // default, BLACKONWHITE, both times.
        EXPECT_EQ(dc.SetStretchBltMode(mode), BLACKONWHITE);
        // Two pixels become 100. Plain copying leaves just 0 and 255, while smoothing must give
        // more than ten different greys.
        ASSERT_TRUE(dc.StretchBlt(0, 0, 100, 1, &mem, 0, 0, 2, 1));
        std::set<int> greys;
        const QImage out = BitmapToImage(page);
        for (int x = 0; x < 100; ++x) greys.insert(qGray(out.pixel(x, 0)));
        if (mode == HALFTONE)
            EXPECT_GT(greys.size(), 10u);
        else
            EXPECT_EQ(greys, (std::set<int>{0, 255}));
    }
}

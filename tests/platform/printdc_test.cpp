// The printing side of the drawing context: an image page of a set
// resolution, mapping modes, saved states, DrawText and its layout, text
// metrics, pen styles, stock brushes, polygons and stretched pictures; a
// print job into a PDF file; the application's printer settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QScreen>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/draw/dib.h"
#include "platform/draw/drawcontext.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "platform/window/modal.h"
#include "support/guiscript.h"
#include "support/tempfolder.h"

using namespace platform;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A white image page.
struct Page {
    CBitmap bitmap;
    CDC dc;
    Page(int w, int h, int dpi) {
        bitmap.CreateCompatibleBitmap(nullptr, w, h);
        dc = ImagePageDC(bitmap, dpi);
        dc.FillSolidRect({0, 0, w, h}, kWhite);
    }
    QImage Image() const { return BitmapToImage(bitmap); }
};

bool Dark(QRgb p) {
    return qGray(p) < 128;
}

// The bounding box of the dark pixels, empty when there are none.
QRect DarkBox(const QImage& img, QRect within = {}) {
    if (within.isNull()) within = img.rect();
    int l = INT32_MAX, t = INT32_MAX, r = -1, b = -1;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (Dark(img.pixel(x, y))) {
                l = std::min(l, x), r = std::max(r, x);
                t = std::min(t, y), b = std::max(b, y);
            }
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

// The on/off runs along row y from x0 (first run is on).
std::vector<int> Runs(const QImage& img, int y, int x0, int x1) {
    std::vector<int> runs;
    bool on = true;
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        if (Dark(img.pixel(x, y)) == on) {
            ++n;
        } else {
            runs.push_back(n);
            on = !on;
            n = 1;
        }
    }
    runs.push_back(n);
    return runs;
}

std::string RunCommand(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

}  // namespace

TEST(PrintingContext, ImagePageReportsItsResolutionAndPrintableArea) {
    Page page(850, 300, 100);
    EXPECT_TRUE(page.dc.IsPrinting());
    EXPECT_EQ(page.dc.GetDeviceCaps(LOGPIXELSX), 100);
    EXPECT_EQ(page.dc.GetDeviceCaps(LOGPIXELSY), 100);
    EXPECT_EQ(page.dc.GetDeviceCaps(HORZRES), 850);
    EXPECT_EQ(page.dc.GetDeviceCaps(VERTRES), 300);
    // ResetDC changes nothing on an image page.
    EXPECT_TRUE(page.dc.ResetDC(DMORIENT_LANDSCAPE));
    EXPECT_EQ(page.dc.GetDeviceCaps(HORZRES), 850);

    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    EXPECT_FALSE(memory.IsPrinting());
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST(PrintingContext, MappingModesConvertBothWaysAndPlaceDrawing) {
    Page page(200, 100, 100);
    CDC& dc = page.dc;
    // MM_TEXT ignores extents; origins move the drawing.
    dc.SetWindowExt(10, 10);
    CPoint p{5, 5};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint{5, 5}));

    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportOrg(10, 20);
    dc.SetViewportExt(100, 50);
    CRect rc{0, 0, 1000, 1000};
    dc.LPtoDP(&rc);
    EXPECT_EQ(rc, (CRect{10, 20, 110, 70}));
    dc.DPtoLP(&rc);
    EXPECT_EQ(rc, (CRect{0, 0, 1000, 1000}));

    dc.SelectObject(CBrush::Solid(kBlack));
    dc.Rectangle(500, 500, 600, 600);  // device (60, 45)-(70, 50)
    EXPECT_EQ(DarkBox(page.Image()), QRect(QPoint(60, 45), QPoint(69, 49)));
    EXPECT_EQ(dc.SetMapMode(42), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
}

TEST(PrintingContext, SaveAndRestoreBringBackTheState) {
    Page page(100, 100, 100);
    CDC& dc = page.dc;
    EXPECT_FALSE(dc.RestoreDC(-1));
    dc.SetTextColor(RGB(1, 2, 3));
    const int level = dc.SaveDC();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportOrg(7, 7);
    dc.SetTextColor(kWhite);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(CFont{"Times New Roman", -30, 700});
    dc.SaveDC();
    EXPECT_TRUE(dc.RestoreDC(level));  // drops the later level too
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetCurrentFont(), DefaultFont());
    CPoint p{0, 0};
    dc.LPtoDP(&p);
    EXPECT_EQ(p, (CPoint{0, 0}));
    EXPECT_FALSE(dc.RestoreDC(-1));
}

TEST(PrintingContext, TextMetricsAndLogicalFonts) {
    Page page(400, 200, 300);
    CDC& dc = page.dc;
    LOGFONT lf;
    lf.lfHeight = -50;
    lf.lfFaceName = "Times New Roman";
    dc.SelectObject(CreateFontIndirect(lf));
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // The height is the em size: the cell is a little taller.
    EXPECT_GE(tm.tmHeight, 50);
    EXPECT_LE(tm.tmHeight, 62);
    EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);

    // Each style changes what is drawn; an escapement of 90 degrees stands
    // the text up.
    auto draw = [&](LOGFONT f) {
        Page p(400, 200, 300);
        p.dc.SelectObject(CreateFontIndirect(f));
        p.dc.SetBkMode(TRANSPARENT);
        p.dc.TextOut(20, 150, "Hello");
        return p.Image();
    };
    const QImage plain = draw(lf);
    const QRect box = DarkBox(plain);
    EXPECT_GT(box.width(), box.height());
    for (auto style : {&LOGFONT::lfItalic, &LOGFONT::lfUnderline, &LOGFONT::lfStrikeOut}) {
        LOGFONT f = lf;
        f.*style = true;
        EXPECT_NE(draw(f), plain);
    }
    LOGFONT bold = lf;
    bold.lfWeight = 700;
    EXPECT_GT(DarkBox(draw(bold)).width(), box.width());
    LOGFONT up = lf;
    up.lfEscapement = 900;
    const QRect upBox = DarkBox(draw(up));
    EXPECT_GT(upBox.height(), upBox.width());
    EXPECT_LE(upBox.bottom(), 150 + 2);
    // A face the machine lacks still draws.
    LOGFONT missing = lf;
    missing.lfFaceName = std::string(100, 'q');
    EXPECT_FALSE(DarkBox(draw(missing)).isNull());
}

TEST(PrintingContext, TextOutPlacesTheCellTopLeftAndOpaqueModePaintsIt) {
    Page page(300, 100, 100);
    CDC& dc = page.dc;
    dc.SelectObject(CFont{"Times New Roman", -40, 0});
    dc.SetBkColor(RGB(0, 0, 255));
    dc.TextOut(10, 20, "T");
    const QImage img = page.Image();
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int w = dc.GetTextExtent("T").cx;
    // The cell is painted blue from (10, 20), its text inside it.
    EXPECT_EQ(img.pixel(10, 20) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.pixel(10 + w - 1, 20 + tm.tmHeight - 1) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.pixel(10 + w, 20) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(img.pixel(10, 20 + tm.tmHeight) & 0xFFFFFF, 0xFFFFFFu);
    const QRect glyph = DarkBox(img, QRect(10, 20, w, tm.tmHeight));
    EXPECT_GE(glyph.top(), 20);
    EXPECT_LT(glyph.top(), 20 + tm.tmAscent / 2);
}

TEST(PrintingContext, DrawTextLaysOutAlignsWrapsClipsAndMeasures) {
    Page page(600, 400, 100);
    CDC& dc = page.dc;
    dc.SelectObject(CFont{"Times New Roman", -20, 0});
    dc.SetBkMode(TRANSPARENT);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    const int lh = tm.tmHeight;
    const int w = dc.GetTextExtent("Mid").cx;

    // Measuring: one line gives the text's own width; wrapping keeps the
    // width, stacks the lines and never breaks a word.
    CRect calc{10, 10, 500, 300};
    EXPECT_EQ(dc.DrawText("Mid", &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX), lh);
    EXPECT_EQ(calc, (CRect{10, 10, 10 + w, 10 + lh}));
    CRect wrap{10, 10, 10 + w + 2, 300};
    dc.DrawText("Mid Mid Mid", &wrap, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(wrap.bottom, 10 + 3 * lh);
    CRect narrow{10, 10, 12, 300};
    dc.DrawText("Mid", &narrow, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(narrow.right, 10 + w);
    CRect lines{0, 0, 500, 0};
    dc.DrawText("a\r\nb\nc", &lines, DT_CALCRECT);
    EXPECT_EQ(lines.bottom, 3 * lh);
    CRect empty{5, 5, 50, 50};
    dc.DrawText("", &empty, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(empty, (CRect{5, 5, 5, 5 + lh}));

    // Alignment inside the rectangle, vertical centring of one line.
    struct Case {
        unsigned fmt;
        int left;  // expected left of the text's cell
        int top;
    } cases[] = {
        {DT_SINGLELINE, 100, 100},
        {DT_SINGLELINE | DT_CENTER, 100 + (200 - w) / 2, 100},
        {DT_SINGLELINE | DT_RIGHT, 300 - w, 100},
        {DT_SINGLELINE | DT_VCENTER, 100, 100 + 100 / 2 - lh / 2},
        {DT_WORDBREAK | DT_VCENTER, 100, 100},  // centring needs a single line
    };
    for (const Case& c : cases) {
        Page p(600, 400, 100);
        p.dc.SelectObject(CFont{"Times New Roman", -20, 0});
        p.dc.SetBkColor(RGB(0, 0, 255));
        CRect rc{100, 100, 300, 200};
        p.dc.DrawText("Mid", &rc, c.fmt);
        const QImage img = p.Image();
        EXPECT_EQ(img.pixel(c.left, c.top) & 0xFFFFFF, 0x0000FFu) << c.fmt;
        EXPECT_EQ(img.pixel(c.left - 1, c.top) & 0xFFFFFF, 0xFFFFFFu) << c.fmt;
        EXPECT_EQ(img.pixel(c.left, c.top - 1) & 0xFFFFFF, 0xFFFFFFu) << c.fmt;
    }

    // Clipping: a long line stays inside its rectangle unless told not to.
    const std::string longText(100000, 'W');
    for (bool noClip : {false, true}) {
        Page p(600, 400, 100);
        p.dc.SelectObject(CFont{"Times New Roman", -20, 0});
        CRect rc{100, 100, 200, 150};
        p.dc.DrawText(longText, &rc, DT_SINGLELINE | (noClip ? DT_NOCLIP : 0u));
        const QRect box = DarkBox(p.Image());
        if (noClip)
            EXPECT_EQ(box.right(), 599);
        else
            EXPECT_LE(box.right(), 199);
    }

    // Without DT_NOPREFIX "&&" prints one "&" and "&x" prints "x".
    auto draw = [](const std::string& text, unsigned fmt) {
        Page p(300, 100, 100);
        p.dc.SelectObject(CFont{"Times New Roman", -20, 0});
        CRect rc{0, 0, 300, 100};
        p.dc.DrawText(text, &rc, fmt | DT_SINGLELINE);
        return p.Image();
    };
    EXPECT_EQ(draw("A&&B&C", 0), draw("A&BC", DT_NOPREFIX));
}

// Expanded tabs move on to the next stop, every eight average character
// widths from the rectangle's left, also where the text is wrapped; with
// DT_EDITCONTROL a word wider than the rectangle is broken between its
// characters, so that nothing passes the right edge.
TEST(PrintingContext, DrawTextExpandsTabsToStopsAndBreaksLongWords) {
    const CFont font{"Times New Roman", -20, 0};
    auto draw = [&font](const std::vector<std::pair<std::string, int>>& pieces, unsigned fmt) {
        Page p(400, 100, 100);
        p.dc.SelectObject(font);
        for (const auto& [text, left] : pieces) {
            CRect rc{left, 0, 400, 100};
            p.dc.DrawText(text, &rc, fmt | DT_NOPREFIX);
        }
        return p.Image();
    };
    int stop = 0, longWidth = 0;
    {
        Page p(10, 10, 100);
        p.dc.SelectObject(font);
        TEXTMETRIC tm;
        ASSERT_TRUE(p.dc.GetTextMetrics(&tm));
        stop = 8 * tm.tmAveCharWidth;
        longWidth = p.dc.GetTextExtent("abcdefghijk").cx;
    }
    ASSERT_GT(stop, 0);
    ASSERT_GT(longWidth, stop);
    for (unsigned wrap : {DT_SINGLELINE, DT_WORDBREAK}) {
        EXPECT_EQ(draw({{"a\tb", 0}}, DT_EXPANDTABS | wrap), draw({{"a", 0}, {"b", stop}}, wrap));
        EXPECT_EQ(draw({{"\t\tb", 0}}, DT_EXPANDTABS | wrap), draw({{"b", 2 * stop}}, wrap));
        // A text that passes a stop goes on to the next one.
        EXPECT_EQ(draw({{"abcdefghijk\tb", 0}}, DT_EXPANDTABS | wrap),
                  draw({{"abcdefghijk", 0}, {"b", (longWidth / stop + 1) * stop}}, wrap));
    }

    Page p(400, 400, 100);
    p.dc.SelectObject(font);
    const std::string label = "Label\t\t:";
    const std::string value = "0123456789012345678901234567890123456789";
    // Measured: the tab padding counts, and the long value breaks over lines
    // no wider than the rectangle.
    CRect one{0, 0, 1000, 0};
    p.dc.DrawText(label + "x", &one, DT_EXPANDTABS | DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(one.Width(), 2 * stop);
    EXPECT_LT(one.Width(), 3 * stop);
    CRect x{0, 0, 1000, 0};
    const int lineH = p.dc.DrawText("x", &x, DT_CALCRECT | DT_SINGLELINE);
    CRect wrapped{0, 0, 120, 0};
    const int h = p.dc.DrawText(label + " " + value, &wrapped,
                                DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT);
    EXPECT_LE(wrapped.Width(), 120);
    EXPECT_GE(h, 4 * lineH);
    // Drawn, nothing passes the right edge, and every line is inked.
    CRect rc{0, 0, 120, 400};
    p.dc.DrawText(label + " " + value, &rc, DT_EXPANDTABS | DT_WORDBREAK | DT_EDITCONTROL);
    const QRect box = DarkBox(p.Image());
    EXPECT_LE(box.right(), 119);
    EXPECT_GE(box.bottom(), h - lineH);
    // Without DT_EDITCONTROL the long word stays whole and is clipped.
    CRect whole{0, 0, 120, 0};
    EXPECT_EQ(p.dc.DrawText(value, &whole, DT_WORDBREAK | DT_CALCRECT), lineH);
    EXPECT_GT(whole.Width(), 120);
}

TEST(PrintingContext, PenStylesBrushesAndPolygons) {
    Page page(200, 200, 100);
    CDC& dc = page.dc;
    struct Case {
        int style;
        std::vector<int> runs;
    } cases[] = {
        {PS_SOLID, {48}},
        {PS_DASH, {18, 6, 18, 6}},
        {PS_DOT, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {PS_DASHDOT, {9, 6, 3, 6, 9, 6, 3, 6}},
        {PS_DASHDOTDOT, {9, 3, 3, 3, 3, 3, 9, 3, 3, 3, 3, 3}},
    };
    int y = 10;
    for (const Case& c : cases) {
        dc.SelectObject(CPen{c.style, 1, kBlack});
        const CPoint pts[2] = {{10, y}, {58, y}};
        dc.Polyline(pts, 2);
        EXPECT_EQ(Runs(page.Image(), y, 10, 58), c.runs) << c.style;
        y += 10;
    }
    // A wider styled pen draws solid.
    dc.SelectObject(CPen{PS_DASH, 3, kBlack});
    dc.MoveTo(10, y);
    dc.LineTo(100, y);
    EXPECT_EQ(Runs(page.Image(), y, 12, 98), std::vector<int>{86});

    struct Brush {
        int id;
        COLORREF colour;
    } brushes[] = {{WHITE_BRUSH, kWhite},
                   {LTGRAY_BRUSH, RGB(192, 192, 192)},
                   {GRAY_BRUSH, RGB(128, 128, 128)},
                   {DKGRAY_BRUSH, RGB(64, 64, 64)},
                   {BLACK_BRUSH, kBlack}};
    for (const Brush& b : brushes) {
        EXPECT_FALSE(GetStockBrush(b.id).bHollow);
        EXPECT_EQ(GetStockBrush(b.id).crColor, b.colour);
    }
    EXPECT_TRUE(GetStockBrush(NULL_BRUSH).bHollow);

    // A polygon fills its inside and outlines every vertex.
    Page poly(100, 100, 100);
    poly.dc.SelectObject(GetStockBrush(GRAY_BRUSH));
    poly.dc.SelectObject(CPen{PS_SOLID, 1, kBlack});
    const CPoint square[4] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}};
    poly.dc.Polygon(square, 4);
    const QImage img = poly.Image();
    EXPECT_EQ(DarkBox(img), QRect(QPoint(10, 10), QPoint(50, 40)));
    EXPECT_EQ(FromQRgb(img.pixel(30, 25)), RGB(128, 128, 128));
    EXPECT_EQ(FromQRgb(img.pixel(50, 40)), kBlack);
}

TEST(PrintingContext, StretchedPicturesKeepTheirPixels) {
    CDC src;
    src.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&src, 2, 2);
    src.SelectObject(bmp);
    src.FillSolidRect({0, 0, 1, 1}, RGB(255, 0, 0));
    src.FillSolidRect({1, 0, 2, 1}, RGB(0, 255, 0));
    src.FillSolidRect({0, 1, 2, 2}, RGB(0, 0, 255));

    Page page(100, 100, 100);
    ASSERT_TRUE(page.dc.StretchBlt(10, 10, 20, 20, &src, 0, 0, 2, 2));
    QImage img = page.Image();
    EXPECT_EQ(FromQRgb(img.pixel(10, 10)), RGB(255, 0, 0));
    EXPECT_EQ(FromQRgb(img.pixel(19, 19)), RGB(255, 0, 0));  // no smoothing at the seam
    EXPECT_EQ(FromQRgb(img.pixel(20, 19)), RGB(0, 255, 0));
    EXPECT_EQ(FromQRgb(img.pixel(29, 29)), RGB(0, 0, 255));
    EXPECT_EQ(FromQRgb(img.pixel(30, 30)), kWhite);

    // A source rectangle twice the picture's width: the picture takes its
    // half of the destination, the other half is left as it was.
    Page wide(100, 100, 100);
    wide.dc.StretchBlt(0, 0, 40, 20, &src, 0, 0, 4, 2);
    img = wide.Image();
    EXPECT_EQ(FromQRgb(img.pixel(19, 0)), RGB(0, 255, 0));
    EXPECT_EQ(FromQRgb(img.pixel(20, 0)), kWhite);
    EXPECT_EQ(FromQRgb(img.pixel(39, 19)), kWhite);

    // A device-independent bitmap's rows count from its bottom.
    Dib dib;
    dib.header.biWidth = 1;
    dib.header.biHeight = 2;
    dib.header.biBitCount = 24;
    dib.bits = {0, 0, 255, 0, /* bottom: red */ 255, 0, 0, 0 /* top: blue */};
    Page dibPage(20, 20, 100);
    EXPECT_EQ(dibPage.dc.StretchDIBits(0, 0, 10, 10, 0, 0, 1, 2, dib), 2);
    img = dibPage.Image();
    EXPECT_EQ(FromQRgb(img.pixel(5, 0)), RGB(0, 0, 255));
    EXPECT_EQ(FromQRgb(img.pixel(5, 9)), RGB(255, 0, 0));
}

// The print preview draws printer pages at screen resolution. A picture in
// the page is reduced by averaging: one-pixel stripes at the printer's
// resolution come out grey, not as whole black or white columns (sampling
// every few pixels would show small text with strokes missing).
TEST(PrintingContext, PreviewReducesPicturesByAveraging) {
    struct StripesClient : CPrintClient {
        int dpi = 0;
        void OnPrint(CDC* pDC, CPrintInfo*) override {
            dpi = pDC->GetDeviceCaps(LOGPIXELSX);
            CDC mem;
            mem.CreateCompatibleDC(pDC);
            CBitmap stripes;
            stripes.CreateCompatibleBitmap(pDC, dpi, dpi);
            mem.SelectObject(stripes);
            for (int x = 0; x < dpi; ++x)
                mem.FillSolidRect({x, 0, x + 1, dpi}, x % 2 ? kWhite : kBlack);
            pDC->StretchBlt(0, 0, dpi, dpi, &mem, 0, 0, dpi, dpi, SRCCOPY);
        }
    } client;
    QImage page;
    PreviewScript preview;
    preview.Then([&](CPrintPreview& pv) {
        page = BitmapToImage(pv.PageImage(1));
        pv.Close();
    });
    EXPECT_EQ(RunPrintPreview(client).result, PrintResult::Cancelled);
    ASSERT_GE(client.dpi, 2 * CPrintPreview::kPreviewDpi);
    ASSERT_GE(page.width(), CPrintPreview::kPreviewDpi);
    // The inch of stripes covers the preview's first 100 x 100 pixels.
    for (int y = 5; y < 95; y += 10)
        for (int x = 5; x < 95; ++x) {
            const int grey = qGray(page.pixel(x, y));
            ASSERT_GT(grey, 40) << x << "," << y;
            ASSERT_LT(grey, 215) << x << "," << y;
        }
    // Beside the picture the page stays white.
    EXPECT_EQ(qGray(page.pixel(110, 50)), 255);
}

TEST(PrinterSettings, OneSetPerRunWhetherOrNotThereIsAPrinter) {
    TempProgramFolder folder;
    SetTestDefaultPrinter(TestPrinter::None);
    EXPECT_FALSE(HasDefaultPrinter());
    DEVMODE dm = GetAppPrinterSettings();
    EXPECT_EQ(dm.dmDeviceName, "");
    EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    SetAppPrinterSettings(dm);
    EXPECT_EQ(GetAppPrinterSettings().dmOrientation, DMORIENT_LANDSCAPE);
    CPrintJob none;
    EXPECT_FALSE(none.StartDoc("report"));  // nowhere to print

    // A PDF file as the default printer: the job prints into it, and an
    // orientation reset takes effect from the next page.
    const std::string pdf = folder.Path("default.pdf");
    SetTestDefaultPrinter(TestPrinter::PdfFile, pdf);
    EXPECT_TRUE(HasDefaultPrinter());
    EXPECT_EQ(GetAppPrinterSettings().dmOrientation, DMORIENT_PORTRAIT);
    {
        CPrintJob job;
        ASSERT_TRUE(job.StartDoc("report"));
        CDC* dc = job.GetDC();
        ASSERT_NE(dc, nullptr);
        EXPECT_TRUE(dc->IsPrinting());
        EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 600);
        const int portraitWidth = dc->GetDeviceCaps(HORZRES);
        EXPECT_GT(dc->GetDeviceCaps(VERTRES), portraitWidth);
        job.StartPage();
        dc->TextOut(0, 0, "one");
        dc->ResetDC(DMORIENT_LANDSCAPE);
        job.EndPage();
        job.StartPage();
        dc->TextOut(0, 0, "second");
        EXPECT_GT(dc->GetDeviceCaps(HORZRES), portraitWidth);
        job.EndPage();
        EXPECT_TRUE(job.EndDoc());
    }
    const std::string info = RunCommand("pdfinfo -f 1 -l 2 '" + pdf + "' 2>&1");
    EXPECT_NE(info.find("Page    1 size:  595 x 842"), std::string::npos) << info;  // A4 portrait
    EXPECT_NE(info.find("Page    2 size:  842 x 595"), std::string::npos) << info;  // landscape
    const std::string text = RunCommand("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_NE(text.find("one"), std::string::npos) << text;
    EXPECT_NE(text.find("second"), std::string::npos) << text;
    SetTestDefaultPrinter(TestPrinter::Machine);
}

// A job on a printer runs through the printer's queue: the copies and the
// paper the printer dialog chose reach the job the queue takes, and a queue
// that does not take the job ends it Refused, naming the printer, with
// nothing printed.
TEST(PrintQueue, TheDialogsChoiceReachesTheQueueAndItsAnswerTheOutcome) {
    TempProgramFolder folder;
    struct TwoPages : CPrintClient {
        void OnBeginPrinting(CDC*, CPrintInfo* pInfo) override { pInfo->SetMaxPage(2); }
        void OnPrint(CDC* pDC, CPrintInfo* pInfo) override {
            pDC->TextOut(0, 0, "page" + std::to_string(pInfo->m_nCurPage));
        }
    } client;
    struct Case {
        TestPrinter printer;
        int copies;
        const char* paper;
        int orientation;
        PrintResult result;
        const char* size;  // the spooled pages' size in points
    };
    const Case cases[] = {
        {TestPrinter::Spooler, 1, "A4", DMORIENT_PORTRAIT, PrintResult::Printed, "595 x 842"},
        {TestPrinter::Spooler, 3, "Letter", DMORIENT_LANDSCAPE, PrintResult::Printed, "792 x 612"},
        {TestPrinter::Spooler, 2, "A5", DMORIENT_PORTRAIT, PrintResult::Printed, "420 x 595"},
        {TestPrinter::Refusing, 1, "A4", DMORIENT_PORTRAIT, PrintResult::Refused, nullptr},
        {TestPrinter::Refusing, 4, "A5", DMORIENT_LANDSCAPE, PrintResult::Refused, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.copies) + " " + c.paper);
        SetTestDefaultPrinter(c.printer, folder.Path("spool.pdf"));
        const std::string name = DefaultPrinterName();
        const PrintDialogHandler old = SetPrintDialogHandler([&](const PrintDialogCall& call) {
            EXPECT_EQ(call.settings.dmDeviceName, name);
            PrintDialogResult r;
            r.result = IDOK;
            r.nCopies = c.copies;
            r.strPaper = c.paper;
            r.nOrientation = c.orientation;
            r.nResolution = 300;
            r.margins = {6.35, 6.35, 6.35, 6.35};
            return r;
        });
        const PrintOutcome out = RunPrintJob(client);
        SetPrintDialogHandler(old);
        EXPECT_EQ(out.result, c.result);
        if (c.result == PrintResult::Refused) {
            EXPECT_EQ(out.strTarget, name);
            EXPECT_TRUE(TestSpooledJobs().empty());
            EXPECT_FALSE(std::ifstream(folder.Path("spool-1.pdf")).good());
            continue;
        }
        ASSERT_EQ(TestSpooledJobs().size(), 1u);
        const SpooledJob job = TestSpooledJobs()[0];
        EXPECT_EQ(job.nCopies, c.copies);
        EXPECT_EQ(job.nPages, 2);
        const std::string info = RunCommand("pdfinfo -f 1 -l 2 '" + job.strFile + "' 2>&1");
        EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Page    2 size:  ") + c.size), std::string::npos) << info;
        const std::string text = RunCommand("pdftotext '" + job.strFile + "' - 2>&1");
        EXPECT_NE(text.find("page2"), std::string::npos) << text;
    }
    SetTestDefaultPrinter(TestPrinter::Machine);
}

// A printer the machine does not have (removed since it was chosen) takes no
// job: the outcome names it as a printer that printed nothing, not as a file
// that could not be saved.
TEST(PrintQueue, APrinterTheMachineDoesNotHaveIsSaidToHavePrintedNothing) {
    SetTestDefaultPrinter(TestPrinter::Machine);
    struct OnePage : CPrintClient {
        void OnPrint(CDC* pDC, CPrintInfo*) override { pDC->TextOut(0, 0, "page"); }
    } client;
    DEVMODE dm = GetAppPrinterSettings();
    dm.dmDeviceName = "Brenvale test printer that is not there";
    dm.strOutputFile.clear();
    SetAppPrinterSettings(dm);
    const PrintDialogHandler old = SetPrintDialogHandler([](const PrintDialogCall&) {
        PrintDialogResult r;
        r.result = IDOK;
        r.margins = {6.35, 6.35, 6.35, 6.35};
        return r;
    });
    const PrintOutcome out = RunPrintJob(client);
    SetPrintDialogHandler(old);
    EXPECT_EQ(out.result, PrintResult::Refused);
    EXPECT_EQ(out.strTarget, "Brenvale test printer that is not there");
    SetTestDefaultPrinter(TestPrinter::Machine);
}

// A job goes to the printer chosen in the printer dialog, or nowhere: a
// chosen printer that the print server no longer has when the job starts
// (removed after OK) refuses the job naming it, and neither the server's
// default printer nor any other printer gets a page of it.
TEST(PrintQueue, AChosenPrinterGoneWhenTheJobStartsIsRefusedAndNoOtherPrinterGetsTheJob) {
    TempProgramFolder folder;
    struct OnePage : CPrintClient {
        void OnBeginPrinting(CDC*, CPrintInfo* pInfo) override { pInfo->SetMaxPage(1); }
        void OnPrint(CDC* pDC, CPrintInfo*) override { pDC->TextOut(0, 0, "page"); }
    } client;
    const std::string other = "Test Other";
    struct Case {
        const char* name;
        bool chooseDefault;  // the server's default printer chosen, else the other one
        bool removed;        // the chosen printer removed after OK
    };
    const Case cases[] = {
        {"other there", false, false},
        {"other removed", false, true},
        {"default removed", true, true},
        {"default there", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string spool = folder.Path(std::string(c.name) + ".pdf");
        SetTestDefaultPrinter(TestPrinter::Spooler, spool);
        AddTestPrinter(other);
        const std::string chosen = c.chooseDefault ? DefaultPrinterName() : other;
        const PrintDialogHandler old = SetPrintDialogHandler([&](const PrintDialogCall&) {
            PrintDialogResult r;
            r.result = IDOK;
            r.strPrinter = chosen;
            r.margins = {6.35, 6.35, 6.35, 6.35};
            // The user pressed OK; the printer goes before the job starts.
            if (c.removed) RemoveTestPrinter(chosen);
            return r;
        });
        const PrintOutcome out = RunPrintJob(client);
        SetPrintDialogHandler(old);
        if (c.removed) {
            EXPECT_EQ(out.result, PrintResult::Refused);
            EXPECT_EQ(out.strTarget, chosen);
            EXPECT_TRUE(TestSpooledJobs().empty());
            EXPECT_FALSE(std::ifstream(folder.Path(std::string(c.name) + "-1.pdf")).good());
            continue;
        }
        EXPECT_EQ(out.result, PrintResult::Printed);
        ASSERT_EQ(TestSpooledJobs().size(), 1u);
        EXPECT_EQ(TestSpooledJobs()[0].strPrinter, chosen);
        const std::string text = RunCommand("pdftotext '" + TestSpooledJobs()[0].strFile + "' -");
        EXPECT_NE(text.find("page"), std::string::npos) << text;
    }
    SetTestDefaultPrinter(TestPrinter::Machine);
}

// The real preview window takes the screen's available area and no more,
// so its tool bar, page and scroll bars are all in view.
TEST(PrintingContext, PreviewWindowFitsTheAvailableScreen) {
    struct BlankClient : CPrintClient {
        void OnPrint(CDC*, CPrintInfo*) override {}
    } client;
    EnableRealDialogs(true);
    QRect shown, available;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            // A preview that never shows fails the test instead of hanging it.
            if (++ticks > 1000 && w) {
                poll.stop();
                w->close();
            }
            return;
        }
        poll.stop();
        shown = w->frameGeometry();
        available = w->screen()->availableGeometry();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    });
    poll.start(10);
    RunPrintPreview(client);
    EnableRealDialogs(false);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(available.contains(shown)) << shown.width() << "x" << shown.height() << " on "
                                           << available.width() << "x" << available.height();
    // It uses that area rather than a small window in a corner.
    EXPECT_GE(shown.height(), available.height() * 3 / 4);
}

#pragma once
// The drawing context: pens, brushes, fonts, lines, rectangles, text, memory
// bitmaps and the copy between contexts, with the semantics the program's
// drawing code was written for (those of the Windows drawing interface):
// - a line runs from its first point up to, not including, its second, and a
//   line to the current position draws nothing;
// - a pen of width 0 or 1 is a one-pixel pen, never antialiased; its dotted
//   style is three pixels on, three off, restarting with every line; a dotted
//   pen wider than one pixel draws solid;
// - a wider solid pen draws round ends and joins, without antialiasing;
// - fonts are logical fonts: a negative height is the character height in
//   pixels, a positive one the cell height; point sizes in tenths of a point
//   convert at the context's resolution (96 dpi on screen and in memory);
// - text is placed by the top-left corner of its cell and is not antialiased;
// - coordinates are logical units of the context's mapping mode (MM_TEXT:
//   device pixels moved by the window and viewport origins; MM_ANISOTROPIC:
//   scaled from the window extent to the viewport extent).
// The same calls draw the same pixels into a memory bitmap, a window and a
// printer page. Nothing here exposes Qt: callers above the platform layer use
// these types only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace platform {

// A window the program draws into (the widget of a control).
using HWND = QWidget*;

// Colours as the Windows platform writes them: 0x00BBGGRR.
using COLORREF = std::uint32_t;
constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF cr) {
    return static_cast<int>(cr & 0xFF);
}
constexpr int GetGValue(COLORREF cr) {
    return static_cast<int>((cr >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF cr) {
    return static_cast<int>((cr >> 16) & 0xFF);
}
// What GetPixel returns outside the picture.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const CSize&, const CSize&) = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const CRect&, const CRect&) = default;
};

// One-pixel pens draw their style (dash 18 on 6 off, dot 3 on 3 off,
// dash-dot 9-6-3-6, dash-dot-dot 9-3-3-3-3-3); wider pens draw solid.
enum PenStyle : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5
};
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };
// HORZRES and VERTRES: the printable area in pixels (a printer page's origin
// is the top-left corner of its printable area).
enum DeviceCap : int { HORZRES = 8, VERTRES = 10, LOGPIXELSX = 88, LOGPIXELSY = 90 };
enum MapMode : int { MM_TEXT = 1, MM_ANISOTROPIC = 8 };
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
// Stretch modes: HALFTONE smooths a stretched picture, the others copy
// pixels as they fall.
enum StretchMode : int { BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4 };

// DrawText formats.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_EDITCONTROL = 0x2000,
};

struct CPen {
    int nStyle = PS_SOLID;
    int nWidth = 1;
    COLORREF crColor = 0;
};

struct CBrush {
    COLORREF crColor = 0;
    bool bHollow = false;
    static CBrush Solid(COLORREF cr) { return CBrush{cr, false}; }
    static CBrush Hollow() { return CBrush{0, true}; }
};

// The stock brushes, in the colours of the Windows drawing interface.
enum StockBrush : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH = 1,
    GRAY_BRUSH = 2,
    DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4,
    NULL_BRUSH = 5
};
CBrush GetStockBrush(int nBrush);

// A logical font: face name, height in logical units (negative: character
// height, positive: cell height, 0: the default height), weight (0 or
// 100..900; 0 and 400 are normal, 700 bold), italic, underline, strike-out
// and the escapement (the angle of the text line in tenths of a degree,
// counter-clockwise). A face the machine lacks falls back through font
// matching.
struct CFont {
    std::string strFace;
    int nHeight = 0;
    int nWeight = 0;
    bool bItalic = false;
    bool bUnderline = false;
    bool bStrikeOut = false;
    int nEscapement = 0;
    friend bool operator==(const CFont&, const CFont&) = default;
};

// The record a font is created from. Width, orientation, character set,
// precisions, quality and pitch are taken as given and do not change the
// font chosen.
struct LOGFONT {
    int lfHeight = 0;
    int lfWidth = 0;
    int lfEscapement = 0;
    int lfOrientation = 0;
    int lfWeight = 0;
    bool lfItalic = false;
    bool lfUnderline = false;
    bool lfStrikeOut = false;
    int lfCharSet = 0;
    int lfOutPrecision = 0;
    int lfClipPrecision = 0;
    int lfQuality = 0;
    int lfPitchAndFamily = 0;
    std::string lfFaceName;
};
CFont CreateFontIndirect(const LOGFONT& lf);

// The metrics of the selected font, in pixels: tmHeight = ascent + descent.
struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
    int tmWeight = 0;
};

// The height of a font of nPointSize tenths of a point on a device of dpi
// pixels per inch, as a point-size font is created: -(dpi x size / 720)
// rounded to the nearest integer.
int PointSizeToHeight(int nPointSize, int dpi);
CFont PointFont(const std::string& strFace, int nPointSize, int dpi = 96);
// The font a fresh context starts with (the system font).
CFont DefaultFont();

class CDC;
struct Dib;
struct DEVMODE;

// A bitmap in memory (32 bits per pixel). Copies share the same pixels, as
// two handles of one bitmap would.
class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&);
    CBitmap& operator=(const CBitmap&);

    // A bitmap of the context's colour format, filled black. Fails (and stays
    // empty) for a size below 1 x 1 or one that cannot be allocated.
    bool CreateCompatibleBitmap(const CDC* pDC, int nWidth, int nHeight);
    bool IsNull() const;
    CSize GetSize() const;
    friend bool operator==(const CBitmap& a, const CBitmap& b) { return a.m_p == b.m_p; }

    struct Data;
    std::shared_ptr<Data> m_p;
};

class CDC {
public:
    // A context that draws nowhere (the screen's context of no window).
    CDC();
    // The context of a window: what is drawn here appears in the window.
    explicit CDC(HWND hWnd);
    ~CDC();
    CDC(CDC&&) noexcept;
    CDC& operator=(CDC&&) noexcept;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Makes this a memory context (drawing nowhere until a bitmap is
    // selected). pDC may be null.
    bool CreateCompatibleDC(const CDC* pDC);

    // Each returns what was selected before, to be selected back.
    CBitmap SelectObject(const CBitmap& bitmap);
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    const CFont& GetCurrentFont() const;

    COLORREF SetTextColor(COLORREF cr);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF cr);
    int SetBkMode(int nMode);
    int GetBkMode() const;
    int GetDeviceCaps(int nIndex) const;
    // True for a printer page and an image page.
    bool IsPrinting() const;

    // Mapping modes: MM_TEXT and MM_ANISOTROPIC (any other mode is taken as
    // MM_TEXT). Each returns the previous value.
    int SetMapMode(int nMode);
    int GetMapMode() const;
    CPoint SetWindowOrg(int x, int y);
    CSize SetWindowExt(int cx, int cy);
    CPoint SetViewportOrg(int x, int y);
    CSize SetViewportExt(int cx, int cy);
    void LPtoDP(CPoint* pts, int nCount = 1) const;
    void LPtoDP(CRect* rc) const;
    void DPtoLP(CPoint* pts, int nCount = 1) const;
    void DPtoLP(CRect* rc) const;

    // Saves the selected objects, colours, modes, mapping and position; the
    // saved level (1, 2, ...). RestoreDC(-1) restores the last saved state,
    // RestoreDC(n) the state of level n, dropping the later ones.
    int SaveDC();
    bool RestoreDC(int nSavedDC);

    CPoint MoveTo(int x, int y);
    CPoint GetCurrentPosition() const;
    // A line with the current pen from the current position to (x, y), which
    // becomes the current position.
    bool LineTo(int x, int y);
    // Outline with the current pen and interior with the current brush; the
    // outline of a one-pixel pen covers columns l..r-1 and rows t..b-1.
    bool Rectangle(int l, int t, int r, int b);
    void FillRect(const CRect& rc, const CBrush& brush);
    void FillSolidRect(const CRect& rc, COLORREF cr);
    // Lines with the current pen through the points, the last point left
    // out.
    bool Polyline(const CPoint* pts, int nCount);
    // A closed figure: interior with the current brush, outline with the
    // current pen through every point.
    bool Polygon(const CPoint* pts, int nCount);

    // Text with its cell's top-left corner at (x, y), in the text colour;
    // an opaque background mode paints the cell in the background colour.
    bool TextOut(int x, int y, const std::string& strText);
    CSize GetTextExtent(const std::string& strText) const;
    bool GetTextMetrics(TEXTMETRIC* ptm) const;
    // Text laid out in rc by the DT_ format: lines of the font's height,
    // aligned left, centred or right; DT_WORDBREAK breaks lines between
    // words that pass the right edge (a word wider than rc stays whole, or
    // with DT_EDITCONTROL is broken between characters); DT_EXPANDTABS
    // moves a tab on to the next stop, every eight average character widths
    // from rc's left (otherwise Qt places it);
    // DT_SINGLELINE keeps one line, which DT_VCENTER centres vertically;
    // without DT_NOCLIP nothing is drawn outside rc; without DT_NOPREFIX an
    // "&" marks the next character and "&&" prints one. DT_CALCRECT draws
    // nothing and sets rc's right to left + the widest line and its bottom
    // below the last line. The result is the height of the text.
    int DrawText(const std::string& strText, CRect* rc, unsigned nFormat);

    // How StretchBlt and StretchDIBits scale; the previous mode.
    int SetStretchBltMode(int nMode);
    int GetStretchBltMode() const;

    // Copies w x h pixels from (xSrc, ySrc) of pSrcDC to (x, y); parts outside
    // either picture are left out. Only SRCCOPY is known.
    bool BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                std::uint32_t dwRop = SRCCOPY);
    // Copies the source rectangle of pSrcDC's picture stretched into the
    // destination rectangle, pixel by pixel without smoothing (smoothed in
    // the HALFTONE stretch mode). The part of
    // the source rectangle beyond the picture paints nothing over its share
    // of the destination. Only SRCCOPY is known.
    bool StretchBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                    int nSrcWidth, int nSrcHeight, std::uint32_t dwRop = SRCCOPY);
    // The same from a device-independent bitmap; the source rectangle is in
    // the bitmap's rows counted from its bottom. The number of scan lines
    // drawn, 0 when nothing was.
    int StretchDIBits(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                      int nSrcHeight, const Dib& dib, std::uint32_t dwRop = SRCCOPY);

    // A printer page takes the orientation (1 portrait, 2 landscape) from
    // its next page on; other contexts are not changed.
    bool ResetDC(int nOrientation);
    // A printer page takes the settings' paper and orientation from its next
    // page on (before the job's first page, from that page); its device
    // capabilities follow at once. Other contexts are not changed.
    bool ResetDC(const DEVMODE& dm);

    // The colour at a pixel, CLR_INVALID outside the picture or where the
    // context has no pixels of its own.
    COLORREF GetPixel(int x, int y) const;

    struct Impl;
    std::unique_ptr<Impl> m_p;
};

// A printing context that draws into page as a printer page of dpi pixels
// per inch: its printable area is the whole bitmap, GetDeviceCaps reports
// dpi and the bitmap's size, and ResetDC changes nothing.
CDC ImagePageDC(const CBitmap& page, int dpi);

}  // namespace platform

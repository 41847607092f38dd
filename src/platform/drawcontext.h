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
// - text is placed by the top-left corner of its cell and is not antialiased.
// The same calls draw the same pixels into a memory bitmap, a window and a
// printer page. Nothing here exposes Qt: callers above the platform layer use
// these types only.
#include <cstdint>
#include <memory>
#include <string>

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

enum PenStyle : int { PS_SOLID = 0, PS_DOT = 2, PS_NULL = 5 };
enum BackgroundMode : int { TRANSPARENT = 1, OPAQUE = 2 };
enum DeviceCap : int { LOGPIXELSX = 88, LOGPIXELSY = 90 };
constexpr std::uint32_t SRCCOPY = 0x00CC0020;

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

// A logical font: face name, height in logical units (negative: character
// height, positive: cell height, 0: the default height) and weight (0 or
// 100..900; 0 and 400 are normal, 700 bold).
struct CFont {
    std::string strFace;
    int nHeight = 0;
    int nWeight = 0;
    friend bool operator==(const CFont&, const CFont&) = default;
};

// The height of a font of nPointSize tenths of a point on a device of dpi
// pixels per inch, as a point-size font is created: -(dpi x size / 720)
// rounded to the nearest integer.
int PointSizeToHeight(int nPointSize, int dpi);
CFont PointFont(const std::string& strFace, int nPointSize, int dpi = 96);
// The font a fresh context starts with (the system font).
CFont DefaultFont();

class CDC;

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
    int GetDeviceCaps(int nIndex) const;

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

    // Text with its cell's top-left corner at (x, y), in the text colour.
    bool TextOut(int x, int y, const std::string& strText);
    CSize GetTextExtent(const std::string& strText) const;

    // Copies w x h pixels from (xSrc, ySrc) of pSrcDC to (x, y); parts outside
    // either picture are left out. Only SRCCOPY is known.
    bool BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                std::uint32_t dwRop = SRCCOPY);

    // The colour at a pixel, CLR_INVALID outside the picture or where the
    // context has no pixels of its own.
    COLORREF GetPixel(int x, int y) const;

    struct Impl;
    std::unique_ptr<Impl> m_p;
};

}  // namespace platform

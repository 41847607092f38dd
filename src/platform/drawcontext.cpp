// The drawing context on Qt. Memory bitmaps and window surfaces are RGB32
// images: one-pixel lines are rasterised straight into their pixels (so the
// geometry is exactly the one described in drawcontext_lines.h, whatever Qt
// version draws the rest), while text, wide pens and copies go through one
// QPainter per image. A context over someone else's painter (a printer page)
// draws everything through that painter with the same pen rules.
#include "platform/drawcontext.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/drawcontext_lines.h"
#include "platform/drawcontext_qt.h"

namespace platform {

namespace {
constexpr int kScreenDpi = 96;
// Cell height in pixels for a logical font whose nHeight is 0.
constexpr int kDefaultCellHeight = 16;
constexpr char kSurfaceName[] = "brenvale-draw-surface";
}  // namespace

// Pixels that contexts draw into, with the one painter that may be active on
// them (shared by every context that draws there).
struct Surface {
    QImage image;
    // Declared after image so that it is destroyed first: a QPainter has to end before the image
    // it paints on goes away.
    std::unique_ptr<QPainter> painter;

    // The painter starts on first use and stays active for later text and wide lines. Code here
    // that copies the whole image out, gives it to another painter or replaces it calls EndPainter
    // first.
    QPainter* Painter() {
        if (image.isNull()) return nullptr;
        if (!painter) {
            painter = std::make_unique<QPainter>(&image);
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setRenderHint(QPainter::TextAntialiasing, false);
        }
        return painter.get();
    }
    void EndPainter() { painter.reset(); }
};

struct CBitmap::Data : Surface {};

namespace {

// The surface of a window: what the program drew into it, painted over the
// widget whenever it repaints.
class WindowSurface : public QObject {
public:
    // Being a child of the widget, the surface is deleted with it. The event filter lets it see
    // paint events before the widget does.
    explicit WindowSurface(QWidget* widget) : QObject(widget), widget_(widget) {
        setObjectName(kSurfaceName);
        widget->installEventFilter(this);
    }
    Surface surface;
    bool drawn = false;

    // The image at the widget's current size, keeping what it showed.
    QImage* Image() {
        const QSize size = widget_->size();
        if (size.isEmpty()) return nullptr;
        // A new size means a new image: the old picture goes to its top-left corner, added area is
        // black, and whatever no longer fits is lost. Growing from 100 x 50 to 120 x 50 leaves
        // columns 100..119 black.
        if (surface.image.size() != size) {
            surface.EndPainter();
            QImage grown(size, QImage::Format_RGB32);
            grown.fill(Qt::black);
            if (!surface.image.isNull()) {
                QPainter p(&grown);
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(0, 0, surface.image);
            }
            surface.image = std::move(grown);
        }
        return &surface.image;
    }
    // update() only schedules a repaint, so a run of drawing calls can end in a single paint
    // event, where eventFilter shows the result.
    void Changed() {
        drawn = true;
        widget_->update();
    }

protected:
    // Returning true consumes the event, so once something has been drawn the widget's own
    // painting no longer runs. Until then paint events pass through to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Paint && drawn &&
            !surface.image.isNull()) {
            surface.EndPainter();
            QPainter p(widget_);
            p.drawImage(0, 0, surface.image);
            return true;
        }
        return false;
    }

private:
    QWidget* widget_;
};

// Both the name and the type must match, so another child that happens to carry the name is not
// taken. With create false, a window without a surface gives null and stays as it was.
WindowSurface* FindSurface(QWidget* widget, bool create) {
    if (!widget) return nullptr;
    for (QObject* child : widget->children())
        if (child->objectName() == QLatin1String(kSurfaceName))
            if (auto* s = dynamic_cast<WindowSurface*>(child)) return s;
    return create ? new WindowSurface(widget) : nullptr;  // owned by the widget
}

QColor ToQColor(COLORREF cr) {
    return QColor(ToQRgb(cr));
}

QFont MakeQFont(const CFont& font) {
    QFont f(QString::fromUtf8(font.strFace.c_str()));
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Weight 0 leaves Qt's normal weight in place; the clamp keeps other values in the range QFont
    // accepts.
    if (font.nWeight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp(font.nWeight, 1, 1000)));
    if (font.nHeight < 0) {
        f.setPixelSize(std::max(1, -font.nHeight));
    } else {
        // A cell height: scale the character height so that ascent plus
        // descent come to the height asked for.
        const int cell = font.nHeight > 0 ? font.nHeight : kDefaultCellHeight;
        f.setPixelSize(cell);
        // The first size is a trial that shows how tall the face comes out, and the second
        // corrects it in proportion. If a cell of 16 measures 19, the size becomes 16 * 16 / 19 =
        // 13.47, rounded to 13.
        const int got = QFontMetrics(f).height();
        if (got > 0)
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / got))));
    }
    return f;
}

// Selects where drawing goes: Null discards it, Memory writes into the selected bitmap, Window
// into the widget's surface, and Painter hands it to an external painter, from which no pixels can
// be read back.
enum class Kind { Null, Memory, Window, Painter };

}  // namespace

struct CDC::Impl {
    Kind kind = Kind::Null;
    CBitmap bitmap;                // Memory
    // Becomes null when the widget is destroyed, so a context that outlives its window draws
    // nowhere instead of using a dangling pointer.
    QPointer<QWidget> widget;      // Window
    QPainter* external = nullptr;  // Painter (not owned)

    CPen pen;
    CBrush brush = CBrush::Solid(RGB(255, 255, 255));
    CFont font = DefaultFont();
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    CPoint pos;

    // Both caches are built from font on first use. Code that changes font must reset them, as
    // SelectObject does, or text would go on being drawn and measured with the old one.
    mutable std::optional<QFont> qfont;
    mutable std::optional<QFontMetrics> metrics;

    // The surface drawing lands on, or null (no pixels of its own).
    Surface* TargetSurface() {
        if (kind == Kind::Memory && bitmap.m_p && !bitmap.m_p->image.isNull())
            return bitmap.m_p.get();
        if (kind == Kind::Window && widget) {
            // Asking for the target creates the window's surface if there is none and brings its
            // image to the widget's current size, even for a read. The image may therefore be
            // replaced between calls, so each drawing method asks again instead of keeping pixel
            // pointers.
            WindowSurface* s = FindSurface(widget, true);
            return s->Image() ? &s->surface : nullptr;
        }
        return nullptr;
    }
    // Drawing methods call this after changing pixels. It matters only for windows, where without
    // it the change would stay off the screen and the surface would not count as drawn.
    void Touched() {
        if (kind == Kind::Window && widget)
            if (WindowSurface* s = FindSurface(widget, false)) s->Changed();
    }
    // The painter to draw with: the external one or the surface's.
    QPainter* Painter(Surface* surface) {
        if (kind == Kind::Painter) return external;
        return surface ? surface->Painter() : nullptr;
    }
    const QFont& Font() const {
        if (!qfont) qfont = MakeQFont(font);
        return *qfont;
    }
    const QFontMetrics& Metrics() const {
        if (!metrics) {
            // Measuring against the painter's own device keeps text extents in line with what that
            // device draws; otherwise Qt's default metrics serve.
            if (kind == Kind::Painter && external && external->device())
                metrics.emplace(Font(), external->device());
            else
                metrics.emplace(Font());
        }
        return *metrics;
    }

    // One line with the current pen; the current position is not touched.
    void Line(int x0, int y0, int x1, int y1);
    void LineOnImage(Surface& s, int x0, int y0, int x1, int y1);
    void LineWithPainter(QPainter* p, int x0, int y0, int x1, int y1);
};

void CDC::Impl::LineOnImage(Surface& s, int x0, int y0, int x1, int y1) {
    QImage& img = s.image;
    const QRgb rgb = ToQRgb(pen.crColor) | 0xFF000000u;
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    if (x0 == x1 && pen.nStyle != PS_DOT) {
        // Solid vertical run (the commonest line of a plotted wave): the
        // rows from y0 toward y1, y1 left out, as the general rule gives.
        if (x0 < 0 || x0 >= img.width()) return;
        // The end point is left out in both directions: 2 to 5 fills rows 2..4, and 5 to 2 gives
        // top = 3 and bottom = 5. A run wholly above or below the image ends with top > bottom
        // after the clamps and writes nothing.
        int top = y0 < y1 ? y0 : y1 + 1;
        int bottom = y0 < y1 ? y1 - 1 : y0;
        top = std::max(top, 0);
        bottom = std::min(bottom, img.height() - 1);
        for (int y = top; y <= bottom; ++y) reinterpret_cast<QRgb*>(bits + y * bpl)[x0] = rgb;
        return;
    }
    lines::ForEachPixel(x0, y0, x1, y1, img.width(), img.height(), pen.nStyle == PS_DOT,
                        [&](int x, int y) { reinterpret_cast<QRgb*>(bits + y * bpl)[x] = rgb; });
}

void CDC::Impl::LineWithPainter(QPainter* p, int x0, int y0, int x1, int y1) {
    QPen qpen(ToQColor(pen.crColor));
    if (pen.nWidth <= 1) {
        // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the painter's transform.
        // Dash lengths count in pen widths, so the pattern below is three pixels on and three off.
        qpen.setWidth(0);
        qpen.setCapStyle(Qt::FlatCap);
        if (pen.nStyle == PS_DOT) qpen.setDashPattern({3.0, 3.0});
    } else {
        qpen.setWidth(pen.nWidth);
        qpen.setCapStyle(Qt::RoundCap);
        qpen.setJoinStyle(Qt::RoundJoin);
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(qpen);
    p->drawLine(QPointF(x0, y0), QPointF(x1, y1));
}

void CDC::Impl::Line(int x0, int y0, int x1, int y1) {
    if (pen.nStyle == PS_NULL) return;
    // Leaving here also spares a window a repaint for a line that covers no pixel.
    if (x0 == x1 && y0 == y1 && pen.nWidth <= 1) return;
    if (kind == Kind::Painter) {
        if (external) LineWithPainter(external, x0, y0, x1, y1);
        return;
    }
    Surface* s = TargetSurface();
    if (!s) return;
    if (pen.nWidth <= 1) {
        // Qt's painter keeps no pixels of its own between calls, so writing
        // into the image beside an active painter is safe.
        LineOnImage(*s, x0, y0, x1, y1);
    } else {
        // Painter() cannot be null here, because TargetSurface returns only surfaces that have an
        // image.
        LineWithPainter(s->Painter(), x0, y0, x1, y1);
    }
    Touched();
}

// ---------------------------------------------------------------------------

int PointSizeToHeight(int nPointSize, int dpi) {
    // MulDiv(dpi, size, 720): rounded half away from zero.
    const long long num = static_cast<long long>(dpi) * nPointSize;
    // Adding half the divisor before the integer division does the rounding. Size 100 at 96 dpi
    // gives 9600, and (9600 + 360) / 720 = 13, so the height is -13.
    const long long q = (std::llabs(num) + 360) / 720;
    return -static_cast<int>(q);
}

CFont PointFont(const std::string& strFace, int nPointSize, int dpi) {
    return CFont{strFace, PointSizeToHeight(nPointSize, dpi), 0};
}

CFont DefaultFont() {
    return CFont{"System", PointSizeToHeight(100, kScreenDpi), 0};
}

// ---------------------------------------------------------------------------

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;
CBitmap::CBitmap(const CBitmap&) = default;
CBitmap& CBitmap::operator=(const CBitmap&) = default;

bool CBitmap::CreateCompatibleBitmap(const CDC* /*pDC*/, int nWidth, int nHeight) {
    // This bitmap lets go of its old pixels before anything can fail, while other copies of it
    // keep theirs. m_p is set again only once the new image exists and is filled.
    m_p.reset();
    if (nWidth < 1 || nHeight < 1) return false;
    auto data = std::make_shared<Data>();
    data->image = QImage(nWidth, nHeight, QImage::Format_RGB32);
    if (data->image.isNull()) return false;
    data->image.fill(Qt::black);
    m_p = std::move(data);
    return true;
}

bool CBitmap::IsNull() const {
    return !m_p || m_p->image.isNull();
}

CSize CBitmap::GetSize() const {
    if (IsNull()) return {};
    return {m_p->image.width(), m_p->image.height()};
}

// ---------------------------------------------------------------------------

CDC::CDC() : m_p(std::make_unique<Impl>()) {}

CDC::CDC(HWND hWnd) : m_p(std::make_unique<Impl>()) {
    if (hWnd) {
        m_p->kind = Kind::Window;
        m_p->widget = hWnd;
    }
}

CDC::~CDC() {
    // The bitmap may outlive this context, so its painter is not left active; another context
    // drawing on it simply starts a new one. m_p is null after a move, hence the first test.
    if (m_p && m_p->kind == Kind::Memory && m_p->bitmap.m_p) m_p->bitmap.m_p->EndPainter();
}

CDC::CDC(CDC&&) noexcept = default;
CDC& CDC::operator=(CDC&&) noexcept = default;

bool CDC::CreateCompatibleDC(const CDC* /*pDC*/) {
    // A fresh Impl puts pen, brush, font, colours and position back to their defaults, so anything
    // to be kept has to be selected again afterwards.
    m_p = std::make_unique<Impl>();
    m_p->kind = Kind::Memory;
    return true;
}

CBitmap CDC::SelectObject(const CBitmap& bitmap) {
    CBitmap old = m_p->bitmap;
    if (m_p->kind != Kind::Memory) return old;
    // The painter ends when its bitmap is selected out, but keeps running when the same bitmap is
    // selected again. Contexts of other kinds have returned above and ignore the bitmap.
    if (old.m_p && !(old == bitmap)) old.m_p->EndPainter();
    m_p->bitmap = bitmap;
    return old;
}

CPen CDC::SelectObject(const CPen& pen) {
    CPen old = m_p->pen;
    m_p->pen = pen;
    return old;
}

CBrush CDC::SelectObject(const CBrush& brush) {
    CBrush old = m_p->brush;
    m_p->brush = brush;
    return old;
}

CFont CDC::SelectObject(const CFont& font) {
    CFont old = m_p->font;
    // Selecting an equal font keeps the caches, which saves building and measuring the Qt font
    // again.
    if (!(old == font)) {
        m_p->font = font;
        m_p->qfont.reset();
        m_p->metrics.reset();
    }
    return old;
}

const CFont& CDC::GetCurrentFont() const {
    return m_p->font;
}

COLORREF CDC::SetTextColor(COLORREF cr) {
    return std::exchange(m_p->textColor, cr);
}
COLORREF CDC::GetTextColor() const {
    return m_p->textColor;
}
COLORREF CDC::SetBkColor(COLORREF cr) {
    return std::exchange(m_p->bkColor, cr);
}
int CDC::SetBkMode(int nMode) {
    return std::exchange(m_p->bkMode, nMode);
}

int CDC::GetDeviceCaps(int nIndex) const {
    if (m_p->kind == Kind::Painter && m_p->external && m_p->external->device()) {
        if (nIndex == LOGPIXELSX) return m_p->external->device()->logicalDpiX();
        if (nIndex == LOGPIXELSY) return m_p->external->device()->logicalDpiY();
        return 0;
    }
    return (nIndex == LOGPIXELSX || nIndex == LOGPIXELSY) ? kScreenDpi : 0;
}

CPoint CDC::MoveTo(int x, int y) {
    return std::exchange(m_p->pos, CPoint{x, y});
}
CPoint CDC::GetCurrentPosition() const {
    return m_p->pos;
}

bool CDC::LineTo(int x, int y) {
    m_p->Line(m_p->pos.x, m_p->pos.y, x, y);
    // The position moves even if the pen is null or there is nowhere to draw, so the next line
    // starts from the right point.
    m_p->pos = {x, y};
    return true;
}

bool CDC::Rectangle(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    // The fill takes columns l..r-2 and rows t..b-2; column r-1 and row b-1 are left to the
    // outline.
    if (!m_p->brush.bHollow) FillSolidRect(CRect{l, t, r - 1, b - 1}, m_p->brush.crColor);
    if (m_p->pen.nStyle == PS_NULL) return true;
    if (m_p->pen.nWidth <= 1) {
        // Each side leaves out its end point and the next side starts there, so on an image a
        // solid pen paints each corner once. For l = 0, t = 0, r = 4, b = 3 the sides cover
        // columns 0..2 of row 0, rows 0..1 of column 3, columns 3..1 of row 2 and rows 2..1 of
        // column 0.
        m_p->Line(l, t, r - 1, t);
        m_p->Line(r - 1, t, r - 1, b - 1);
        m_p->Line(r - 1, b - 1, l, b - 1);
        m_p->Line(l, b - 1, l, t);
        return true;
    }
    Surface* s = m_p->kind == Kind::Painter ? nullptr : m_p->TargetSurface();
    QPainter* p = m_p->Painter(s);
    if (!p) return true;
    QPen qpen(ToQColor(m_p->pen.crColor), m_p->pen.nWidth);
    qpen.setJoinStyle(Qt::MiterJoin);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(qpen);
    // The interior is already filled, and an external painter may carry a brush that drawRect
    // would use.
    p->setBrush(Qt::NoBrush);
    // The wide pen is centred on the edges, which run through columns l and r-1: l = 0 and r = 10
    // give a width of 9, with edges at 0 and 9.
    p->drawRect(QRectF(l, t, r - l - 1, b - t - 1));
    m_p->Touched();
    return true;
}

void CDC::FillRect(const CRect& rc, const CBrush& brush) {
    if (!brush.bHollow) FillSolidRect(rc, brush.crColor);
}

void CDC::FillSolidRect(const CRect& rc, COLORREF cr) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (m_p->kind == Kind::Painter) {
        if (m_p->external)
            m_p->external->fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), ToQColor(cr));
        return;
    }
    Surface* s = m_p->TargetSurface();
    if (!s) return;
    QImage& img = s->image;
    const int l = std::max(rc.left, 0), r = std::min(rc.right, img.width());
    const int t = std::max(rc.top, 0), b = std::min(rc.bottom, img.height());
    const QRgb rgb = ToQRgb(cr) | 0xFF000000u;
    uchar* bits = img.bits();
    for (int y = t; y < b; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * img.bytesPerLine());
        // The inner max stops the end from falling before the start when the rectangle lies right
        // of the image or left of it. In an image 100 wide, columns 120..129 give l = 120 and r =
        // 100, which becomes an empty span.
        std::fill(line + l, line + std::max(l, r), rgb);
    }
    m_p->Touched();
}

bool CDC::TextOut(int x, int y, const std::string& strText) {
    if (strText.empty()) return true;
    Surface* s = m_p->kind == Kind::Painter ? nullptr : m_p->TargetSurface();
    QPainter* p = m_p->Painter(s);
    // A context with nowhere to draw counts as success, as it does in LineTo and Rectangle.
    if (!p) return true;
    const QString text = QString::fromUtf8(strText.c_str(), static_cast<qsizetype>(strText.size()));
    p->setFont(m_p->Font());
    const QFontMetrics& fm = m_p->Metrics();
    // The cell has to be painted before the text, which it would otherwise cover.
    if (m_p->bkMode == OPAQUE)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(m_p->bkColor));
    p->setPen(ToQColor(m_p->textColor));
    // Qt places text by its baseline, so the ascent is added to the cell's top: y = 20 with an
    // ascent of 12 puts the baseline at 32.
    p->drawText(QPoint(x, y + fm.ascent()), text);
    m_p->Touched();
    return true;
}

CSize CDC::GetTextExtent(const std::string& strText) const {
    // These are the metrics TextOut uses, so the result is the size of the cell it paints in
    // opaque mode. An empty string has width 0 but still the font's full height.
    const QFontMetrics& fm = m_p->Metrics();
    const QString text = QString::fromUtf8(strText.c_str(), static_cast<qsizetype>(strText.size()));
    return {fm.horizontalAdvance(text), fm.height()};
}

bool CDC::BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                 std::uint32_t dwRop) {
    if (!pSrcDC || dwRop != SRCCOPY || nWidth <= 0 || nHeight <= 0) return false;
    Surface* src = pSrcDC->m_p->TargetSurface();
    if (!src) return true;  // a source without pixels of its own copies nothing
    // The source image is about to be copied or shared with from, so no painter may be left active
    // on it.
    src->EndPainter();
    Surface* dst = m_p->kind == Kind::Painter ? nullptr : m_p->TargetSurface();
    // A copy within one picture reads the pixels as they were before it.
    const QImage from = dst == src ? src->image.copy() : src->image;

    // Clip against the source picture, then against the destination.
    int sx = xSrc, sy = ySrc, dx = x, dy = y, w = nWidth, h = nHeight;
    // Cutting the start of one side moves the other side by the same amount, so pixels stay
    // paired. With xSrc = -3, x = 10, nWidth = 20 and a source 100 wide, sx becomes 0, dx 13 and w
    // 17. A start beyond the limit makes len zero or negative, which the tests after each pass
    // catch.
    auto clip = [&](int& a, int& b, int& len, int limit) {  // a: clipped coordinate, b: partner
        if (a < 0) {
            len += a;
            b -= a;
            a = 0;
        }
        len = std::min(len, limit - a);
    };
    clip(sx, dx, w, from.width());
    clip(sy, dy, h, from.height());
    if (w <= 0 || h <= 0) return true;

    if (m_p->kind == Kind::Painter) {
        if (m_p->external) m_p->external->drawImage(QPoint(dx, dy), from, QRect(sx, sy, w, h));
        return true;
    }
    if (!dst) return true;
    QImage& to = dst->image;
    // The roles are swapped for the destination. This pass only moves sx and sy forward and
    // shortens the lengths to match, so the area stays inside the source picture.
    clip(dx, sx, w, to.width());
    clip(dy, sy, h, to.height());
    if (w <= 0 || h <= 0) return true;
    // Rows can be copied as raw bytes because bitmaps and window surfaces are both RGB32, four
    // bytes a pixel. memcpy needs separate memory, which the copy made for the same-picture case
    // provides.
    for (int row = 0; row < h; ++row)
        std::memcpy(to.scanLine(dy + row) + dx * 4, from.constScanLine(sy + row) + sx * 4,
                    static_cast<size_t>(w) * 4);
    m_p->Touched();
    return true;
}

COLORREF CDC::GetPixel(int x, int y) const {
    Surface* s = m_p->TargetSurface();
    if (!s || x < 0 || y < 0 || x >= s->image.width() || y >= s->image.height()) return CLR_INVALID;
    return FromQRgb(s->image.pixel(x, y));
}

// ---------------------------------------------------------------------------

CDC PainterDC(QPainter* painter) {
    CDC dc;
    dc.m_p->kind = Kind::Painter;
    dc.m_p->external = painter;
    return dc;
}

QImage BitmapToImage(const CBitmap& bitmap) {
    if (bitmap.IsNull()) return {};
    bitmap.m_p->EndPainter();
    // copy() is deep, so later drawing into the bitmap does not show in the returned image.
    return bitmap.m_p->image.copy();
}

CBitmap BitmapFromImage(const QImage& image) {
    CBitmap bmp;
    if (image.isNull()) return bmp;
    auto data = std::make_shared<CBitmap::Data>();
    // The line, fill and copy code addresses pixels as 32-bit values, so any other format has to
    // be converted before it becomes a bitmap.
    data->image = image.convertToFormat(QImage::Format_RGB32);
    bmp.m_p = std::move(data);
    return bmp;
}

CBitmap SelectedBitmap(const CDC& dc) {
    // The returned bitmap shares its pixels with the context, so what is drawn there later shows
    // in it too.
    return dc.m_p->bitmap;
}

QImage WindowSurfaceImage(HWND hWnd) {
    WindowSurface* s = FindSurface(hWnd, false);
    // A surface can exist before anything is drawn, since GetPixel on a window creates one too;
    // the drawn flag tells that black image from a real picture.
    if (!s || !s->drawn) return {};
    s->surface.EndPainter();
    return s->surface.image.copy();
}

}  // namespace platform

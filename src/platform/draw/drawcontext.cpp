// The drawing context on Qt. Memory bitmaps and window surfaces are RGB32
// images: one-pixel lines are rasterised straight into their pixels (so the
// geometry is exactly the one described in drawcontext_lines.h, whatever Qt
// version draws the rest), while text, wide pens and copies go through one
// QPainter per image. A context over someone else's painter (a printer page)
// draws everything through that painter with the same pen rules.
#include "platform/draw/drawcontext.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/draw/dib.h"
#include "platform/draw/drawcontext_lines.h"
#include "platform/draw/drawcontext_qt.h"
#include "platform/print/printsettings.h"
#include "platform/window/wnd_p.h"

namespace platform {

namespace {
constexpr int kScreenDpi = 96;
constexpr int kDefaultCellHeight = 16;
constexpr char kSurfaceName[] = "brenvale-draw-surface";
}  // namespace

// Pixels that contexts draw into, with the one painter that may be active on
// them (shared by every context that draws there).
//
// A copy of a whole picture onto another of its size (the last step of
// every double-buffered redraw) shares the pixels instead of copying them;
// Qt's images are copied on their first write, so each keeps what it showed.
// The source of such a copy is usually repainted in full next, which would
// copy the shared pixels only to paint over them: a fill of the whole
// picture takes fresh pixels instead, the ones the destination gave up
// (kept as spare) when there are any, so a redraw neither copies nor
// allocates the picture.
struct Surface {
    QImage image;
    QImage spare;
    std::unique_ptr<QPainter> painter;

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

    // Before a fill of the whole picture: pixels of its own to write into,
    // without copying what is about to be painted over.
    void OwnPixelsForOverwrite() {
        if (image.isDetached()) return;
        EndPainter();
        if (spare.isDetached() && spare.size() == image.size() && spare.format() == image.format())
            image = std::move(spare);
        else
            image = QImage(image.size(), image.format());
        spare = QImage();
    }
    // Shows the whole of from's picture, of this picture's size and format;
    // the pixels given up become from's spare.
    void ShareWholePicture(Surface& from) {
        EndPainter();
        from.EndPainter();
        QImage old = std::exchange(image, from.image);
        if (old.isDetached()) from.spare = std::move(old);
    }
};

struct CBitmap::Data : Surface {};

namespace {

// Paints columns l..r-1 of rows t..b-1 in rgb. The first row is written a
// few pixels at a time and then doubled by copies, the other rows are copies
// of it: the C library's copy uses the widest stores the processor has, where
// a loop of single pixels would store four bytes at a time.
void FillPixels(uchar* bits, qsizetype bytesPerLine, int l, int t, int r, int b, QRgb rgb) {
    const size_t n = static_cast<size_t>(r - l);

    QRgb* first = reinterpret_cast<QRgb*>(bits + t * bytesPerLine) + l;
    size_t done = std::min<size_t>(n, 16);
    std::fill(first, first + done, rgb);
    while (done < n) {
        const size_t more = std::min(done, n - done);
        std::memcpy(first + done, first, more * sizeof(QRgb));
        done += more;
    }
    for (int y = t + 1; y < b; ++y)
        std::memcpy(reinterpret_cast<QRgb*>(bits + y * bytesPerLine) + l, first, n * sizeof(QRgb));
}

// The surface of a window: what the program drew into it, painted over the
// widget whenever it repaints.
class WindowSurface : public QObject {
public:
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
    void Changed() {
        drawn = true;
        widget_->update();
    }

protected:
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
    InstallFontSubstitutions();
    QFont f(QString::fromUtf8(font.strFace.c_str()));
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setItalic(font.bItalic);
    f.setUnderline(font.bUnderline);
    f.setStrikeOut(font.bStrikeOut);
    if (font.nWeight > 0)
        f.setWeight(static_cast<QFont::Weight>(std::clamp(font.nWeight, 1, 1000)));
    if (font.nHeight < 0) {
        f.setPixelSize(std::max(1, -font.nHeight));
    } else {
        // A cell height: scale the character height so that ascent plus
        // descent come to the height asked for.
        const int cell = font.nHeight > 0 ? font.nHeight : kDefaultCellHeight;
        f.setPixelSize(cell);
        const int got = QFontMetrics(f).height();
        if (got > 0)
            f.setPixelSize(std::max(1, static_cast<int>(std::lround(double(cell) * cell / got))));
    }
    return f;
}

enum class Kind { Null, Memory, Window, Painter };

// x * num / den rounded half away from zero, as MulDiv does.
int MulDivRound(long long x, long long num, long long den) {
    if (den == 0) return 0;
    const long long p = x * num;
    const long long q = (std::llabs(p) + std::llabs(den) / 2) / std::llabs(den);
    return static_cast<int>(((p < 0) != (den < 0)) ? -q : q);
}

// The dash pattern of a one-pixel pen on a painter, in pixels.
QList<qreal> DashPattern(int style) {
    switch (style) {
        case PS_DASH:
            return {18, 6};
        case PS_DOT:
            return {3, 3};
        case PS_DASHDOT:
            return {9, 6, 3, 6};
        case PS_DASHDOTDOT:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

// "&x" marks x, "&&" is one "&".
QString StripPrefixes(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}

// Widths of laid-out text. With DT_EXPANDTABS a tab moves on to the next
// stop, every eight average character widths from the line's start, as the
// platform's text drawing does; without it tabs are left to Qt.
struct TextMeasure {
    const QFontMetrics& fm;
    int tabStop = 0;  // 0: tabs not expanded

    int Width(const QString& line) const {
        if (tabStop <= 0 || !line.contains(u'\t')) return fm.horizontalAdvance(line);
        int x = 0;
        ForEachSegment(
            line, [&x, this](const QString& seg, int at) { x = at + fm.horizontalAdvance(seg); });
        return x;
    }
    // Draws the line with its left edge at x and its baseline at y.
    void Draw(QPainter& p, int x, int y, const QString& line) const {
        if (tabStop <= 0 || !line.contains(u'\t')) {
            p.drawText(QPoint(x, y), line);
            return;
        }
        ForEachSegment(line, [&p, x, y](const QString& seg, int at) {
            if (!seg.isEmpty()) p.drawText(QPoint(x + at, y), seg);
        });
    }

private:
    // Calls f with each text between tabs and the offset it starts at.
    template <typename F>
    void ForEachSegment(const QString& line, F f) const {
        int x = 0;
        qsizetype from = 0;
        for (;;) {
            const qsizetype tab = line.indexOf(u'\t', from);
            const QString seg = line.mid(from, tab < 0 ? -1 : tab - from);
            f(seg, x);
            if (tab < 0) return;
            x += fm.horizontalAdvance(seg);
            x = (x / tabStop + 1) * tabStop;
            from = tab + 1;
        }
    }
};

// The longest start of line (one character at least, never half of a
// surrogate pair) no wider than width.
qsizetype FittingStart(const QString& line, int width, const TextMeasure& m) {
    qsizetype lo = 1, hi = line.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (m.Width(line.left(mid)) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo < line.size() && line[lo - 1].isHighSurrogate()) ++lo;
    return lo;
}

// The lines of a DrawText: paragraphs at line breaks (unless single-line),
// each broken greedily between words that pass width when asked to, and
// with DT_EDITCONTROL a word wider than width between its characters.
std::vector<QString> LayoutLines(const QString& text, unsigned fmt, int width,
                                 const TextMeasure& m) {
    std::vector<QString> lines;
    if (fmt & DT_SINGLELINE) {
        lines.push_back(text);
        return lines;
    }
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(u'\r', u'\n');
    const QStringList paragraphs = normalised.split(u'\n');
    const int space = m.fm.horizontalAdvance(u' ');
    for (const QString& para : paragraphs) {
        if (!(fmt & DT_WORDBREAK)) {
            lines.push_back(para);
            continue;
        }
        // Where tabs are expanded a word's width depends on where it starts.
        const bool tabbed = m.tabStop > 0 && para.contains(u'\t');
        const QStringList words = para.split(u' ');
        QString line;
        int lineWidth = 0;
        bool lineHasWord = false;
        for (const QString& word : words) {
            if (!lineHasWord) {
                line = word;
                lineWidth = m.Width(word);
                lineHasWord = true;
            } else {
                const int w = tabbed ? m.Width(line + u' ' + word)
                                     : lineWidth + space + m.fm.horizontalAdvance(word);
                if (w <= width) {
                    line += u' ';
                    line += word;
                    lineWidth = w;
                    continue;
                }
                lines.push_back(line);
                line = word;
                lineWidth = m.Width(word);
            }
            while ((fmt & DT_EDITCONTROL) && lineWidth > width && line.size() > 1) {
                const qsizetype n = FittingStart(line, width, m);
                if (n >= line.size()) break;
                lines.push_back(line.left(n));
                line = line.mid(n);
                lineWidth = m.Width(line);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

struct CDC::Impl {
    Kind kind = Kind::Null;
    CBitmap bitmap;                // Memory
    QPointer<QWidget> widget;      // Window
    QPainter* external = nullptr;  // Painter (not owned)

    CPen pen;
    CBrush brush = CBrush::Solid(RGB(255, 255, 255));
    CFont font = DefaultFont();
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    CPoint pos;
    int stretchMode = BLACKONWHITE;

    // Printing: a printer page (printer set) or an image page.
    bool printing = false;
    int dpiX = kScreenDpi;
    int dpiY = kScreenDpi;
    QPagedPaintDevice* printer = nullptr;  // the printer or PDF writer, not owned

    int mapMode = MM_TEXT;
    CPoint winOrg, vpOrg;
    CSize winExt{1, 1}, vpExt{1, 1};

    struct State {
        CPen pen;
        CBrush brush;
        CFont font;
        COLORREF textColor, bkColor;
        int bkMode;
        CPoint pos;
        int mapMode;
        CPoint winOrg, vpOrg;
        CSize winExt, vpExt;
    };
    std::vector<State> saved;

    int DevX(int x) const {
        if (mapMode == MM_ANISOTROPIC)
            return MulDivRound(x - winOrg.x, vpExt.cx, winExt.cx) + vpOrg.x;
        return x - winOrg.x + vpOrg.x;
    }
    int DevY(int y) const {
        if (mapMode == MM_ANISOTROPIC)
            return MulDivRound(y - winOrg.y, vpExt.cy, winExt.cy) + vpOrg.y;
        return y - winOrg.y + vpOrg.y;
    }
    int LogX(int x) const {
        if (mapMode == MM_ANISOTROPIC)
            return MulDivRound(x - vpOrg.x, winExt.cx, vpExt.cx) + winOrg.x;
        return x - vpOrg.x + winOrg.x;
    }
    int LogY(int y) const {
        if (mapMode == MM_ANISOTROPIC)
            return MulDivRound(y - vpOrg.y, winExt.cy, vpExt.cy) + winOrg.y;
        return y - vpOrg.y + winOrg.y;
    }
    CRect DevRect(const CRect& rc) const {
        return {DevX(rc.left), DevY(rc.top), DevX(rc.right), DevY(rc.bottom)};
    }

    mutable std::optional<QFont> qfont;
    mutable std::optional<QFontMetrics> metrics;

    // The surface drawing lands on, or null (no pixels of its own).
    Surface* TargetSurface() {
        if (kind == Kind::Memory && bitmap.m_p && !bitmap.m_p->image.isNull())
            return bitmap.m_p.get();
        if (kind == Kind::Window && widget) {
            WindowSurface* s = FindSurface(widget, true);
            return s->Image() ? &s->surface : nullptr;
        }
        return nullptr;
    }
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
            if (printer)
                metrics.emplace(Font(), printer);
            else if (kind == Kind::Painter && external && external->device())
                metrics.emplace(Font(), external->device());
            else
                metrics.emplace(Font());
        }
        return *metrics;
    }

    // The painter that text, fills and pictures go through, or null.
    QPainter* DrawPainter() {
        if (kind == Kind::Painter) return external;
        Surface* s = TargetSurface();
        return s ? s->Painter() : nullptr;
    }
    void FillDevice(const CRect& rc, COLORREF cr);
    void PolygonDevice(const std::vector<CPoint>& pts);

    // One line with the current pen in device pixels; the current position
    // is not touched.
    void Line(int x0, int y0, int x1, int y1);
    void LineOnImage(Surface& s, int x0, int y0, int x1, int y1);
    void LineWithPainter(QPainter* p, int x0, int y0, int x1, int y1);
};

void CDC::Impl::LineOnImage(Surface& s, int x0, int y0, int x1, int y1) {
    QImage& img = s.image;
    const QRgb rgb = ToQRgb(pen.crColor) | 0xFF000000u;
    uchar* bits = img.bits();
    const qsizetype bpl = img.bytesPerLine();
    if (x0 == x1 && (pen.nStyle == PS_SOLID || pen.nStyle > PS_NULL)) {
        // Solid vertical run (the commonest line of a plotted wave): the
        // rows from y0 toward y1, y1 left out, as the general rule gives.
        if (x0 < 0 || x0 >= img.width()) return;
        int top = y0 < y1 ? y0 : y1 + 1;
        int bottom = y0 < y1 ? y1 - 1 : y0;
        top = std::max(top, 0);
        bottom = std::min(bottom, img.height() - 1);
        for (int y = top; y <= bottom; ++y) reinterpret_cast<QRgb*>(bits + y * bpl)[x0] = rgb;
        return;
    }
    const int style = pen.nStyle;
    auto plot = [&](int x, int y) { reinterpret_cast<QRgb*>(bits + y * bpl)[x] = rgb; };
    if (style == PS_SOLID || style > PS_NULL)
        lines::ForEachPixelStyled(
            x0, y0, x1, y1, img.width(), img.height(), [](std::int64_t) { return true; }, plot);
    else
        lines::ForEachPixelStyled(
            x0, y0, x1, y1, img.width(), img.height(),
            [style](std::int64_t k) { return lines::StyleIsOn(style, k); }, plot);
}

void CDC::Impl::LineWithPainter(QPainter* p, int x0, int y0, int x1, int y1) {
    QPen qpen(ToQColor(pen.crColor));
    if (pen.nWidth <= 1) {
        qpen.setWidth(0);
        qpen.setCapStyle(Qt::FlatCap);
        const QList<qreal> dashes = DashPattern(pen.nStyle);
        if (!dashes.isEmpty()) qpen.setDashPattern(dashes);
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
        LineWithPainter(s->Painter(), x0, y0, x1, y1);
    }
    Touched();
}

// ---------------------------------------------------------------------------

int PointSizeToHeight(int nPointSize, int dpi) {
    // MulDiv(dpi, size, 720): rounded half away from zero.
    const long long num = static_cast<long long>(dpi) * nPointSize;
    const long long q = (std::llabs(num) + 360) / 720;
    return -static_cast<int>(q);
}

CFont PointFont(const std::string& strFace, int nPointSize, int dpi) {
    return CFont{strFace, PointSizeToHeight(nPointSize, dpi), 0};
}

QFont QFontOf(const CFont& font) {
    return MakeQFont(font);
}

CFont CreateFontIndirect(const LOGFONT& lf) {
    CFont f;
    f.strFace = lf.lfFaceName;
    f.nHeight = lf.lfHeight;
    f.nWeight = lf.lfWeight;
    f.bItalic = lf.lfItalic;
    f.bUnderline = lf.lfUnderline;
    f.bStrikeOut = lf.lfStrikeOut;
    f.nEscapement = lf.lfEscapement;
    return f;
}

CBrush GetStockBrush(int nBrush) {
    switch (nBrush) {
        case WHITE_BRUSH:
            return CBrush::Solid(RGB(255, 255, 255));
        case LTGRAY_BRUSH:
            return CBrush::Solid(RGB(192, 192, 192));
        case GRAY_BRUSH:
            return CBrush::Solid(RGB(128, 128, 128));
        case DKGRAY_BRUSH:
            return CBrush::Solid(RGB(64, 64, 64));
        case BLACK_BRUSH:
            return CBrush::Solid(RGB(0, 0, 0));
        default:
            return CBrush::Hollow();
    }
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
    if (m_p && m_p->kind == Kind::Memory && m_p->bitmap.m_p) m_p->bitmap.m_p->EndPainter();
}

CDC::CDC(CDC&&) noexcept = default;
CDC& CDC::operator=(CDC&&) noexcept = default;

bool CDC::CreateCompatibleDC(const CDC* /*pDC*/) {
    m_p = std::make_unique<Impl>();
    m_p->kind = Kind::Memory;
    return true;
}

CBitmap CDC::SelectObject(const CBitmap& bitmap) {
    CBitmap old = m_p->bitmap;
    if (m_p->kind != Kind::Memory) return old;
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

int CDC::GetBkMode() const {
    return m_p->bkMode;
}

int CDC::GetDeviceCaps(int nIndex) const {
    // A printer page answers for its printer, also before its painter begins
    // and when the painter draws a preview of it.
    const QPaintDevice* dev = m_p->printer ? m_p->printer
                              : (m_p->kind == Kind::Painter && m_p->external)
                                  ? m_p->external->device()
                                  : nullptr;
    if (dev) {
        switch (nIndex) {
            case LOGPIXELSX:
                return dev->logicalDpiX();
            case LOGPIXELSY:
                return dev->logicalDpiY();
            case HORZRES:
                return dev->width();
            case VERTRES:
                return dev->height();
            default:
                return 0;
        }
    }
    switch (nIndex) {
        case LOGPIXELSX:
            return m_p->dpiX;
        case LOGPIXELSY:
            return m_p->dpiY;
        case HORZRES:
            return m_p->kind == Kind::Memory ? m_p->bitmap.GetSize().cx : 0;
        case VERTRES:
            return m_p->kind == Kind::Memory ? m_p->bitmap.GetSize().cy : 0;
        default:
            return 0;
    }
}

bool CDC::IsPrinting() const {
    return m_p->printing;
}

int CDC::SetMapMode(int nMode) {
    return std::exchange(m_p->mapMode, nMode == MM_ANISOTROPIC ? MM_ANISOTROPIC : MM_TEXT);
}
int CDC::GetMapMode() const {
    return m_p->mapMode;
}
CPoint CDC::SetWindowOrg(int x, int y) {
    return std::exchange(m_p->winOrg, CPoint{x, y});
}
CPoint CDC::SetViewportOrg(int x, int y) {
    return std::exchange(m_p->vpOrg, CPoint{x, y});
}
// Extents count only in MM_ANISOTROPIC; a zero extent is refused.
CSize CDC::SetWindowExt(int cx, int cy) {
    const CSize old = m_p->winExt;
    if (m_p->mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) m_p->winExt = {cx, cy};
    return old;
}
CSize CDC::SetViewportExt(int cx, int cy) {
    const CSize old = m_p->vpExt;
    if (m_p->mapMode == MM_ANISOTROPIC && cx != 0 && cy != 0) m_p->vpExt = {cx, cy};
    return old;
}
void CDC::LPtoDP(CPoint* pts, int nCount) const {
    for (int i = 0; pts && i < nCount; ++i) pts[i] = {m_p->DevX(pts[i].x), m_p->DevY(pts[i].y)};
}
void CDC::LPtoDP(CRect* rc) const {
    if (rc) *rc = m_p->DevRect(*rc);
}
void CDC::DPtoLP(CPoint* pts, int nCount) const {
    for (int i = 0; pts && i < nCount; ++i) pts[i] = {m_p->LogX(pts[i].x), m_p->LogY(pts[i].y)};
}
void CDC::DPtoLP(CRect* rc) const {
    if (rc)
        *rc = {m_p->LogX(rc->left), m_p->LogY(rc->top), m_p->LogX(rc->right),
               m_p->LogY(rc->bottom)};
}

int CDC::SaveDC() {
    Impl& d = *m_p;
    d.saved.push_back({d.pen, d.brush, d.font, d.textColor, d.bkColor, d.bkMode, d.pos, d.mapMode,
                       d.winOrg, d.vpOrg, d.winExt, d.vpExt});
    return static_cast<int>(d.saved.size());
}

bool CDC::RestoreDC(int nSavedDC) {
    Impl& d = *m_p;
    const int depth = static_cast<int>(d.saved.size());
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > depth) return false;
    const Impl::State st = d.saved[static_cast<size_t>(level - 1)];
    d.saved.resize(static_cast<size_t>(level - 1));
    d.pen = st.pen;
    d.brush = st.brush;
    SelectObject(st.font);
    d.textColor = st.textColor;
    d.bkColor = st.bkColor;
    d.bkMode = st.bkMode;
    d.pos = st.pos;
    d.mapMode = st.mapMode;
    d.winOrg = st.winOrg;
    d.vpOrg = st.vpOrg;
    d.winExt = st.winExt;
    d.vpExt = st.vpExt;
    return true;
}

CPoint CDC::MoveTo(int x, int y) {
    return std::exchange(m_p->pos, CPoint{x, y});
}
CPoint CDC::GetCurrentPosition() const {
    return m_p->pos;
}

bool CDC::LineTo(int x, int y) {
    m_p->Line(m_p->DevX(m_p->pos.x), m_p->DevY(m_p->pos.y), m_p->DevX(x), m_p->DevY(y));
    m_p->pos = {x, y};
    return true;
}

bool CDC::Rectangle(int l, int t, int r, int b) {
    const CRect dev = m_p->DevRect({l, t, r, b});
    l = dev.left, t = dev.top, r = dev.right, b = dev.bottom;
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    if (!m_p->brush.bHollow) m_p->FillDevice(CRect{l, t, r - 1, b - 1}, m_p->brush.crColor);
    if (m_p->pen.nStyle == PS_NULL) return true;
    if (m_p->pen.nWidth <= 1) {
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
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRectF(l, t, r - l - 1, b - t - 1));
    m_p->Touched();
    return true;
}

void CDC::FillRect(const CRect& rc, const CBrush& brush) {
    if (!brush.bHollow) FillSolidRect(rc, brush.crColor);
}

void CDC::FillSolidRect(const CRect& rc, COLORREF cr) {
    m_p->FillDevice(m_p->DevRect(rc), cr);
}

void CDC::Impl::FillDevice(const CRect& rc, COLORREF cr) {
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
    if (kind == Kind::Painter) {
        if (external)
            external->fillRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), ToQColor(cr));
        return;
    }
    Surface* s = TargetSurface();
    if (!s) return;
    const int l = std::max(rc.left, 0), r = std::min(rc.right, s->image.width());
    const int t = std::max(rc.top, 0), b = std::min(rc.bottom, s->image.height());
    if (r <= l || b <= t) return;
    if (l == 0 && t == 0 && r == s->image.width() && b == s->image.height())
        s->OwnPixelsForOverwrite();
    QImage& img = s->image;
    FillPixels(img.bits(), img.bytesPerLine(), l, t, r, b, ToQRgb(cr) | 0xFF000000u);
    Touched();
}

bool CDC::TextOut(int x, int y, const std::string& strText) {
    if (strText.empty()) return true;
    x = m_p->DevX(x);
    y = m_p->DevY(y);
    Surface* s = m_p->kind == Kind::Painter ? nullptr : m_p->TargetSurface();
    QPainter* p = m_p->Painter(s);
    if (!p) return true;
    const QString text = QString::fromUtf8(strText.c_str(), static_cast<qsizetype>(strText.size()));
    p->setFont(m_p->Font());
    const QFontMetrics& fm = m_p->Metrics();
    const bool rotated = m_p->font.nEscapement != 0;
    if (rotated) {
        p->save();
        p->translate(x, y);
        p->rotate(-m_p->font.nEscapement / 10.0);
        x = y = 0;
    }
    if (m_p->bkMode == OPAQUE)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToQColor(m_p->bkColor));
    p->setPen(ToQColor(m_p->textColor));
    p->drawText(QPoint(x, y + fm.ascent()), text);
    if (rotated) p->restore();
    m_p->Touched();
    return true;
}

bool CDC::GetTextMetrics(TEXTMETRIC* ptm) const {
    if (!ptm) return false;
    const QFontMetrics& fm = m_p->Metrics();
    TEXTMETRIC tm;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    const int em = m_p->Font().pixelSize();
    tm.tmInternalLeading = std::max(0, tm.tmHeight - em);
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = m_p->font.nWeight > 0 ? m_p->font.nWeight : 400;
    *ptm = tm;
    return true;
}

int CDC::DrawText(const std::string& strText, CRect* prc, unsigned fmt) {
    if (!prc) return 0;
    Impl& d = *m_p;
    const QFontMetrics& fm = d.Metrics();
    const int lh = fm.ascent() + fm.descent();
    CRect rc = d.DevRect(*prc);
    QString text = QString::fromUtf8(strText.c_str(), static_cast<qsizetype>(strText.size()));
    if (!(fmt & DT_NOPREFIX)) text = StripPrefixes(text);
    const TextMeasure measure{fm, (fmt & DT_EXPANDTABS) ? 8 * fm.averageCharWidth() : 0};
    const bool single = (fmt & DT_SINGLELINE) != 0;

    if (text.isEmpty()) {
        if (fmt & DT_CALCRECT) {
            prc->right = prc->left;
            prc->bottom = single ? d.LogY(rc.top + lh) : prc->top;
        }
        return d.LogY(rc.top + lh) - d.LogY(rc.top);
    }

    const std::vector<QString> lines = LayoutLines(text, fmt, rc.Width(), measure);
    int top = rc.top;
    if (single && (fmt & DT_VCENTER))
        top = rc.top + rc.Height() / 2 - lh / 2;
    else if (single && (fmt & DT_BOTTOM))
        top = rc.bottom - lh;
    const int bottom = top + lh * static_cast<int>(lines.size());

    if (fmt & DT_CALCRECT) {
        int widest = 0;
        for (const QString& line : lines) widest = std::max(widest, measure.Width(line));
        prc->right = d.LogX(rc.left + widest);
        prc->bottom = d.LogY(bottom);
        return d.LogY(bottom) - d.LogY(rc.top);
    }

    QPainter* p = d.DrawPainter();
    if (!p) return d.LogY(bottom) - d.LogY(rc.top);
    p->save();
    const bool clip = !(fmt & DT_NOCLIP);
    if (clip) p->setClipRect(QRect(rc.left, rc.top, rc.Width(), rc.Height()), Qt::IntersectClip);
    p->setFont(d.Font());
    p->setPen(ToQColor(d.textColor));
    const int esc = d.font.nEscapement;
    int y = top;
    for (const QString& line : lines) {
        if (clip && y >= rc.bottom && esc == 0) break;  // the rest lies below the clip
        const int w = measure.Width(line);
        int x = rc.left;
        if (fmt & DT_CENTER)
            x = rc.left + (rc.Width() - w) / 2;
        else if (fmt & DT_RIGHT)
            x = rc.right - w;
        p->save();
        int tx = x, ty = y;
        if (esc != 0) {
            p->translate(x, y);
            p->rotate(-esc / 10.0);
            tx = ty = 0;
        }
        if (d.bkMode == OPAQUE) p->fillRect(QRect(tx, ty, w, lh), ToQColor(d.bkColor));
        measure.Draw(*p, tx, ty + fm.ascent(), line);
        p->restore();
        y += lh;
    }
    p->restore();
    d.Touched();
    return d.LogY(bottom) - d.LogY(rc.top);
}

CSize CDC::GetTextExtent(const std::string& strText) const {
    const QFontMetrics& fm = m_p->Metrics();
    const QString text = QString::fromUtf8(strText.c_str(), static_cast<qsizetype>(strText.size()));
    return {fm.horizontalAdvance(text), fm.height()};
}

bool CDC::BitBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                 std::uint32_t dwRop) {
    if (!pSrcDC || dwRop != SRCCOPY || nWidth <= 0 || nHeight <= 0) return false;
    Surface* src = pSrcDC->m_p->TargetSurface();
    if (!src) return true;  // a source without pixels of its own copies nothing
    src->EndPainter();
    Surface* dst = m_p->kind == Kind::Painter ? nullptr : m_p->TargetSurface();
    // A copy within one picture reads the pixels as they were before it.
    const QImage from = dst == src ? src->image.copy() : src->image;

    // Clip against the source picture, then against the destination.
    int sx = xSrc, sy = ySrc, dx = x, dy = y, w = nWidth, h = nHeight;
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
    clip(dx, sx, w, to.width());
    clip(dy, sy, h, to.height());
    if (w <= 0 || h <= 0) return true;
    if (dx == 0 && dy == 0 && sx == 0 && sy == 0 && from.size() == QSize(w, h) &&
        to.size() == QSize(w, h) && from.format() == to.format()) {
        dst->ShareWholePicture(*src);
    } else {
        for (int row = 0; row < h; ++row)
            std::memcpy(to.scanLine(dy + row) + dx * 4, from.constScanLine(sy + row) + sx * 4,
                        static_cast<size_t>(w) * 4);
    }
    m_p->Touched();
    return true;
}

bool CDC::Polyline(const CPoint* pts, int nCount) {
    if (!pts || nCount < 2) return false;
    for (int i = 1; i < nCount; ++i)
        m_p->Line(m_p->DevX(pts[i - 1].x), m_p->DevY(pts[i - 1].y), m_p->DevX(pts[i].x),
                  m_p->DevY(pts[i].y));
    return true;
}

void CDC::Impl::PolygonDevice(const std::vector<CPoint>& pts) {
    if (!brush.bHollow) {
        if (QPainter* p = DrawPainter()) {
            QPolygon poly;
            for (const CPoint& pt : pts) poly << QPoint(pt.x, pt.y);
            p->save();
            p->setRenderHint(QPainter::Antialiasing, false);
            p->setPen(Qt::NoPen);
            p->setBrush(ToQColor(brush.crColor));
            p->drawPolygon(poly, Qt::OddEvenFill);
            p->restore();
            Touched();
        }
    }
    if (pen.nStyle == PS_NULL) return;
    for (size_t i = 0; i < pts.size(); ++i) {
        const CPoint& a = pts[i];
        const CPoint& b = pts[(i + 1) % pts.size()];
        Line(a.x, a.y, b.x, b.y);
    }
}

bool CDC::Polygon(const CPoint* pts, int nCount) {
    if (!pts || nCount < 2) return false;
    std::vector<CPoint> dev(pts, pts + nCount);
    LPtoDP(dev.data(), nCount);
    m_p->PolygonDevice(dev);
    return true;
}

namespace {

// A page drawn smaller than it prints (the print preview draws printer
// pages at screen resolution): the picture is reduced to the pixels it gets
// by averaging, so that thin lines and small text in it do not fall out
// between sampled pixels. Only the share of the source inside the picture is
// drawn, into its share of the destination. False when the painter does not
// reduce.
bool DrawReduced(QPainter* p, const QRect& dst, const QImage& from, const QRect& src) {
    const QTransform t = p->worldTransform();
    if (t.type() != QTransform::TxScale || (t.m11() >= 1.0 && t.m22() >= 1.0)) return false;
    const QRect inside = src & from.rect();
    if (inside.isEmpty()) return true;
    const double sx = double(dst.width()) / src.width();
    const double sy = double(dst.height()) / src.height();
    const QRectF part(dst.left() + (inside.left() - src.left()) * sx,
                      dst.top() + (inside.top() - src.top()) * sy, inside.width() * sx,
                      inside.height() * sy);
    const QRect device = t.mapRect(part).toAlignedRect();
    if (device.isEmpty()) return true;
    const QImage whole = inside == from.rect() ? from : from.copy(inside);
    const QImage reduced =
        whole.scaled(device.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p->resetTransform();
    p->drawImage(device.topLeft(), reduced);
    return true;
}

// Draws the source rectangle of from stretched into the destination rectangle
// without smoothing; QPainter leaves out the share of a source rectangle
// that lies beyond the picture.
void StretchImage(QPainter* p, const QRect& dst, const QImage& from, const QRect& src,
                  bool smooth = false) {
    p->save();
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p->setRenderHint(QPainter::Antialiasing, false);
    if (!DrawReduced(p, dst, from, src)) p->drawImage(QRectF(dst), from, QRectF(src));
    p->restore();
}

}  // namespace

int CDC::SetStretchBltMode(int nMode) {
    const int old = m_p->stretchMode;
    if (nMode >= BLACKONWHITE && nMode <= HALFTONE) m_p->stretchMode = nMode;
    return old;
}

int CDC::GetStretchBltMode() const {
    return m_p->stretchMode;
}

bool CDC::StretchBlt(int x, int y, int nWidth, int nHeight, const CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, std::uint32_t dwRop) {
    if (!pSrcDC || dwRop != SRCCOPY || nSrcWidth <= 0 || nSrcHeight <= 0) return false;
    const CRect dev = m_p->DevRect({x, y, x + nWidth, y + nHeight});
    if (dev.Width() <= 0 || dev.Height() <= 0) return false;
    Surface* src = pSrcDC->m_p->TargetSurface();
    if (!src) return true;  // a source without pixels of its own copies nothing
    src->EndPainter();
    Surface* dst = m_p->kind == Kind::Painter ? nullptr : m_p->TargetSurface();
    const QImage from = dst == src ? src->image.copy() : src->image;
    QPainter* p = m_p->DrawPainter();
    if (!p) return true;
    StretchImage(p, QRect(dev.left, dev.top, dev.Width(), dev.Height()), from,
                 QRect(xSrc, ySrc, nSrcWidth, nSrcHeight), m_p->stretchMode == HALFTONE);
    m_p->Touched();
    return true;
}

int CDC::StretchDIBits(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth,
                       int nSrcHeight, const Dib& dib, std::uint32_t dwRop) {
    if (dwRop != SRCCOPY || nSrcWidth <= 0 || nSrcHeight <= 0) return 0;
    const CRect dev = m_p->DevRect({x, y, x + nWidth, y + nHeight});
    if (dev.Width() <= 0 || dev.Height() <= 0) return 0;
    const CBitmap bitmap = DibToBitmap(dib);
    if (bitmap.IsNull()) return 0;
    QPainter* p = m_p->DrawPainter();
    if (!p) return 0;
    // Rows of a bottom-up bitmap count from its bottom.
    const int top = dib.header.biHeight > 0 ? dib.Height() - ySrc - nSrcHeight : ySrc;
    StretchImage(p, QRect(dev.left, dev.top, dev.Width(), dev.Height()), bitmap.m_p->image,
                 QRect(xSrc, top, nSrcWidth, nSrcHeight), m_p->stretchMode == HALFTONE);
    m_p->Touched();
    return nSrcHeight;
}

bool CDC::ResetDC(int nOrientation) {
    if (nOrientation != 1 && nOrientation != 2) return false;
    if (m_p->printer)
        m_p->printer->setPageOrientation(nOrientation == 2 ? QPageLayout::Landscape
                                                           : QPageLayout::Portrait);
    return true;
}

bool CDC::ResetDC(const DEVMODE& dm) {
    if (!m_p->printer) return true;
    DEVMODE applied = dm;
    applied.strOutputFile.clear();
    applied.dmDeviceName.clear();
    applied.dmPrintQuality = 0;
    applied.margins.reset();
    // The page size and orientation alone: the output, resolution and margins stay.
    const QMarginsF margins = m_p->printer->pageLayout().margins(QPageLayout::Millimeter);
    ApplyPageSettings(*m_p->printer, applied);
    m_p->printer->setPageMargins(margins, QPageLayout::Millimeter);
    m_p->metrics.reset();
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

CDC PrinterPageDC(QPainter* painter, QPagedPaintDevice* printer) {
    CDC dc = PainterDC(painter);
    dc.m_p->printing = true;
    dc.m_p->printer = printer;
    return dc;
}

CDC ImagePageDC(const CBitmap& page, int dpi) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(page);
    dc.m_p->printing = true;
    dc.m_p->dpiX = dc.m_p->dpiY = dpi > 0 ? dpi : kScreenDpi;
    return dc;
}

QImage BitmapToImage(const CBitmap& bitmap) {
    if (bitmap.IsNull()) return {};
    bitmap.m_p->EndPainter();
    return bitmap.m_p->image.copy();
}

CBitmap BitmapFromImage(const QImage& image) {
    CBitmap bmp;
    if (image.isNull()) return bmp;
    auto data = std::make_shared<CBitmap::Data>();
    data->image = image.convertToFormat(QImage::Format_RGB32);
    bmp.m_p = std::move(data);
    return bmp;
}

CBitmap SelectedBitmap(const CDC& dc) {
    return dc.m_p->bitmap;
}

QImage WindowSurfaceImage(HWND hWnd) {
    WindowSurface* s = FindSurface(hWnd, false);
    if (!s || !s->drawn) return {};
    s->surface.EndPainter();
    return s->surface.image.copy();
}

}  // namespace platform

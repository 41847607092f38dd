// Static controls: the bitmap of a picture control and the font and colour
// of a static text. What the control holds lives on a small object owned by
// its widget, so it goes when the control goes.
#include "platform/widgets/ctl_static.h"

#include <QLabel>
#include <QPalette>
#include <QPixmap>

#include "platform/draw/drawcontext_qt.h"
#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// The name is how Contents finds the holder again, so no other direct child of the widget may
// carry it.
const char* const kHolderName = "brenvaleStaticContents";

class StaticContents : public QObject {
public:
    explicit StaticContents(QObject* parent) : QObject(parent) { setObjectName(kHolderName); }
    CBitmap bitmap;
    CFont font;
    bool hasFont = false;
};

// Readers pass create as false, so asking for a bitmap or font does not leave a holder behind. The
// search stops at direct children, which keeps a nested widget's holder from being taken for this
// one's.
StaticContents* Contents(QWidget* w, bool create) {
    if (!w) return nullptr;
    if (auto* c = w->findChild<StaticContents*>(kHolderName, Qt::FindDirectChildrenOnly)) return c;
    return create ? new StaticContents(w) : nullptr;
}

}  // namespace

bool CStatic::SubclassDlgItem(int id, CWnd* parent) {
    // A null parent unbinds the handle.
    m_control = parent ? parent->GetDlgItem(id) : nullptr;
    return IsValid();
}

bool CStatic::IsValid() const {
    return m_control && qobject_cast<QLabel*>(WidgetOf(*m_control)) != nullptr;
}

CBitmap CStatic::SetBitmap(const CBitmap& bitmap) {
    auto* label = m_control ? qobject_cast<QLabel*>(WidgetOf(*m_control)) : nullptr;
    if (!label) return {};
    StaticContents* c = Contents(label, true);
    // Taken before the overwrite, since the holder keeps one bitmap.
    CBitmap previous = c->bitmap;
    c->bitmap = bitmap;
    // Clearing removes the picture only; the label keeps its size and alignment.
    if (bitmap.IsNull()) {
        label->setPixmap(QPixmap());
        return previous;
    }
    const QImage image = BitmapToImage(bitmap);
    // Wrapping, margins and frame go so that the picture starts at the label's corner and fills
    // it: a 32 by 20 image gives a 32 by 20 label.
    label->setWordWrap(false);
    label->setContentsMargins(0, 0, 0, 0);
    label->setFrameStyle(QFrame::NoFrame);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPixmap(QPixmap::fromImage(image));
    label->resize(image.size());
    return previous;
}

CBitmap CStatic::GetBitmap() const {
    QWidget* w = m_control ? WidgetOf(*m_control) : nullptr;
    StaticContents* c = Contents(w, false);
    return c ? c->bitmap : CBitmap();
}

void CStatic::SetFont(const CFont& font) {
    QWidget* w = m_control ? WidgetOf(*m_control) : nullptr;
    if (!w) return;
    StaticContents* c = Contents(w, true);
    c->font = font;
    // SetBitmap may have made the holder without a font, so GetFont needs this flag to tell a font
    // that was set from the default member.
    c->hasFont = true;
    w->setFont(QFontOf(font));
    w->update();
}

CFont CStatic::GetFont() const {
    QWidget* w = m_control ? WidgetOf(*m_control) : nullptr;
    StaticContents* c = Contents(w, false);
    return c && c->hasFont ? c->font : CFont{};
}

void CStatic::SetTextColor(COLORREF cr) {
    QWidget* w = m_control ? WidgetOf(*m_control) : nullptr;
    if (!w) return;
    // Changes one role in a copy of the palette, so the label's other colours stay.
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, QColor(ToQRgb(cr)));
    w->setPalette(pal);
    w->update();
}

}  // namespace platform

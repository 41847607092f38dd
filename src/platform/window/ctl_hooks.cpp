// Hooks that the shared controls put on their widgets, run-time child
// controls, and edit and list details.
#include "platform/window/ctl_hooks.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleOptionSizeGrip>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include "platform/window/wnd_p.h"

namespace platform {

struct ControlHook::Impl {
    // Filters and connections live on this object. It is a child of the
    // control handle's own guard, so it goes (and with it every call back
    // into the program) the moment the handle goes, whoever goes first.
    QPointer<QObject> holder;
    // Optional step that puts back what the hook changed on the widget. It runs before the holder
    // is deleted, and also when the handle has already gone, so it must check for itself that its
    // objects still exist.
    std::function<void()> undo;
    ~Impl() {
        if (undo) undo();
        // If the guard has already deleted the holder, the pointer reads null and this does
        // nothing.
        delete holder.data();
    }
};

// These members are defined here rather than in the header because destroying the unique_ptr needs
// the complete Impl.
ControlHook::ControlHook() = default;
ControlHook::ControlHook(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
ControlHook::~ControlHook() = default;
ControlHook::ControlHook(ControlHook&&) noexcept = default;
// Assigning over an active hook destroys its old Impl, which unhooks it.
ControlHook& ControlHook::operator=(ControlHook&&) noexcept = default;
// Ends the hook now; on an empty one it does nothing.
void ControlHook::Reset() {
    m_impl.reset();
}

// Takes over the holder, which must not be null: from here on it is deleted by the hook or by the
// handle's guard, whichever goes first. Qt drops an event filter or a connection when its object
// is deleted, so the callers need no removal code of their own.
ControlHook MakeControlHook(CWnd& wnd, QObject* holder, std::function<void()> undo) {
    holder->setParent(wnd.State().guard.get());
    auto impl = std::make_unique<ControlHook::Impl>();
    impl->holder = holder;
    impl->undo = std::move(undo);
    return ControlHook(std::move(impl));
}

namespace {

QObject* Guard(CWnd& control) {
    return control.State().guard.get();
}

// Mouse, paint and tooltip events of a scroll area go to its viewport.
QWidget* EventTarget(QWidget* w) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area->viewport();
    return w;
}

// Program code counts from the control's corner, events from the viewport's. With a viewport 1
// pixel in and 24 down, the event position (10, 5) becomes (11, 29). FromControl goes the other
// way.
Point ToControl(QWidget* control, QWidget* from, QPoint p) {
    QPoint c = from == control ? p : from->mapTo(control, p);
    return Point{c.x(), c.y()};
}

QPoint FromControl(QWidget* control, QWidget* to, Point p) {
    return to == control ? QPoint(p.x, p.y) : to->mapFrom(control, QPoint(p.x, p.y));
}

// Asks for the base class QTableView, so table widgets match as well as plain views; other
// controls give null.
QTableView* Table(const CWnd& list) {
    return qobject_cast<QTableView*>(WidgetOf(list));
}

QRect ViewportToControl(QAbstractScrollArea* view, const QRect& r) {
    // Moving the corner is enough, because mapping between parent and child widgets shifts without
    // scaling.
    return QRect(view->viewport()->mapTo(view, r.topLeft()), r.size());
}

Rect ToRect(const QRect& r) {
    // Built from width and height because QRect::right() is x + width - 1, one less than the
    // exclusive edge.
    return Rect::FromXYWH(r.x(), r.y(), r.width(), r.height());
}

// Red is in the low byte: 0x000000FF is pure red.
QColor ToQColor(std::uint32_t cr) {
    return QColor(cr & 0xFF, (cr >> 8) & 0xFF, (cr >> 16) & 0xFF);
}

// Paints each cell with the colours the list's owner gives it; selected rows
// keep the usual highlight.
class CellColourDelegate : public QStyledItemDelegate {
public:
    CellColourDelegate(CellColours colours, QObject* parent)
        : QStyledItemDelegate(parent), m_colours(std::move(colours)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        // Fills in the cell's text, font and state from the model; the colours must be set after
        // it or they would be overwritten.
        initStyleOption(&opt, index);
        if (!(opt.state & QStyle::State_Selected)) {
            // Preset to black on white, so a callback that leaves a value alone gets a defined
            // colour.
            std::uint32_t text = 0x000000, back = 0xFFFFFF;
            m_colours(index.row(), index.column(), &text, &back);
            opt.backgroundBrush = ToQColor(back);
            opt.palette.setColor(QPalette::Text, ToQColor(text));
        }
        // An option without a widget falls back to the application's style.
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    }

private:
    CellColours m_colours;
};

}  // namespace

// --- keyboard ----------------------------------------------------------------

ControlHook HookChars(CWnd& control, CharHandler handler) {
    QWidget* w = WidgetOf(control);
    if (!w) return {};
    // The handler answers whether the character may go in, while a filter returns true to swallow
    // the event, hence the negations below.
    auto* filter = new FunctionFilter([handler](QObject* obj, QEvent* ev) {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        const Qt::KeyboardModifiers mods = ke->modifiers();
        const int key = ke->key();
        // Ctrl with a letter is a control character (Ctrl+C is 3), whatever
        // text the platform puts on the event.
        if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
            key <= Qt::Key_Z) {
            // Key_C is 0x43 and Key_A 0x41, so Ctrl+C gives 0x43 - 0x41 + 1 = 3 and Ctrl+V gives
            // 22. Combinations with Alt are left out above because AltGr can arrive as Ctrl+Alt
            // and types ordinary characters.
            return !handler(static_cast<char32_t>(key - Qt::Key_A + 1));
        }
        if (key == Qt::Key_Backspace) return !handler(static_cast<char32_t>(VK_BACK));
        // Return, Tab and Escape serve the dialog's navigation, so they pass on without asking the
        // handler.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
            key == Qt::Key_Backtab || key == Qt::Key_Escape) {
            return false;
        }
        const QString text = ke->text();
        // Arrows, function keys and bare modifiers carry no text and go to the control unasked.
        if (text.isEmpty()) return false;
        if (text.size() == 1) {
            const char16_t c = text[0].unicode();
            if (c < 0x20 || c == 0x7F) return false;
            return !handler(c);
        }
        // Several characters at once: each is judged on its own.
        auto* edit = qobject_cast<QLineEdit*>(obj);
        for (QChar c : text) {
            // The event cannot be let through in part, so accepted characters are inserted one by
            // one and the event as a whole is swallowed. The first insertion replaces a selection,
            // as typing would.
            if (handler(c.unicode()) && edit) edit->insert(QString(c));
        }
        return true;
    });
    w->installEventFilter(filter);
    return MakeControlHook(control, filter);
}

// The answer has the opposite sense to HookChars: true from the handler swallows the key, false
// lets the control have it.
ControlHook HookKeyDown(CWnd& control, KeyDownHandler handler) {
    QWidget* w = WidgetOf(control);
    if (!w) return {};
    auto* filter = new FunctionFilter([handler](QObject*, QEvent* ev) {
        if (ev->type() != QEvent::KeyPress) return false;
        return handler(static_cast<int>(VirtualKeyOf(static_cast<QKeyEvent*>(ev))));
    });
    w->installEventFilter(filter);
    return MakeControlHook(control, filter);
}

// Lets Up and Down in the buddy edit work the spin control. The host is captured by reference, so
// it must outlive the hook. Without a buddy control the returned hook is empty.
ControlHook HookSpinArrowKeys(CWnd& host, int spinId, int buddyId) {
    CWnd* edit = host.GetDlgItem(buddyId);
    if (!edit) return {};
    return HookKeyDown(*edit, [&host, spinId](int vk) {
        if (vk != VK_UP && vk != VK_DOWN) return false;
        host.PressSpinArrow(spinId, vk == VK_UP);
        // Swallowed, so the edit does not also act on the arrow key.
        return true;
    });
}

// --- focus -------------------------------------------------------------------

ControlHook HookFocusLost(CWnd& control, std::function<void()> handler, FocusNotice notice) {
    QWidget* w = WidgetOf(control);
    if (!w) return {};
    // The filter tests this before each use, since the control may be gone when a part of it
    // reports the event.
    QPointer<QWidget> root(w);
    const bool reflected = notice == FocusNotice::Reflected;
    auto* filter = new FunctionFilter([root, handler, reflected](QObject* obj, QEvent* ev) {
        if (ev->type() != QEvent::FocusOut || !root) return false;
        // Opening a popup such as a context menu takes the focus for a while; it is not treated as
        // leaving the control.
        if (static_cast<QFocusEvent*>(ev)->reason() == Qt::PopupFocusReason) return false;
        // Moving between the parts of one control, or into its own drop-down
        // list (a window of its own), is no loss of focus.
        for (QWidget* now = QApplication::focusWidget(); now; now = now->parentWidget()) {
            if (now == root) return false;
        }
        // In this mode the handler runs before the control has processed the event.
        if (!reflected) {
            handler();
            return false;
        }
        // The control handles the event itself, past every other filter (the
        // window's among them), then the hook runs.
        QPointer<QObject> target(obj);
        // Calling event() directly skips the event filters. The true returned below then stops Qt
        // from delivering the same event a second time.
        static_cast<QObject*>(obj)->event(ev);
        // The control's handling may have deleted the object, in which case the handler is not
        // called.
        if (target) handler();
        return true;
    });
    w->installEventFilter(filter);
    // In a compound control the focus sits on an inner widget, such as the edit of an editable
    // combo box, so those need the filter too. Parts added later are not covered.
    for (QWidget* part : w->findChildren<QWidget*>()) {
        if (part->focusPolicy() != Qt::NoFocus) part->installEventFilter(filter);
    }
    return MakeControlHook(control, filter);
}

ControlHook HookSelChange(CWnd& combo, std::function<void()> handler) {
    auto* c = qobject_cast<QComboBox*>(WidgetOf(combo));
    if (!c) return {};
    auto* holder = new QObject;
    // This signal comes from the user's choice, not from a selection set in code, so a handler
    // that changes the selection does not call itself. The holder is the connection's context:
    // deleting it disconnects.
    QObject::connect(c, &QComboBox::activated, holder, [handler](int) { handler(); });
    return MakeControlHook(combo, holder);
}

// --- mouse and scrolling -------------------------------------------------------

namespace {

// Shared by both mouse hooks. With afterDefault the press is first sent through the control again
// from inside the filter and the handler then sees the result; otherwise the handler runs first
// and the control gets the event as usual.
ControlHook HookPress(CWnd& control, std::function<void(MouseButton, Point)> handler,
                      bool afterDefault) {
    QWidget* w = WidgetOf(control);
    if (!w) return {};
    QWidget* target = EventTarget(w);
    QPointer<QWidget> ctl(w);
    // Marks the nested delivery, so that the filter lets it through instead of resending it
    // without end. It is shared because the flag must outlive this function and stay writable from
    // the lambda.
    auto inside = std::make_shared<bool>(false);
    auto* filter =
        new FunctionFilter([ctl, target, handler, afterDefault, inside](QObject* obj, QEvent* ev) {
            if (ev->type() != QEvent::MouseButtonPress || *inside || !ctl || obj != target)
                return false;
            auto* me = static_cast<QMouseEvent*>(ev);
            if (me->button() != Qt::LeftButton && me->button() != Qt::RightButton) return false;
            const MouseButton button =
                me->button() == Qt::LeftButton ? MouseButton::Left : MouseButton::Right;
            // Worked out before the control reacts, because its handling may move or destroy
            // widgets.
            const Point pt = ToControl(ctl, target, me->position().toPoint());
            if (!afterDefault) {
                handler(button, pt);
                return false;
            }
            // The control's own handling first, then the hook.
            *inside = true;
            QCoreApplication::sendEvent(target, ev);
            *inside = false;
            // The press may have closed the window and the control with it.
            if (ctl) handler(button, pt);
            // The control has already had the event through sendEvent; passing it on would press
            // twice.
            return true;
        });
    target->installEventFilter(filter);
    return MakeControlHook(control, filter);
}

}  // namespace

// For handlers that need the state after the click, such as the new selection.
ControlHook HookMouseDown(CWnd& control, std::function<void(MouseButton, Point)> handler) {
    return HookPress(control, std::move(handler), true);
}

// For handlers that need the state before the click. They cannot stop the press, which still
// reaches the control.
ControlHook HookMouseDownFirst(CWnd& control, std::function<void(MouseButton, Point)> handler) {
    return HookPress(control, std::move(handler), false);
}

ControlHook HookScroll(CWnd& control, std::function<void(bool vertical)> handler) {
    auto* area = qobject_cast<QAbstractScrollArea*>(WidgetOf(control));
    if (!area) return {};
    auto* holder = new QObject;
    for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        const bool vertical = bar->orientation() == Qt::Vertical;
        // Sent for scrolling by the user, not for setValue calls. It comes before the bar's value
        // is updated, so a handler that reads value() still sees the old position.
        QObject::connect(bar, &QAbstractSlider::actionTriggered, holder,
                         [handler, vertical](int) { handler(vertical); });
    }
    return MakeControlHook(control, holder);
}

// --- tooltips ----------------------------------------------------------------

ControlHook HookToolTips(CWnd& control, ToolHitTest hitTest, ToolText text) {
    QWidget* w = WidgetOf(control);
    if (!w) return {};
    QWidget* target = EventTarget(w);
    QPointer<QWidget> ctl(w);
    auto* filter = new FunctionFilter([ctl, target, hitTest, text](QObject* obj, QEvent* ev) {
        if (ev->type() != QEvent::ToolTip || obj != target || !ctl) return false;
        auto* he = static_cast<QHelpEvent*>(ev);
        Rect rc;
        // The hit test works in control coordinates; it returns the tool's id, with its rectangle
        // in rc, or a negative number for no tool.
        const int id = hitTest(ToControl(ctl, target, he->pos()), &rc);
        if (id < 0) {
            QToolTip::hideText();
            ev->ignore();
            // Returned even without a tool, so that the control's own tooltip does not appear
            // instead.
            return true;
        }
        const QPoint topLeft = FromControl(ctl, target, Point{rc.left, rc.top});
        // The rectangle, converted back to the target's coordinates, makes Qt hide the tip once
        // the mouse leaves the tool. Without it the same tip would stay up over a neighbouring
        // one.
        QToolTip::showText(he->globalPos(), QString::fromStdString(text(id)), target,
                           QRect(topLeft, QSize(rc.Width(), rc.Height())));
        return true;
    });
    target->installEventFilter(filter);
    return MakeControlHook(control, filter);
}

// --- controls created at run time ----------------------------------------------

CWnd* CreateChildControl(CWnd& host, const ControlTemplate& ct, const Rect& rc) {
    QWidget* hw = WidgetOf(host);
    if (!hw) return nullptr;
    QWidget* w = BuildControlWidget(hw, ct);
    // Set before the combo box is fitted below, since that measures with this font.
    w->setFont(hw->font());
    int cy = rc.Height();
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The list drops down below the box, as a drop-down list does on the
        // platform the program was made for (some styles put it over the box).
        combo->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
        // For a combo box the height comes from this result rather than straight from rc, so the
        // finished control may differ in height from the rectangle asked for.
        cy = FitComboBox(combo, cy, w->font());
    }
    w->setGeometry(rc.left, rc.top, rc.Width(), cy);
    // Qt does not show a child added to a window that is already visible until it is told to.
    if (!(ct.style & Style::Hidden)) w->show();
    return AdoptControl(host, w, ct);
}

// Searches the direct children of the host and returns false if child is not among them. After
// true, treat the child pointer as dangling.
bool DestroyChildControl(CWnd& host, CWnd* child) {
    auto& children = host.State().children;
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->handle.get() != child) continue;
        if (QWidget* w = WidgetOf(*child)) {
            // Deleted from the event loop: the widget may be inside one of its
            // own handlers right now.
            w->hide();
            w->deleteLater();
        }
        // The handle's entry goes now, while the widget lingers until the event loop runs. Erasing
        // invalidates the iterator, hence the return straight after.
        children.erase(it);
        return true;
    }
    return false;
}

void RaiseControl(CWnd& control) {
    if (QWidget* w = WidgetOf(control)) w->raise();
}

// --- resizable windows -----------------------------------------------------------

void SetMinimumClientSize(CWnd& wnd, int cx, int cy) {
    // Negative sizes count as 0, which means no minimum in that direction.
    if (QWidget* w = WidgetOf(wnd)) w->setMinimumSize(std::max(0, cx), std::max(0, cy));
}

bool IsIconic(const CWnd& wnd) {
    QWidget* w = WidgetOf(wnd);
    return w && w->isMinimized();
}

Size SizeGripBitmapSize() {
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_SizeGripSize);
    // A style may report no grip size; 13 pixels then stands in, so the picture is not empty.
    const int side = extent > 0 ? extent : 13;
    return Size{side, side};
}

CWnd* CreateSizeGripPicture(CWnd& host, const Rect& rc) {
    ControlTemplate ct;
    ct.id = 0;
    ct.kind = Ctl::Static;
    CWnd* grip = CreateChildControl(host, ct, rc);
    auto* label = grip ? qobject_cast<QLabel*>(WidgetOf(*grip)) : nullptr;
    // If no label came out of it, the control (or null) is returned without a picture.
    if (!label) return grip;
    const Size size = SizeGripBitmapSize();
    QPixmap picture(size.cx, size.cy);
    // A new pixmap starts with undefined contents, so it is cleared before the grip is drawn; the
    // window shows through around it.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before the picture is handed to the label, as a pixmap
        // should not be copied while it is being painted.
        QPainter painter(&picture);
        QStyleOptionSizeGrip opt;
        opt.initFrom(label);
        opt.rect = QRect(0, 0, size.cx, size.cy);
        opt.corner = Qt::BottomRightCorner;
        label->style()->drawControl(QStyle::CE_SizeGrip, &opt, &painter, label);
    }
    label->setPixmap(picture);
    // Clicks pass through the picture to the widget beneath, so the host receives presses in that
    // corner.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return grip;
}

// --- edits -------------------------------------------------------------------

void EditGetSel(const CWnd& edit, int* start, int* end) {
    // The end is exclusive: with "ell" selected in "hello" the result is 1 and 4. Without a
    // selection both are the cursor position, and for a control that is not a line edit both are
    // 0. Either output pointer may be null.
    int s = 0, e = 0;
    if (auto* le = qobject_cast<QLineEdit*>(WidgetOf(edit))) {
        if (le->hasSelectedText()) {
            s = le->selectionStart();
            e = le->selectionEnd();
        } else {
            s = e = le->cursorPosition();
        }
    }
    if (start) *start = s;
    if (end) *end = e;
}

void EditSetSel(CWnd& edit, int start, int end) {
    auto* le = qobject_cast<QLineEdit*>(WidgetOf(edit));
    if (!le) return;
    const int size = static_cast<int>(le->text().size());
    // A negative end means the end of the text, so (0, -1) on "hello" selects all five characters.
    if (end < 0 || end > size) end = size;
    if (start < 0) start = 0;
    if (start == end) {
        le->setCursorPosition(start);
    } else {
        // A start beyond the end gives a negative length, which Qt takes as selecting backwards:
        // (4, 1) becomes start 4, length -3.
        le->setSelection(start, end - start);
    }
}

void EditPasteFromMenu(CWnd& edit) {
    // Pastes without a key event, so a HookChars handler is not asked about the text.
    if (auto* le = qobject_cast<QLineEdit*>(WidgetOf(edit))) le->paste();
}

// --- report lists ----------------------------------------------------------------

ListHit ListSubItemHitTest(const CWnd& list, Point pt) {
    QTableView* t = Table(list);
    if (!t) return {};
    QWidget* vp = t->viewport();
    // The point counts from the list's corner, headings included, while rows and columns are
    // looked up from the viewport's. A point on the column headings lands above the viewport and
    // is rejected below.
    const QPoint p = vp->mapFrom(t, QPoint(pt.x, pt.y));
    if (!vp->rect().contains(p)) return {};
    const int row = t->rowAt(p.y()), col = t->columnAt(p.x());
    // Both are -1 in the empty space below the last row or right of the last column.
    if (row < 0 || col < 0) return {};
    return ListHit{row, col};
}

Rect ListSubItemRect(const CWnd& list, int item, int subItem, int /*area*/) {
    QTableView* t = Table(list);
    if (!t || !t->model()) return {};
    // An item or column out of range gives an invalid index and so an empty result.
    const QModelIndex index = t->model()->index(item, subItem);
    if (!index.isValid()) return {};
    return ToRect(ViewportToControl(t, t->visualRect(index)));
}

Rect ListItemRect(const CWnd& list, int item) {
    QTableView* t = Table(list);
    if (!t || !t->model() || item < 0 || item >= t->model()->rowCount()) return {};
    // The left edge of the column shown first, not necessarily column 0 of the model if headings
    // were moved. It turns negative when scrolled: 40 pixels to the right gives -40, and the
    // rectangle still spans all columns.
    const int left =
        t->horizontalHeader()->sectionViewportPosition(t->horizontalHeader()->logicalIndex(0));
    const QRect r(left, t->rowViewportPosition(item), t->horizontalHeader()->length(),
                  t->rowHeight(item));
    return ToRect(ViewportToControl(t, r));
}

int ListTopIndex(const CWnd& list) {
    QTableView* t = Table(list);
    if (!t) return 0;
    // Row at the top edge of the viewport, even if partly scrolled off; an empty list gives -1,
    // reported as 0.
    const int row = t->rowAt(0);
    return row < 0 ? 0 : row;
}

int ListCountPerPage(const CWnd& list) {
    QTableView* t = Table(list);
    if (!t) return 0;
    // At least 1, as it is the divisor below.
    const int rowHeight = std::max(1, t->verticalHeader()->defaultSectionSize());
    // Counts whole rows of the default height: 205 pixels at 20 each gives 10. It is at least 1,
    // so paging by this number makes progress even in a very low list.
    return std::max(1, t->viewport()->height() / rowHeight);
}

int ListContentWidth(const CWnd& list, int col) {
    QTableView* t = Table(list);
    // The cast is needed because QTableView redeclares this method as protected, while it is
    // public in the base class. A negative hint counts as 0.
    return t ? std::max(0, static_cast<QAbstractItemView*>(t)->sizeHintForColumn(col)) : 0;
}

int ListHeaderTextWidth(const CWnd& list, int col) {
    QTableView* t = Table(list);
    return t ? std::max(0, t->horizontalHeader()->sectionSizeHint(col)) : 0;
}

void ListSetRedraw(CWnd& list, bool on) {
    // Calls do not nest: a single true turns painting back on, however many times it was turned
    // off, and schedules a repaint.
    if (QWidget* w = WidgetOf(list)) w->setUpdatesEnabled(on);
}

void ListRedrawNow(CWnd& list) {
    // Paints at once instead of waiting for the event loop, but has no effect while ListSetRedraw
    // has updates turned off.
    if (QTableView* t = Table(list)) t->viewport()->repaint();
}

ControlHook HookListCellColours(CWnd& list, CellColours colours) {
    QTableView* t = Table(list);
    if (!t) return {};
    auto* holder = new QObject;
    // Cleared when the hook or the list's handle goes, which cuts the delegate off from the
    // program's callback although the table may still paint with it.
    QPointer<QObject> alive(holder);
    // Once the hook is gone the delegate paints black on white.
    auto* delegate = new CellColourDelegate(
        [alive, colours](int row, int col, std::uint32_t* text, std::uint32_t* back) {
            if (alive) colours(row, col, text, back);
        },
        t);
    // The undo step may run after the table or a delegate is gone, so it holds them by pointers
    // that turn null.
    QPointer<QTableView> view(t);
    QPointer<QAbstractItemDelegate> previous(t->itemDelegate());
    QPointer<QAbstractItemDelegate> ours(delegate);
    t->setItemDelegate(delegate);
    return MakeControlHook(list, holder, [view, previous, ours] {
        // The old delegate is put back only while ours is still the one in use. If another has
        // replaced it, that one stays, and ours remains a child of the table until the table is
        // deleted.
        if (view && ours && view->itemDelegate() == ours.data() && previous) {
            view->setItemDelegate(previous);
            // Deleted after the view has let go of it, as the view does not own its delegate.
            delete ours.data();
        }
    });
}

// --- handles -----------------------------------------------------------------------

struct HandleWatch::Impl {
    QPointer<QObject> guard;
};

// Watches the handle's guard, not the widget. Copies of a watch share one Impl and so agree on the
// answer.
HandleWatch::HandleWatch(CWnd& wnd) : m_impl(std::make_shared<Impl>(Impl{Guard(wnd)})) {}

// Turns false as soon as the handle goes, even if its widget still waits for deletion as in
// DestroyChildControl. A watch that was moved from also reports false.
bool HandleWatch::Alive() const {
    return m_impl && !m_impl->guard.isNull();
}

}  // namespace platform

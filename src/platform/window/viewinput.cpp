/*
 * Translates Qt input into Windows-style messages for a view and draws a rubber band for dragging.
 * The mouse and key hooks are event filters whose handler returns true to stop the event from
 * going further; the scroll hook listens to a slider's actions and leaves the new position to its
 * handler. While a key handler runs, t_keyModifiers points at that event's modifiers, and
 * GetKeyState answers from them. A hook whose widget does not exist comes back empty.
 */
#include "platform/window/viewinput.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRubberBand>

#include "platform/window/wnd_p.h"

namespace platform {

namespace {

// A left drag with Control held gives MK_LBUTTON | MK_CONTROL. On a release, Qt no longer counts
// the released button among those held, so WM_LBUTTONUP comes without MK_LBUTTON.
unsigned KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

// The modifiers of the key message being handled (none outside one).
thread_local const Qt::KeyboardModifiers* t_keyModifiers = nullptr;

}  // namespace

short GetKeyState(int vk) {
    // Inside a key message the event's own modifiers count, since the keyboard may have changed by
    // the time the event is handled.
    const Qt::KeyboardModifiers mods =
        t_keyModifiers ? *t_keyModifiers : QGuiApplication::keyboardModifiers();
    Qt::KeyboardModifier which = Qt::NoModifier;
    if (vk == VK_SHIFT) which = Qt::ShiftModifier;
    if (vk == VK_CONTROL) which = Qt::ControlModifier;
    // As a 16-bit value -128 is 0xFF80, so both a test for a negative result and one against
    // 0x8000 see the key as down. Keys other than Shift and Control always read as up.
    return which != Qt::NoModifier && (mods & which) ? static_cast<short>(-128) : 0;
}

unsigned VirtualKeyOf(const QKeyEvent* ke) {
    const int key = ke->key();
    switch (key) {
        case Qt::Key_Backspace:
            return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return VK_RETURN;
        case Qt::Key_Escape:
            return VK_ESCAPE;
        case Qt::Key_Space:
            return VK_SPACE;
        case Qt::Key_Left:
            return VK_LEFT;
        case Qt::Key_Up:
            return VK_UP;
        case Qt::Key_Right:
            return VK_RIGHT;
        case Qt::Key_Down:
            return VK_DOWN;
        case Qt::Key_Delete:
            return VK_DELETE;
        default:
            break;
    }
    // Qt's codes for digits and letters equal the Windows ones, and letters are upper case
    // whatever Shift says: the A key gives 0x41.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<unsigned>(key);
    if (key == Qt::Key_Period) return 0xBE;
    // HookKeyMessages still passes an unmapped key on, with code 0.
    return 0;
}

InputHook HookViewMouse(CWnd& wnd, const std::vector<int>& transparentIds,
                        std::function<bool(const MouseMessage&)> handler) {
    QWidget* host = wnd.State().Host();
    if (!host) return {};
    QPointer<QWidget> hostPtr(host);
    // Mouse events on the controls in transparentIds are handled as if they had hit the host
    // beneath. Ids without a widget are skipped.
    std::vector<QPointer<QWidget>> targets{hostPtr};
    for (int id : transparentIds)
        if (QWidget* w = ItemWidget(wnd, id)) targets.emplace_back(w);
    auto* filter = new FunctionFilter([hostPtr, targets, handler](QObject* obj, QEvent* ev) {
        const QEvent::Type t = ev->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
            t != QEvent::MouseMove)
            return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !hostPtr) return false;
        bool ours = false;
        for (const auto& target : targets) ours = ours || target.data() == w;
        if (!ours) return false;
        auto* me = static_cast<QMouseEvent*>(ev);
        MouseMessage m;
        // Points are always in host coordinates: a press at (5, 6) in a child placed at (30, 40)
        // is reported as (35, 46).
        const QPoint p =
            w == hostPtr ? me->position().toPoint() : w->mapTo(hostPtr, me->position().toPoint());
        m.pt = Point{p.x(), p.y()};
        m.flags = KeyFlags(me->buttons(), me->modifiers());
        if (t == QEvent::MouseMove) {
            m.msg = WM_MOUSEMOVE;
        } else if (t == QEvent::MouseButtonPress) {
            if (me->button() == Qt::LeftButton)
                m.msg = WM_LBUTTONDOWN;
            else if (me->button() == Qt::RightButton)
                m.msg = WM_RBUTTONDOWN;
            else
                return false;
        } else {
            // Releases of other buttons have no message here and go on to Qt, as do double clicks,
            // which are filtered out by type above.
            if (me->button() != Qt::LeftButton) return false;
            m.msg = WM_LBUTTONUP;
        }
        return handler(m);
    });
    for (const auto& target : targets) target->installEventFilter(filter);
    return MakeControlHook(wnd, filter);
}

InputHook HookKeyMessages(CWnd& wnd, std::function<bool(unsigned msg, unsigned code)> handler) {
    QWidget* top = WidgetOf(wnd);
    if (!top) return {};
    QPointer<QWidget> topPtr(top);
    auto* filter = new FunctionFilter([topPtr, handler](QObject* obj, QEvent* ev) {
        const QEvent::Type t = ev->type();
        if ((t != QEvent::KeyPress && t != QEvent::KeyRelease) || !topPtr) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w || !(w == topPtr || topPtr->isAncestorOf(w))) return false;
        // A key event travels up to the parents it is not taken by; the
        // message filter sees it once, at the widget it was meant for.
        QWidget* focus = QApplication::focusWidget();
        // With no focus inside the window, only events sent to the top widget itself are taken.
        const bool focusInside = focus && (focus == topPtr || topPtr->isAncestorOf(focus));
        if (focusInside ? w != focus : w != topPtr) return false;
        auto* ke = static_cast<QKeyEvent*>(ev);
        const unsigned vk = VirtualKeyOf(ke);
        const Qt::KeyboardModifiers mods = ke->modifiers();
        const Qt::KeyboardModifiers* outer = t_keyModifiers;
        t_keyModifiers = &mods;
        // The pointer refers to a local, so it must be reset on each way out. Putting back the
        // outer value rather than null keeps GetKeyState right when a handler runs a nested event
        // loop that handles another key.
        struct Restore {
            const Qt::KeyboardModifiers* outer;
            ~Restore() { t_keyModifiers = outer; }
        } restore{outer};
        if (t == QEvent::KeyRelease) {
            // Qt can send a release for each repeat of a held key; dropping those leaves one
            // WM_KEYUP at the real release.
            if (ke->isAutoRepeat()) return false;
            return handler(WM_KEYUP, vk);
        }
        bool swallow = handler(WM_KEYDOWN, vk);
        const QString text = ke->text();
        unsigned ch = 0;
        if (vk == VK_RETURN)
            ch = 0x0D;
        else if (!text.isEmpty())
            ch = text.at(0).unicode();
        // Typing a small a gives WM_KEYDOWN with 0x41, then WM_CHAR with 0x61. A handler that
        // takes the first message suppresses the second.
        if (!swallow && ch != 0) swallow = handler(WM_CHAR, ch);
        return swallow;
    });
    // Installed on the application because the focus may be in any child, including one created
    // later.
    qApp->installEventFilter(filter);
    return MakeControlHook(wnd, filter);
}

InputHook HookScrollCodes(CWnd& wnd, int id, std::function<void(unsigned code, int pos)> handler) {
    auto* s = qobject_cast<QAbstractSlider*>(ItemWidget(wnd, id));
    if (!s) return {};
    auto* holder = new QObject;
    QPointer<QAbstractSlider> bar(s);
    // The holder is the connection's context object, so deleting it ends the connection.
    QObject::connect(s, &QAbstractSlider::actionTriggered, holder, [bar, handler](int action) {
        if (!bar) return;
        const int before = bar->value();
        unsigned code;
        switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = SB_LINEUP;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = SB_LINEDOWN;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = SB_PAGEUP;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = SB_PAGEDOWN;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = SB_TOP;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = SB_BOTTOM;
                break;
            case QAbstractSlider::SliderMove:
                code = SB_THUMBTRACK;
                break;
            default:
                return;
        }
        // Qt emits actionTriggered after moving the slider position but before changing the value.
        // For a single step of 1 from value 10, before is 10, pos is 11, and the handler gets
        // SB_LINEDOWN with 11 while the bar is back at 10.
        const int pos = bar->sliderPosition();
        // The handler sets the position it wants; Qt's own step is undone.
        bar->blockSignals(true);
        // Signals are blocked so that moving back is not itself reported as a slider move.
        bar->setSliderPosition(before);
        bar->blockSignals(false);
        handler(code, pos);
    });
    return MakeControlHook(wnd, holder);
}

struct CRubberBand::Impl {
    // The band is a child of the host widget, which deletes it when destroyed; QPointer then turns
    // null, so the delete in the destructor or in End does nothing.
    QPointer<QRubberBand> band;
    QPoint start;
    ~Impl() { delete band.data(); }
};

CRubberBand::CRubberBand() : m_impl(std::make_unique<Impl>()) {}
CRubberBand::~CRubberBand() = default;

void CRubberBand::Begin(CWnd& wnd, Point start) {
    // Removes a band left from an earlier drag, so at most one exists.
    End();
    QWidget* host = wnd.State().Host();
    if (!host) return;
    m_impl->band = new QRubberBand(QRubberBand::Rectangle, host);
    m_impl->start = QPoint(start.x, start.y);
    m_impl->band->setGeometry(QRect(m_impl->start, QSize()));
    m_impl->band->show();
}

void CRubberBand::Move(Point to) {
    if (!m_impl->band) return;
    // Dragging up or left of the start gives a rectangle of negative size; normalized() swaps the
    // edges so the band still shows.
    m_impl->band->setGeometry(QRect(m_impl->start, QPoint(to.x, to.y)).normalized());
}

void CRubberBand::End() {
    delete m_impl->band.data();
    m_impl->band = nullptr;
}

bool CRubberBand::IsTracking() const {
    return m_impl->band != nullptr;
}

}  // namespace platform

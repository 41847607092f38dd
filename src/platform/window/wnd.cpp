// Windows: the handle, its messages, timers, size and focus events.
#include "platform/window/wnd.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMetaObject>
#include <QResizeEvent>
#include <QScreen>
#include <QString>
#include <QWindow>
#include <algorithm>

#include "platform/core/thread.h"
#include "platform/core/timing.h"
#include "platform/window/wnd_p.h"

namespace platform {

// Returning false on both paths makes this a pure observer: the widget still receives each event.
// Resizes count only for the window's own widget, while focus changes are reported for other
// watched objects by the control id stored on them as a property.
bool WndEventFilter::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == m_state->widget && ev->type() == QEvent::Resize) {
        auto* re = static_cast<QResizeEvent*>(ev);
        m_state->owner->OnSize(re->size().width(), re->size().height());
        return false;
    }
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        QVariant id = obj->property("brenvaleCtrlId");
        // An object without the property yields an invalid QVariant and is skipped. The window's
        // own widget is skipped too, so a window never notifies itself of its own focus.
        if (id.isValid() && obj != m_state->widget) {
            m_state->owner->OnNotify(
                id.toInt(), ev->type() == QEvent::FocusIn ? Notify::SetFocus : Notify::KillFocus);
        }
    }
    return false;
}

WndState::WndState(CWnd* o) : owner(o), guard(std::make_unique<QObject>()) {
    filter = std::make_unique<WndEventFilter>(this);
}

WndState::~WndState() {
    // Connections, timers and filters go first, so nothing calls back into a
    // CWnd that is being destroyed.
    timers.clear();
    // The QTimers are children of guard, so they die here, after the map has dropped its pointers
    // to them. Calls still queued by PostMessage have guard as their context and are discarded
    // with it.
    guard.reset();
    filter.reset();
    ReleaseWidget();
}

void WndState::Attach(QWidget* w, bool owned) {
    widget = w;
    ownsWidget = owned;
    if (w) w->installEventFilter(filter.get());
}

void WndState::ReleaseWidget() {
    if (widget && ownsWidget) {
        QWidget* w = widget;
        // Cleared before the delete, so code reached while the widget is being destroyed already
        // finds IsCreated() false.
        widget = nullptr;
        w->removeEventFilter(filter.get());
        delete w;
    }
    widget = nullptr;
    ownsWidget = false;
}

// Ids may repeat in a template; the scan runs in order, so the first match wins and later
// duplicates cannot be reached by id.
const WndState::Child* WndState::FindChild(int id) const {
    CheckGuiThread("control");
    for (const auto& c : children)
        if (c.id == id) return &c;
    return nullptr;
}

QWidget* WndState::Item(int id) const {
    const Child* c = FindChild(id);
    return c ? c->handle->State().widget.data() : nullptr;
}

QWidget* ItemWidget(const CWnd& wnd, int id) {
    return wnd.State().Item(id);
}
QWidget* WidgetOf(const CWnd& wnd) {
    return wnd.State().widget.data();
}

CWnd::CWnd() : m_state(std::make_unique<WndState>(this)) {}

// Defined here, where WndState is a complete type, because the unique_ptr needs that to delete it.
CWnd::~CWnd() = default;

bool CWnd::IsCreated() const {
    return m_state->widget != nullptr;
}

// Message, timer and notification handlers are kept, so a window built again on the same object
// still has its bindings. The guard also survives, which is why the timers have to be deleted one
// by one here.
void CWnd::DestroyWindow() {
    for (auto& t : m_state->timers) delete t.second.timer;
    m_state->timers.clear();
    m_state->children.clear();
    // The radio groups belong to this build of the controls: a dialog object
    // that is shown again builds new ones, so the old ones go with the window
    // rather than with the object.
    for (QButtonGroup* group : m_state->radioGroups) delete group;
    m_state->radioGroups.clear();
    m_state->ReleaseWidget();
}

// --- messages ------------------------------------------------------------

void CWnd::OnMessage(unsigned msg, MessageHandler handler) {
    m_state->messages[msg] = std::move(handler);
}

long CWnd::SendMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    auto it = m_state->messages.find(msg);
    if (it == m_state->messages.end() || !it->second) return 0;
    // Runs a copy, because the handler may rebind or clear its own message through OnMessage and
    // would otherwise destroy the function being executed.
    auto handler = it->second;
    return handler(wParam, lParam);
}

// The handler is looked up on delivery, not now, so a rebinding in between takes effect. wParam
// and lParam are kept as plain numbers: a pointer passed in them must stay valid until the event
// loop gets there.
void CWnd::PostMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    QMetaObject::invokeMethod(
        m_state->guard.get(), [this, msg, wParam, lParam] { SendMessage(msg, wParam, lParam); },
        Qt::QueuedConnection);
}

// --- timers ----------------------------------------------------------------

bool CWnd::SetTimer(int id, int ms) {
    if (!m_state->guard) return false;
    auto& t = m_state->timers[id];
    // An existing timer is reused, so setting the same id again only restarts it with the new
    // period and does not connect OnTimer twice.
    if (!t.timer) {
        t.timer = new QTimer(m_state->guard.get());
        QObject::connect(t.timer, &QTimer::timeout, m_state->guard.get(),
                         [this, id] { OnTimer(id); });
    }
    // Keeps the period as asked, which TimerPeriod reports; the QTimer itself runs on the scaled
    // value.
    t.periodMs = ms;
    t.timer->start(ScaledMs(ms));
    return true;
}

bool CWnd::KillTimer(int id) {
    auto it = m_state->timers.find(id);
    if (it == m_state->timers.end()) return false;
    delete it->second.timer;
    m_state->timers.erase(it);
    return true;
}

bool CWnd::HasTimer(int id) const {
    return m_state->timers.count(id) != 0;
}

int CWnd::TimerPeriod(int id) const {
    auto it = m_state->timers.find(id);
    return it == m_state->timers.end() ? 0 : it->second.periodMs;
}

// Leaves the QTimer alone, so its next regular timeout is not postponed. The call goes through the
// virtual OnTimer, so overrides see it as well.
bool CWnd::FireTimer(int id) {
    if (!HasTimer(id)) return false;
    OnTimer(id);
    return true;
}

// Handlers are stored apart from the timers: one can be bound before SetTimer and stays bound
// after KillTimer.
void CWnd::OnTimerEvent(int id, std::function<void()> handler) {
    m_state->timerHandlers[id] = std::move(handler);
}

void CWnd::OnTimer(int id) {
    auto it = m_state->timerHandlers.find(id);
    if (it != m_state->timerHandlers.end() && it->second) {
        auto handler = it->second;
        handler();
    }
}

void CWnd::OnSize(int, int) {}

// --- the window itself -----------------------------------------------------

void CWnd::SetWindowText(const std::string& text) {
    CheckGuiThread("window");
    // A control's text is not a Qt window title, so it is set through the parent by control id.
    if (m_state->isControl && m_state->parent) {
        m_state->parent->SetItemText(m_state->ctrlId, text);
        return;
    }
    if (m_state->widget) m_state->widget->setWindowTitle(QString::fromStdString(text));
}

std::string CWnd::GetWindowText() const {
    CheckGuiThread("window");
    if (m_state->isControl && m_state->parent) return m_state->parent->ItemText(m_state->ctrlId);
    return m_state->widget ? m_state->widget->windowTitle().toStdString() : std::string();
}

void CWnd::EnableWindow(bool enable) {
    CheckGuiThread("window");
    if (m_state->widget) m_state->widget->setEnabled(enable);
}

bool CWnd::IsWindowEnabled() const {
    CheckGuiThread("window");
    return m_state->widget && m_state->widget->isEnabled();
}

void CWnd::ShowWindow(int cmd) {
    CheckGuiThread("window");
    QWidget* w = m_state->widget;
    if (!w) return;
    switch (cmd) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_SHOWMAXIMIZED:
            w->showMaximized();
            break;
        case SW_SHOWNORMAL:
            w->showNormal();
            break;
        // SW_SHOW and unlisted commands land here; unlike showNormal, show() leaves a maximized
        // window maximized.
        default:
            w->show();
            break;
    }
}

bool CWnd::IsWindowVisible() const {
    QWidget* w = m_state->widget;
    if (!w) return false;
    // A control counts as visible when it is not hidden itself and its
    // window is shown, as the visible style of a Windows control does.
    return m_state->isControl ? !w->isHidden() : w->isVisible();
}

void CWnd::SetFocus() {
    if (QWidget* w = m_state->widget) {
        // Qt gives keyboard focus only within the active window, so the window is activated first.
        w->activateWindow();
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool CWnd::HasFocus() const {
    return m_state->widget && m_state->widget->hasFocus();
}

int CWnd::GetDlgCtrlID() const {
    return m_state->ctrlId;
}

Rect CWnd::GetWindowRect() const {
    QWidget* w = m_state->widget;
    if (!w) return {};
    if (w->isWindow()) {
        QRect g = w->frameGeometry();
        // QRect::right() is left + width - 1, while Rect holds the edge just past the last pixel.
        // With left 100 and width 300 this gives 400, where right() would give 399.
        return Rect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    QPoint p = w->mapToGlobal(QPoint(0, 0));
    return Rect::FromXYWH(p.x(), p.y(), w->width(), w->height());
}

Rect CWnd::GetClientRect() const {
    QWidget* w = m_state->widget;
    if (!w) return {};
    return Rect{0, 0, w->width(), w->height()};
}

// For a top-level window setGeometry places the area inside the frame, so a rectangle from
// GetWindowRect does not round-trip here; SetWindowPos takes the outer size.
void CWnd::MoveWindow(const Rect& rc) {
    if (QWidget* w = m_state->widget) w->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
}

void CWnd::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    QWidget* w = m_state->widget;
    if (!w) return;
    QMargins frame;
    if (w->isWindow()) {
        // The frame's margins are known once the platform window exists.
        w->winId();
        if (QWindow* handle = w->windowHandle()) frame = handle->frameMargins();
    }
    if (!(flags & SWP_NOSIZE)) {
        // With cx 400 and side margins of 8 each, the client becomes 384 wide; a cx smaller than
        // the frame gives 0 rather than a negative size.
        const QSize client(std::max(0, cx - frame.left() - frame.right()),
                           std::max(0, cy - frame.top() - frame.bottom()));
        // Equal limits mark a fixed-size window. A plain resize would be held to the old size, so
        // both limits are moved together.
        if (w->minimumSize() == w->maximumSize())
            w->setFixedSize(client);
        else
            w->resize(client);
    }
    // move() places a top-level window by its frame corner, so x and y need no margin correction.
    if (!(flags & SWP_NOMOVE)) w->move(x, y);
}

void CWnd::CenterWindow() {
    QWidget* w = m_state->widget;
    if (!w || !w->isWindow()) return;
    w->winId();
    const QRect frame = w->frameGeometry();
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const QRect target = over ? over->frameGeometry() : area;
    QPoint topLeft = target.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (area.isValid()) {
        // The largest allowed left edge is right() + 1 - width: on an area from 0 to 1919, a 400
        // wide frame stops at 1520. The max is applied last, so a window wider than the area keeps
        // its left edge on screen: at 2000 wide the limit is -80 and the result 0.
        topLeft.setX(
            std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
        topLeft.setY(
            std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    }
    w->move(topLeft);
}

Point CWnd::ClientToScreen(Point p) const {
    QWidget* w = m_state->widget;
    if (!w) return p;
    QPoint g = w->mapToGlobal(QPoint(p.x, p.y));
    return Point{g.x(), g.y()};
}

Point CWnd::ScreenToClient(Point p) const {
    QWidget* w = m_state->widget;
    if (!w) return p;
    QPoint c = w->mapFromGlobal(QPoint(p.x, p.y));
    return Point{c.x(), c.y()};
}

void CWnd::BringToTop() {
    if (QWidget* w = m_state->widget) w->raise();
}

// Only schedules a repaint, and Qt merges several requests into one; UpdateWindow paints before it
// returns.
void CWnd::Invalidate() {
    if (QWidget* w = m_state->widget) w->update();
}

void CWnd::UpdateWindow() {
    if (QWidget* w = m_state->widget) w->repaint();
}

// --- handlers ----------------------------------------------------------------

void CWnd::On(int id, Notify event, std::function<void()> handler) {
    // One handler per id and event: a later call replaces the earlier one, and an empty function
    // counts as none in OnNotify.
    m_state->handlers[{id, event}] = std::move(handler);
}

bool CWnd::OnNotify(int id, Notify event) {
    auto it = m_state->handlers.find({id, event});
    if (it == m_state->handlers.end() || !it->second) return false;
    // Copied for the same reason as in SendMessage: the handler may rebind its own id and event
    // while it runs.
    auto handler = it->second;
    handler();
    return true;
}

// Goes through the virtual OnNotify, so an override there also sees push-button commands.
void CWnd::OnControlCommand(int id) {
    OnNotify(id, Notify::Clicked);
}

// The reference points into this window's state and must not outlive the CWnd.
const SpinInfo& CWnd::LastSpin() const {
    return m_state->lastSpin;
}

}  // namespace platform

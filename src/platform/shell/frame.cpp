// Main frame and child frames on a main window with a document area.
#include "platform/shell/frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>
#include <algorithm>

#include "platform/core/resstrings.h"
#include "platform/shell/docview.h"
#include "platform/shell/winapp.h"
#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// Every action that stands for a command carries its id in this property. An action without it
// reads as 0, so the code below takes 0 to mean a separator, a submenu or no command.
const char* const kCommandProperty = "brenvaleCommand";

// The main window: closing it asks the frame.
class MainWindowWidget : public QMainWindow {
public:
    explicit MainWindowWidget(CMDIFrameWnd* owner) : m_owner(owner) {}
    CMDIFrameWnd* m_owner;
    // Set only by CMDIFrameWnd::OnClose. An override that returns without calling that base leaves
    // it false, closeEvent ignores the event and the window stays open.
    bool m_closeAccepted = false;

protected:
    void closeEvent(QCloseEvent* e) override {
        // Cleared before each request so that consent given to an earlier close cannot carry over
        // to this one.
        m_closeAccepted = false;
        if (m_owner) m_owner->OnClose();
        if (m_closeAccepted)
            e->accept();
        else
            e->ignore();
    }
};

// A child frame in the document area. Without a sizing border its edges do
// not resize it; with its Close greyed the close box does nothing.
class MdiChildWidget : public QMdiSubWindow {
public:
    explicit MdiChildWidget(CMDIChildWnd* owner) : m_owner(owner) {}
    CMDIChildWnd* m_owner;
    // Create sets this from WS_THICKFRAME in the style that PreCreateWindow leaves behind.
    bool m_sizable = true;

protected:
    // True within one frame width of any edge. With fw 4 and a width of 200, x from 0 to 3 and
    // from 196 to 199 counts as border. The minimum of 2 keeps a border even when the style
    // reports a width of 0.
    bool InBorder(const QPoint& p) const {
        const int fw =
            std::max(2, style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this));
        return p.x() < fw || p.y() < fw || p.x() >= width() - fw || p.y() >= height() - fw;
    }
    void mousePressEvent(QMouseEvent* e) override {
        // The press is swallowed before QMdiSubWindow sees it, as the base class would start a
        // resize there. A maximised child has no edges to drag, so its presses pass through.
        if (!m_sizable && !isMaximized() && InBorder(e->position().toPoint())) {
            e->accept();
            return;
        }
        QMdiSubWindow::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // Only moves with no button held are swallowed, which keeps the resize cursor from
        // showing. Moves during a drag go to the base class, or moving the child by its caption
        // would stall at the border.
        if (!m_sizable && e->buttons() == Qt::NoButton && InBorder(e->position().toPoint())) {
            unsetCursor();
            e->accept();
            return;
        }
        QMdiSubWindow::mouseMoveEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        QMdiSubWindow::paintEvent(e);
        // Drawn after the base class has painted the caption, since the veil has to lie over the
        // finished close box.
        if (m_owner && !m_owner->IsSystemCloseEnabled() && !isMaximized()) GreyCloseBox();
    }
    // Close greyed: the caption's close box is drawn faded in the title
    // bar's own colour, as a disabled button.
    void GreyCloseBox() {
        QStyleOptionTitleBar opt;
        opt.initFrom(this);
        opt.titleBarFlags = windowFlags();
        opt.titleBarState = windowState();
        opt.subControls = QStyle::SC_TitleBarCloseButton;
        // Inside an area the active child is the one the area names. isActiveWindow speaks for the
        // whole top-level window, so it serves only when there is no area.
        const bool active = mdiArea() ? mdiArea()->activeSubWindow() == this : isActiveWindow();
        if (active) opt.state |= QStyle::State_Active;
        opt.rect =
            QRect(0, 0, width(), style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, this));
        const QRect box = style()->subControlRect(QStyle::CC_TitleBar, &opt,
                                                  QStyle::SC_TitleBarCloseButton, this);
        // A style that gives no rectangle for the close button leaves nothing to fade.
        if (box.isEmpty()) return;
        QColor veil = active ? palette().color(QPalette::Highlight)
                             : palette().color(QPalette::Window).darker(110);
        // 170 of 255 is about two thirds opaque, so the button still shows faintly through the
        // caption colour.
        veil.setAlpha(170);
        QPainter painter(this);
        painter.fillRect(box, veil);
    }
    void closeEvent(QCloseEvent* e) override {
        // The child frame's destructor clears m_owner. The event then keeps its accepted state,
        // which is how a close event starts out, and the widget closes without asking anyone.
        if (!m_owner) return;
        m_owner->OnClose();
        if (m_owner && m_owner->IsSystemCloseEnabled())
            e->accept();
        else
            e->ignore();
    }
};

// Toolbar tips come from the frame when the pointer rests on a button.
class ToolTipFilter : public QObject {
public:
    explicit ToolTipFilter(CMDIFrameWnd* owner) : m_owner(owner) {}
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() != QEvent::ToolTip) return false;
        auto* bar = qobject_cast<QToolBar*>(obj);
        auto* he = static_cast<QHelpEvent*>(ev);
        QAction* a = bar ? bar->actionAt(he->pos()) : nullptr;
        // A separator or a spot between buttons gives id 0. The frame is then not asked for a
        // text, and a tip still showing is hidden.
        const int id = a ? a->property(kCommandProperty).toInt() : 0;
        const std::string tip = id ? m_owner->OnToolTipText(id) : std::string();
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), QString::fromStdString(tip), bar);
        // True ends the event here even when no text was found, so the toolbar adds no tip of its
        // own. Events of other kinds return false above and go on as usual.
        return true;
    }
    CMDIFrameWnd* m_owner;
};

// Null unless the widget of w is a MainWindowWidget. The frame's methods rely on this to return
// quietly when there is no main window.
MainWindowWidget* MainOf(const CWnd& w) {
    return dynamic_cast<MainWindowWidget*>(WidgetOf(w));
}
QMdiArea* MdiOf(const CWnd& w) {
    MainWindowWidget* m = MainOf(w);
    return m ? qobject_cast<QMdiArea*>(m->centralWidget()) : nullptr;
}
// Looks only at direct children of the main window, so a toolbar nested inside a child frame is
// not taken for the frame's own. The toolbar methods work on the one toolbar found here.
QToolBar* ToolBarOf(const CWnd& w) {
    MainWindowWidget* m = MainOf(w);
    return m ? m->findChild<QToolBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// Searches depth first through submenus. Submenu entries carry no id and are matched only through
// their contents, and id 0 finds nothing, so a separator is never returned.
QAction* FindAction(const QList<QAction*>& actions, int id) {
    for (QAction* a : actions) {
        if (a->property(kCommandProperty).toInt() == id && id != 0) return a;
        if (QMenu* m = a->menu())
            if (QAction* found = FindAction(m->actions(), id)) return found;
    }
    return nullptr;
}

}  // namespace

// --- CFrameWnd -----------------------------------------------------------------

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

// An override that returns false makes LoadFrame or Create fail before any widget has been built.
bool CFrameWnd::PreCreateWindow(CreateStruct&) {
    return true;
}
int CFrameWnd::OnCreate() {
    return 0;
}
void CFrameWnd::OnClose() {}

// --- CMDIFrameWnd ----------------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd() {
    // The command flips the toolbar between shown and hidden. Its update handler greys the item
    // while no toolbar exists and ticks it while the toolbar is shown.
    OnCommand(ID_VIEW_TOOLBAR, [this] { ShowToolBar(!IsToolBarVisible()); });
    OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) {
        ui.Enable(ToolBarOf(*this) != nullptr);
        ui.SetCheck(IsToolBarVisible() ? 1 : 0);
    });
}

CMDIFrameWnd::~CMDIFrameWnd() {
    // Children hold a plain pointer to this frame. Clearing it keeps their destructors from
    // calling RemoveChild on a frame that is gone.
    for (CMDIChildWnd* c : m_children) c->m_mdiFrame = nullptr;
    // A close event that arrives after this point finds no owner and is ignored, instead of
    // calling OnClose on a destroyed object.
    if (MainWindowWidget* m = MainOf(*this)) m->m_owner = nullptr;
}

bool CMDIFrameWnd::LoadFrame(const FrameResources& res, unsigned style) {
    m_cs.style = style;
    m_cs.title = res.title;
    if (!PreCreateWindow(m_cs)) return false;
    auto* w = new MainWindowWidget(this);
    w->setWindowTitle(QString::fromStdString(m_cs.title));
    if (!res.icon.empty()) w->setWindowIcon(QIcon(QString::fromStdString(res.icon)));
    auto* mdi = new QMdiArea(w);
    w->setCentralWidget(mdi);
    // Attached before the menu and accelerators are loaded, because those look the window up
    // through MainOf and do nothing when it finds none.
    State().Attach(w, true);
    // Watches the viewport, the same widget GetMDIClientRect measures, so the size passed to
    // OnMDIClientSize agrees with that rectangle.
    auto* clientSize = new FunctionFilter([this](QObject*, QEvent* ev) {
        if (ev->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent*>(ev)->size();
            OnMDIClientSize(size.width(), size.height());
        }
        return false;
    });
    // The lambda uses this frame, so the filter is given to the guard and goes when the guard
    // goes.
    clientSize->setParent(State().guard.get());
    mdi->viewport()->installEventFilter(clientSize);
    QObject::connect(mdi, &QMdiArea::subWindowActivated, State().guard.get(),
                     [this](QMdiSubWindow* sub) {
                         // Qt reports null when no child is active. m_active keeps its last child
                         // then, so commands still reach that child's view and document.
                         if (!sub) return;
                         for (CMDIChildWnd* c : m_children)
                             if (WidgetOf(*c) == sub) ChildActivated(c);
                     });
    if (res.menu) {
        m_defaultMenu = CMenu::Load(*res.menu);
        SetMenu(m_defaultMenu);
    }
    if (res.accelerators) LoadAccelTable(*res.accelerators);
    // Toolbar buttons follow their commands' update handlers while idle.
    auto* idle = new QTimer(State().guard.get());
    QObject::connect(idle, &QTimer::timeout, State().guard.get(), [this] {
        QToolBar* bar = ToolBarOf(*this);
        if (!bar) return;
        for (QAction* a : bar->actions()) {
            int id = a->property(kCommandProperty).toInt();
            if (id) a->setEnabled(IsCommandEnabled(id));
        }
    });
    // Four checks a second, so a button follows a change in its command's state within about a
    // quarter of a second while the event loop runs.
    idle->start(250);
    // Runs last, so an override finds the window, menu and accelerators in place and can add a
    // toolbar or status bar. A result of -1 takes the window down again.
    if (OnCreate() == -1) {
        DestroyWindow();
        return false;
    }
    return true;
}

// A null menu is allowed and leaves the bar empty. Called before the window exists, this only
// stores the menu.
void CMDIFrameWnd::SetMenu(std::shared_ptr<CMenu> menu) {
    m_menu = std::move(menu);
    DrawMenuBar();
}

void CMDIFrameWnd::DrawMenuBar() {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return;
    QMenuBar* bar = w->menuBar();
    // The bar is rebuilt from m_menu each time, so the old entries must go first or a redraw would
    // show them twice.
    bar->clear();
    if (!m_menu) return;
    QObject* guard = State().guard.get();
    // A std::function because the lambda calls itself for nested popups. It captures by reference
    // and lives only during this call, so the handlers connected inside it outlive it and must
    // capture by value.
    std::function<void(QMenu*, const CMenu&)> fill = [&](QMenu* qm, const CMenu& menu) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const CMenu::Item* it = menu.ItemAt(i);
            if (it->popup) {
                QMenu* sub = qm->addMenu(QString::fromStdString(it->text));
                fill(sub, *it->popup);
                continue;
            }
            // Popups have been dealt with above, so an entry with id 0 here is a separator. On the
            // bar itself, further down, such an entry is left out.
            if (it->id == 0) {
                qm->addSeparator();
                continue;
            }
            QAction* a = qm->addAction(QString::fromStdString(it->text));
            a->setProperty(kCommandProperty, it->id);
            a->setEnabled(it->enabled);
            a->setStatusTip(QString::fromStdString(ResourceStringLine(it->id, 0)));
            const int id = it->id;
            // The command runs after the menu has closed, as a menu's command
            // message does; its handler may rebuild this menu.
            QObject::connect(
                a, &QAction::triggered, guard, [this, id] { RouteCommand(id); },
                Qt::QueuedConnection);
        }
        // States are asked for each time a popup opens, not when the bar is drawn, so the items
        // show the active child of that moment. Each nested popup has its own connection.
        QObject::connect(qm, &QMenu::aboutToShow, guard, [this, qm] {
            for (QAction* a : qm->actions()) {
                const int id = a->property(kCommandProperty).toInt();
                if (!id) continue;
                CCmdUI ui = QueryCommandState(id);
                // The enabled state comes from IsCommandEnabled and not from ui, because that also
                // falls back on the menu's own setting when no handler decided.
                a->setEnabled(IsCommandEnabled(id));
                // Only items whose update handler set a check become checkable. The others stay
                // plain, so a click does not toggle a tick on them.
                if (ui.m_check) {
                    a->setCheckable(true);
                    a->setChecked(*ui.m_check != 0);
                }
                if (ui.m_text) a->setText(QString::fromStdString(*ui.m_text));
            }
        });
    };
    for (int i = 0; i < m_menu->GetMenuItemCount(); ++i) {
        const CMenu::Item* it = m_menu->ItemAt(i);
        if (it->popup) {
            QMenu* qm = bar->addMenu(QString::fromStdString(it->text));
            fill(qm, *it->popup);
        } else if (it->id != 0) {
            QAction* a = bar->addAction(QString::fromStdString(it->text));
            a->setProperty(kCommandProperty, it->id);
            const int id = it->id;
            QObject::connect(
                a, &QAction::triggered, guard, [this, id] { RouteCommand(id); },
                Qt::QueuedConnection);
        }
    }
}

std::vector<std::string> CMDIFrameWnd::MenuBarTitles() const {
    std::vector<std::string> out;
    MainWindowWidget* w = MainOf(*this);
    if (!w) return out;
    // The texts are returned as the actions hold them, with any '&' mnemonic mark still in place.
    for (QAction* a : w->menuBar()->actions()) out.push_back(a->text().toStdString());
    return out;
}

bool CMDIFrameWnd::CreateToolBar(const ToolBarTemplate& tmpl) {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return false;
    auto* bar = new QToolBar(w);
    bar->setObjectName(QString("toolbar%1").arg(tmpl.id));
    bar->setIconSize(QSize(tmpl.button.cx, tmpl.button.cy));
    bar->setFloatable(true);
    bar->setMovable(true);
    bar->setAllowedAreas(Qt::AllToolBarAreas);
    w->addToolBar(Qt::TopToolBarArea, bar);
    QPixmap strip;
    if (!tmpl.image.empty()) strip.load(QString::fromStdString(tmpl.image));
    // Counts buttons only, as separators have no picture in the strip. With commands 101, 0, 102
    // and buttons 16 wide, 101 takes x 0 to 15 and 102 takes x 16 to 31.
    int image = 0;
    m_toolbarCommands = tmpl.commands;
    QObject* guard = State().guard.get();
    for (int id : tmpl.commands) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        // The label is the second line of the command's string. Without one the id itself is
        // shown, so the button can still be told apart.
        QString label = QString::fromStdString(ResourceStringLine(id, 1));
        if (label.isEmpty()) label = QString::number(id);
        QAction* a = bar->addAction(label);
        a->setProperty(kCommandProperty, id);
        a->setStatusTip(QString::fromStdString(ResourceStringLine(id, 0)));
        // A strip that is too short leaves the later buttons without an icon. A strip 32 wide
        // serves two buttons of 16, and a third would need 48.
        if (!strip.isNull() && strip.width() >= (image + 1) * tmpl.button.cx)
            a->setIcon(
                QIcon(strip.copy(image * tmpl.button.cx, 0, tmpl.button.cx, tmpl.button.cy)));
        ++image;
        QObject::connect(
            a, &QAction::triggered, guard, [this, id] { RouteCommand(id); }, Qt::QueuedConnection);
    }
    auto* tips = new ToolTipFilter(this);
    tips->setParent(guard);
    bar->installEventFilter(tips);
    return true;
}

bool CMDIFrameWnd::IsToolBarVisible() const {
    QToolBar* bar = ToolBarOf(*this);
    // isHidden and not isVisible, because isVisible is also false while the main window itself has
    // yet to be shown.
    return bar && !bar->isHidden();
}

void CMDIFrameWnd::ShowToolBar(bool show) {
    if (QToolBar* bar = ToolBarOf(*this)) bar->setVisible(show);
}

std::vector<int> CMDIFrameWnd::ToolBarCommands() const {
    return m_toolbarCommands;
}

bool CMDIFrameWnd::CreateStatusBar(const std::vector<int>& indicators) {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return false;
    QStatusBar* sb = w->statusBar();
    std::string idle = ResourceStringLine(57345, 0);
    auto* message = new QLabel(QString::fromStdString(idle.empty() ? "Ready" : idle), sb);
    // The object names are the link to the other pane methods, which find panes by "pane" and a
    // number. Two indicators give pane0, pane1 and pane2, so StatusPaneCount returns 3.
    message->setObjectName("pane0");
    // Stretch 1 gives the message the spare width, while the permanent indicators keep their own
    // width at the right.
    sb->addWidget(message, 1);
    int pane = 1;
    for (int id : indicators) {
        auto* label = new QLabel(QString::fromStdString(LoadResourceString(id)), sb);
        label->setObjectName(QString("pane%1").arg(pane++));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Lock-key states are not known here; the panes show greyed, as
        // Windows shows an indicator whose key is off.
        label->setEnabled(false);
        sb->addPermanentWidget(label);
    }
    return true;
}

int CMDIFrameWnd::StatusPaneCount() const {
    MainWindowWidget* w = MainOf(*this);
    // Looks for a bar first because QMainWindow::statusBar creates one when none exists, and
    // counting should not add a status bar.
    if (!w || !w->findChild<QStatusBar*>()) return 0;
    return static_cast<int>(
        w->statusBar()->findChildren<QLabel*>(QRegularExpression("^pane\\d+$")).size());
}

std::string CMDIFrameWnd::StatusPaneText(int pane) const {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return {};
    auto* label = w->statusBar()->findChild<QLabel*>(QString("pane%1").arg(pane));
    return label ? label->text().toStdString() : std::string();
}

void CMDIFrameWnd::SetMessageText(const std::string& text) {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return;
    if (auto* label = w->statusBar()->findChild<QLabel*>("pane0"))
        label->setText(QString::fromStdString(text));
}

// Tables add up: a second call keeps the earlier shortcuts. A key combination present twice
// becomes ambiguous to Qt, which then does not emit activated for it.
void CMDIFrameWnd::LoadAccelTable(const AcceleratorTable& table) {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return;
    for (const auto& e : table.entries) {
        auto* sc = new QShortcut(QKeySequence(QString::fromStdString(e.keys)), w);
        sc->setContext(Qt::WindowShortcut);
        const int id = e.command;
        QObject::connect(sc, &QShortcut::activated, State().guard.get(), [this, id] {
            // The state is asked at the moment of the key press, so the accelerator of a greyed
            // command does nothing.
            if (IsCommandEnabled(id)) RouteCommand(id);
        });
    }
}

std::string CMDIFrameWnd::OnToolTipText(int id) {
    return ResourceStringLine(id, 1);
}

Rect CMDIFrameWnd::GetMDIClientRect() const {
    QMdiArea* mdi = MdiOf(*this);
    if (!mdi) return {};
    QRect r = mdi->viewport()->rect();
    return Rect{0, 0, r.width(), r.height()};
}

void CMDIFrameWnd::OnMDIClientSize(int, int) {}

bool CMDIFrameWnd::IsZoomed() const {
    const QWidget* w = WidgetOf(*this);
    if (!w || !w->isMaximized()) return false;
    // The window system grants the maximised size after the request, maybe
    // much later: until then the frame does not yet fill the work area.
    const QScreen* screen = w->screen();
    // Both sizes are compared in full, with the frame's decorations included. On a work area of
    // 1920 by 1040, a window marked maximised but still 800 by 600 gives false.
    return screen && w->frameGeometry().size() == screen->availableGeometry().size();
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    return m_active;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
    if (child) child->ActivateFrame();
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child) {
    m_children.push_back(child);
}

void CMDIFrameWnd::RemoveChild(CMDIChildWnd* child) {
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
    if (m_active == child) {
        // The most recently added child that remains takes over: with A, B and C, removing an
        // active C makes B active. Removing a child that is not active leaves m_active alone.
        m_active = m_children.empty() ? nullptr : m_children.back();
        // The default menu returns only when the last child has gone. Until then the menu on the
        // bar stays until a child's activation changes it.
        if (!m_active && m_defaultMenu) SetMenu(m_defaultMenu);
    }
}

// Reached both from ActivateFrame and from the area's signal, so it may run twice for one
// activation. The second run finds the menu already set and skips the rebuild. A child without a
// menu leaves the current one on the bar.
void CMDIFrameWnd::ChildActivated(CMDIChildWnd* child) {
    m_active = child;
    if (child && child->m_hMenuShared && child->m_hMenuShared != m_menu)
        SetMenu(child->m_hMenuShared);
}

std::vector<CCmdTarget*> CMDIFrameWnd::RouteTargets() const {
    std::vector<CCmdTarget*> route;
    // With no active child the route starts at this frame.
    if (m_active) m_active->AppendRoute(route);
    route.push_back(const_cast<CMDIFrameWnd*>(this));
    if (CWinApp* app = CWinApp::Current()) route.push_back(app);
    return route;
}

bool CMDIFrameWnd::RouteCommand(int id) {
    // The route is a list built for this call, so a handler that switches or removes children does
    // not disturb the loop. The loop stops at the first target that handles the command.
    for (CCmdTarget* t : RouteTargets())
        if (t->OnCmdMsg(id)) return true;
    return false;
}

CCmdUI CMDIFrameWnd::QueryCommandState(int id) {
    CCmdUI ui(id);
    std::vector<CCmdTarget*> route = RouteTargets();
    // The first target with an update handler decides alone, and automatic enabling is then not
    // applied.
    for (CCmdTarget* t : route)
        if (t->OnUpdateCmdUI(ui)) return ui;
    if (m_autoMenuEnable) {
        // A command that some target can run but nobody updates leaves the enabled state unset, so
        // the caller can fall back on the menu. Only a command with no handler on the whole route
        // is greyed.
        bool handled = std::any_of(route.begin(), route.end(),
                                   [id](CCmdTarget* t) { return t->HasOwnCommand(id); });
        if (!handled) ui.Enable(false);
    }
    return ui;
}

// Takes the route's answer first, then the item's setting in the current menu, and otherwise true.
// A command with a handler but no update handler, whose menu item is marked greyed, therefore
// gives false.
bool CMDIFrameWnd::IsCommandEnabled(int id) {
    CCmdUI ui = QueryCommandState(id);
    if (ui.m_enabled) return *ui.m_enabled;
    const CMenu::Item* item = m_menu ? m_menu->FindCommand(id) : nullptr;
    return item ? item->enabled : true;
}

bool CMDIFrameWnd::ChooseMenuItem(int id) {
    MainWindowWidget* w = MainOf(*this);
    // The item must be on the bar as it is now, so a command found only in another child's menu is
    // refused.
    if (!w || !FindAction(w->menuBar()->actions(), id)) return false;
    if (!IsCommandEnabled(id)) return false;
    // Called directly and not queued as a real click is, so the handler has finished when this
    // returns. The result is true even if no handler took the command.
    RouteCommand(id);
    return true;
}

bool CMDIFrameWnd::ClickToolBarButton(int id) {
    QToolBar* bar = ToolBarOf(*this);
    if (!bar || !FindAction(bar->actions(), id) || !IsCommandEnabled(id)) return false;
    RouteCommand(id);
    return true;
}

void CMDIFrameWnd::PressKeys(const std::string& keys) {
    MainWindowWidget* w = MainOf(*this);
    if (!w) return;
    QKeySequence seq(QString::fromStdString(keys));
    if (seq.isEmpty()) return;
    // Only the first combination of a sequence is sent: "Ctrl+K, Ctrl+C" presses Ctrl+K alone. An
    // empty sequence has no element 0, hence the test above.
    QKeyCombination combo = seq[0];
    // Accelerators work in the active window, as the user's keys reach it.
    if (!w->isActiveWindow()) {
        w->activateWindow();
        // Lets the activation take effect before the focus widget is read below.
        QCoreApplication::processEvents();
    }
    QWidget* target = QApplication::focusWidget();
    // The focus may be nowhere or in another window, such as a dialog. The keys then go to the
    // main window itself.
    if (!target || target->window() != w) target = w;
    QKeyEvent press(QEvent::KeyPress, combo.key(), combo.keyboardModifiers());
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, combo.key(), combo.keyboardModifiers());
    QApplication::sendEvent(target, &release);
}

void CMDIFrameWnd::OnClose() {
    // Closing the main frame ends the message loop with exit code 0; the
    // application destroys the windows after the loop.
    if (MainWindowWidget* w = MainOf(*this)) w->m_closeAccepted = true;
    QCoreApplication::exit(0);
}

// --- CMDIChildWnd -------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd() = default;

// Unlinks both sides: the widget no longer calls this object, and the main frame drops it from its
// list. m_mdiFrame is already null when the main frame was destroyed first.
CMDIChildWnd::~CMDIChildWnd() {
    if (auto* w = dynamic_cast<MdiChildWidget*>(WidgetOf(*this))) w->m_owner = nullptr;
    if (m_mdiFrame) m_mdiFrame->RemoveChild(this);
}

bool CMDIChildWnd::Create(CMDIFrameWnd* mdiFrame, CDocument* doc) {
    QMdiArea* mdi = mdiFrame ? MdiOf(*mdiFrame) : nullptr;
    if (!mdi) return false;
    // Set before PreCreateWindow so that an override can already reach the main frame and the
    // document.
    m_mdiFrame = mdiFrame;
    m_doc = doc;
    m_cs.style = WS_CHILDWINDOW_DEFAULT | FWS_ADDTOTITLE;
    m_cs.title = doc ? doc->GetTitle() : std::string();
    if (!PreCreateWindow(m_cs)) {
        m_mdiFrame = nullptr;
        return false;
    }
    auto* sub = new MdiChildWidget(this);
    // Read after PreCreateWindow so that its changes count. The default style contains
    // WS_THICKFRAME through WS_OVERLAPPEDWINDOW, so a child is sizable unless an override clears
    // that bit.
    sub->m_sizable = (m_cs.style & WS_THICKFRAME) != 0;
    // An accepted close only hides the widget, so this object's link to it stays valid and
    // ActivateFrame can show it again.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QString::fromStdString(m_cs.title));
    mdi->addSubWindow(sub);
    // Stays hidden until SetWindowPos or ActivateFrame shows it, so OnCreate can fill the frame
    // before it appears.
    sub->hide();
    State().Attach(sub, true);
    // Registered before OnCreate, so an override already finds this child in MDIChildren. The
    // failure path below has to take it out again.
    mdiFrame->AddChild(this);
    if (!sub->m_sizable) {
        for (QAction* a : sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction*>())
            if (a->text().remove('&') == "Size") a->setEnabled(false);
    }
    if (OnCreate() == -1) {
        mdiFrame->RemoveChild(this);
        // Cleared after RemoveChild so that the destructor does not deregister a second time.
        m_mdiFrame = nullptr;
        DestroyWindow();
        return false;
    }
    return true;
}

void CMDIChildWnd::EnableSystemClose(bool enable) {
    // Stored before the widget is looked up, so the setting holds even without a window. The
    // child's closeEvent and paintEvent read it from here.
    m_closeEnabled = enable;
    auto* sub = dynamic_cast<MdiChildWidget*>(WidgetOf(*this));
    if (!sub) return;
    // The caption keeps its close box (the style draws it with the system
    // menu); with Close greyed it is drawn greyed and does nothing.
    if (QMenu* sys = sub->systemMenu())
        for (QAction* a : sys->actions())
            if (a->shortcut() == QKeySequence(QKeySequence::Close) ||
                a->text().remove('&') == "Close")
                a->setEnabled(enable);
    // Nothing else in the caption has changed, so the repaint that adds or removes the veil must
    // be asked for.
    sub->update();
}

Rect CMDIChildWnd::GetParentClientRect() const {
    return m_mdiFrame ? m_mdiFrame->GetMDIClientRect() : Rect{};
}

void CMDIChildWnd::SetWindowPos(const Rect& rc) {
    QWidget* w = WidgetOf(*this);
    if (!w) return;
    // A maximised or minimised child is restored first, so that the rectangle applies to its
    // normal state.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w);
        sub && (sub->isMaximized() || sub->isMinimized()))
        sub->showNormal();
    w->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
    w->show();
    // This changes only the stacking order. Making the child active, with its menu and command
    // route, is left to ActivateFrame.
    w->raise();
}

void CMDIChildWnd::ActivateFrame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(WidgetOf(*this));
    if (!sub || !m_mdiFrame) return;
    // Create leaves the window hidden, so it is shown before it is made active.
    sub->show();
    if (QMdiArea* mdi = sub->mdiArea()) mdi->setActiveSubWindow(sub);
    // Called directly as well, because the area sends no signal when this child is already its
    // active one. m_active and the menu are thus right on return in either case.
    m_mdiFrame->ChildActivated(this);
}

void CMDIChildWnd::UpdateFrameTitle() {
    // A child without a document keeps the caption it has.
    if (m_doc) SetWindowText(m_doc->GetTitle());
}

void CMDIChildWnd::AppendRoute(std::vector<CCmdTarget*>& route) const {
    // The order of the pushes is the order of precedence: the view can take a command before the
    // document, then the document's template, then this frame. Absent parts are left out, so the
    // route holds no null from here.
    if (m_view) route.push_back(m_view);
    if (m_doc) {
        route.push_back(m_doc);
        if (m_doc->GetDocTemplate()) route.push_back(m_doc->GetDocTemplate());
    }
    route.push_back(const_cast<CMDIChildWnd*>(this));
}

}  // namespace platform

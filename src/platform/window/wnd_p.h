#pragma once
// The window layer's inside: what a CWnd holds of its Qt widget. Only the
// layer's own .cpp files include this header.
#include <QButtonGroup>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/window/ctl_hooks.h"
#include "platform/window/wnd.h"

class QKeyEvent;
class QComboBox;
class QFont;
class QMessageBox;

namespace platform {

// The Windows virtual-key code of a Qt key event (0 for keys the program
// never asks about).
unsigned VirtualKeyOf(const QKeyEvent* ke);

// An event filter calling a function; it is its own hook holder.
class FunctionFilter : public QObject {
public:
    using Fn = std::function<bool(QObject*, QEvent*)>;
    explicit FunctionFilter(Fn fn) : m_fn(std::move(fn)) {}
    bool eventFilter(QObject* obj, QEvent* ev) override { return m_fn(obj, ev); }

private:
    Fn m_fn;
};

// A hook whose filters and connections live on holder, made a child of wnd's
// guard: they go when the hook goes or when the window goes; undo runs first.
ControlHook MakeControlHook(CWnd& wnd, QObject* holder, std::function<void()> undo = {});

// Sizes a combo box built from a template row whose height cy includes the
// dropped-down list; returns the box's own height.
int FitComboBox(QComboBox* combo, int cy, const QFont& font);

// Makes w, built for the template row ct, the control of host with ct's id.
CWnd* AdoptControl(CWnd& host, QWidget* w, const ControlTemplate& ct);

// Watches the window's own widget (size) and its controls (focus).
class WndEventFilter : public QObject {
public:
    explicit WndEventFilter(WndState* state) : m_state(state) {}

    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    WndState* m_state;
};

struct WndState {
    explicit WndState(CWnd* owner);
    ~WndState();

    CWnd* owner;
    QPointer<QWidget> widget;
    // Where controls built from a template live: the widget itself, or (for a
    // form that scrolls) the widget inside its scroll area.
    QPointer<QWidget> host;
    bool ownsWidget = false;
    int ctrlId = 0;
    Ctl kind = Ctl::Frame;
    unsigned style = 0;
    bool isControl = false;
    CWnd* parent = nullptr;  // for controls: the window that holds them

    // Connections and timers live on this object, so they end with the CWnd
    // even when Qt keeps the widget a little longer.
    std::unique_ptr<QObject> guard;
    std::unique_ptr<WndEventFilter> filter;

    struct Timer {
        QTimer* timer = nullptr;  // owned by guard
        int periodMs = 0;
    };
    std::map<int, Timer> timers;
    std::map<int, std::function<void()>> timerHandlers;
    std::map<unsigned, CWnd::MessageHandler> messages;
    std::map<std::pair<int, Notify>, std::function<void()>> handlers;

    struct Child {
        int id = 0;
        std::unique_ptr<CWnd> handle;
    };
    std::vector<Child> children;
    std::vector<QButtonGroup*> radioGroups;  // owned by guard
    SpinInfo lastSpin;
    DialogBaseUnits baseUnits;
    bool settingSelection = false;  // true while the program (not the user) selects

    // Attaches a widget: watches its resize (OnSize) and, for controls, its
    // focus.
    void Attach(QWidget* w, bool owned);
    // Deletes an owned widget and forgets it.
    void ReleaseWidget();
    QWidget* Item(int id) const;
    QWidget* Host() const { return host ? host.data() : widget.data(); }
    const Child* FindChild(int id) const;
};

// A control's widget by id within a window, or null.
QWidget* ItemWidget(const CWnd& wnd, int id);
// The widget behind a window, or null.
QWidget* WidgetOf(const CWnd& wnd);

// Custom controls: a factory that builds the widget of a registered class name
// (other parts of the window layer register theirs).
using CustomControlFactory = std::function<QWidget*(QWidget* parent, const ControlTemplate&)>;
void RegisterCustomControl(const std::string& className, CustomControlFactory factory);

// Builds the widget for one control of a template (no geometry, not shown).
QWidget* BuildControlWidget(QWidget* parent, const ControlTemplate& ct);

// The font a template names, at 96 dpi.
QFont DialogQFont(const DialogFont& font);
// Maps the faces that dialogs and reports name to the faces this machine
// has (once; every font the layer makes goes through it).
void InstallFontSubstitutions();
// Makes a message box at least as wide as its title (call it once the box
// has its title, text, icon and buttons).
void WidenToTitle(QMessageBox& box);

}  // namespace platform

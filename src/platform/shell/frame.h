#pragma once
// Frame windows: the main frame (a top-level window with a menu bar, toolbar,
// status bar and a multiple-document area) and the child frames inside that
// area. Menu items, toolbar buttons and accelerators carry command ids; a
// command is routed to the active child's view and document, the child
// frame, the main frame and then the application, and the first handler
// found runs.
#include <memory>
#include <string>
#include <vector>

#include "platform/window/menu.h"
#include "platform/window/wnd.h"

namespace platform {

class CDocument;
class CView;
class CMDIChildWnd;
class CMultiDocTemplate;

// Window styles a frame's PreCreateWindow may change.
constexpr unsigned WS_CHILD = 0x40000000;
constexpr unsigned WS_VISIBLE = 0x10000000;
constexpr unsigned WS_CAPTION = 0x00C00000;
constexpr unsigned WS_SYSMENU = 0x00080000;
constexpr unsigned WS_THICKFRAME = 0x00040000;
constexpr unsigned WS_MINIMIZEBOX = 0x00020000;
constexpr unsigned WS_MAXIMIZEBOX = 0x00010000;
constexpr unsigned WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr unsigned FWS_ADDTOTITLE = 0x00008000;
constexpr unsigned WS_CHILDWINDOW_DEFAULT = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW;

// Standard command ids the window layer handles itself.
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_VIEW_TOOLBAR = 59392;

struct CreateStruct {
    unsigned style = 0;
    std::string title;
};

// A toolbar: buttons of one size, command ids in order (0 = separator), and
// the image strip (one button image after another) in the program's resources.
struct ToolBarTemplate {
    int id = 0;
    Size button{16, 16};
    std::vector<int> commands;
    std::string image;
};

// Accelerators: key combinations in Qt's portable text ("Ctrl+P",
// "Alt+Backspace", "Shift+F6") and the command each sends.
struct AcceleratorEntry {
    std::string keys;
    int command = 0;
};
struct AcceleratorTable {
    int id = 0;
    std::vector<AcceleratorEntry> entries;
};

struct FrameResources {
    int id = 0;
    const MenuTemplate* menu = nullptr;
    const AcceleratorTable* accelerators = nullptr;
    std::string title;
    std::string icon;  // image in the program's resources, may be empty
};

class CFrameWnd : public CWnd {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Called before the window is built; may change the style and title.
    virtual bool PreCreateWindow(CreateStruct& cs);
    // Called once the window exists; -1 fails the creation.
    virtual int OnCreate();
    // The style and title the window was built with (after PreCreateWindow).
    const CreateStruct& CreationStyle() const { return m_cs; }
    bool HasSizingBorder() const { return (m_cs.style & WS_THICKFRAME) != 0; }

    void SetTitle(const std::string& title) { SetWindowText(title); }
    std::string GetTitle() const { return GetWindowText(); }

    // Called when the user closes the frame (close box, system menu).
    virtual void OnClose();

protected:
    CreateStruct m_cs;
};

class CMDIFrameWnd : public CFrameWnd {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // Builds the main window from its resources: menu, accelerators, title.
    bool LoadFrame(const FrameResources& res,
                   unsigned style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);

    // The menu bar: a menu set here is shown until another is set;
    // DrawMenuBar shows the changes made to it since.
    void SetMenu(std::shared_ptr<CMenu> menu);
    CMenu* GetMenu() const { return m_menu.get(); }
    std::shared_ptr<CMenu> GetMenuShared() const { return m_menu; }
    void DrawMenuBar();
    // The titles of the menu bar as shown.
    std::vector<std::string> MenuBarTitles() const;

    // Toolbar and status bar.
    bool CreateToolBar(const ToolBarTemplate& tmpl);
    bool IsToolBarVisible() const;
    void ShowToolBar(bool show);
    // The toolbar's command ids in order, 0 for separators.
    std::vector<int> ToolBarCommands() const;
    // The message pane first, then one pane per indicator string id.
    bool CreateStatusBar(const std::vector<int>& indicators);
    int StatusPaneCount() const;
    std::string StatusPaneText(int pane) const;
    void SetMessageText(const std::string& text);

    void LoadAccelTable(const AcceleratorTable& table);
    // With automatic menu enabling, items whose command nobody handles are
    // greyed; without it they stay as the menu has them.
    void SetAutoMenuEnable(bool on) { m_autoMenuEnable = on; }
    bool AutoMenuEnable() const { return m_autoMenuEnable; }

    // The tooltip of a toolbar button; by default the second line of the
    // command's string.
    virtual std::string OnToolTipText(int id);

    // The client area of the multiple-document area (0, 0, width, height).
    Rect GetMDIClientRect() const;
    // Called whenever that area changes its size; the base does nothing.
    virtual void OnMDIClientSize(int cx, int cy);
    // The frame is maximised and has its maximised size: it fills its
    // screen's work area.
    bool IsZoomed() const;
    CMDIChildWnd* MDIGetActive() const;
    void MDIActivate(CMDIChildWnd* child);
    const std::vector<CMDIChildWnd*>& MDIChildren() const { return m_children; }

    // Routes a command; true when a handler ran.
    bool RouteCommand(int id);
    // The state the update handlers on the route give a command.
    CCmdUI QueryCommandState(int id);
    bool IsCommandEnabled(int id);

    // Acting as the user: chooses a menu item (nothing when greyed or
    // absent), clicks a toolbar button, presses keys ("Ctrl+P").
    bool ChooseMenuItem(int id);
    bool ClickToolBarButton(int id);
    void PressKeys(const std::string& keys);

    void OnClose() override;

    // For the layer: child frames register here.
    void AddChild(CMDIChildWnd* child);
    void RemoveChild(CMDIChildWnd* child);
    void ChildActivated(CMDIChildWnd* child);

private:
    std::vector<CCmdTarget*> RouteTargets() const;
    void UpdatePopup(const CMenu& popup, void* qmenu);

    std::shared_ptr<CMenu> m_menu;
    std::shared_ptr<CMenu> m_defaultMenu;
    bool m_autoMenuEnable = true;
    std::vector<CMDIChildWnd*> m_children;
    CMDIChildWnd* m_active = nullptr;
    std::vector<int> m_toolbarCommands;
};

class CMDIChildWnd : public CFrameWnd {
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Builds the child window inside the main frame's document area.
    bool Create(CMDIFrameWnd* mdiFrame, CDocument* doc);
    CMDIFrameWnd* GetMDIFrame() const { return m_mdiFrame; }
    CView* GetActiveView() const { return m_view; }
    CDocument* GetActiveDocument() const { return m_doc; }
    void SetActiveView(CView* view) { m_view = view; }
    // The menu the main frame shows while this child is active.
    std::shared_ptr<CMenu> m_hMenuShared;

    // The Close item of the system menu and the close box.
    void EnableSystemClose(bool enable);
    bool IsSystemCloseEnabled() const { return m_closeEnabled; }
    // The client rectangle of the parent (the document area).
    Rect GetParentClientRect() const;
    // Moves and sizes the frame in the document area; shows it and brings it
    // to the top.
    void SetWindowPos(const Rect& rc);
    void ActivateFrame();
    // Shows the document's title in the caption.
    void UpdateFrameTitle();

    // For the layer: the route of this child's commands.
    void AppendRoute(std::vector<CCmdTarget*>& route) const;

private:
    friend class CMDIFrameWnd;
    CMDIFrameWnd* m_mdiFrame = nullptr;
    CDocument* m_doc = nullptr;
    CView* m_view = nullptr;
    bool m_closeEnabled = true;
};

}  // namespace platform

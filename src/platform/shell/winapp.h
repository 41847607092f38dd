#pragma once
// The application's window side: the document templates, the main frame,
// the recent-file list and the message loop. The program makes one CWinApp
// after its GUI session starts; tests make one per test.
#include <memory>
#include <string>
#include <vector>

#include "platform/shell/docview.h"
#include "platform/shell/frame.h"
#include "platform/window/cmdtarget.h"

namespace platform {

constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_PRINT_SETUP = 57606;

class CWinApp : public CCmdTarget {
public:
    CWinApp();
    ~CWinApp() override;

    static CWinApp* Current();

    void AddDocTemplate(std::unique_ptr<CMultiDocTemplate> tmpl);
    size_t TemplateCount() const { return m_templates.size(); }
    CMultiDocTemplate* GetTemplate(size_t i) const;

    // The main frame: the application owns it from here on.
    void SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame);
    CMDIFrameWnd* GetMainWnd() const { return m_mainWnd.get(); }

    // The standard commands: a new document (asking which kind when there
    // are several templates), printer set-up, exit.
    void OnFileNew();
    // The kind a new document should be: the only template, or the one the
    // user picks in the chooser; null when the chooser is cancelled.
    CMultiDocTemplate* ChooseNewTemplate();
    void OnFilePrintSetup();
    void OnAppExit();

    // The recent-file list kept in the user's configuration folder.
    void LoadStdProfileSettings(int maxEntries);
    const std::vector<std::string>& RecentFiles() const { return m_recent; }
    void SaveStdProfileSettings();
    std::string ProfilePath() const;
    void SetAppName(const std::string& name) { m_appName = name; }
    const std::string& AppName() const { return m_appName; }

    // Sends a command to the main frame once the message loop runs.
    void PostCommand(int id);

    // Runs the message loop until the main frame closes; the exit code.
    int Run();
    // Closes every document, then the main frame.
    void DestroyWindows();

private:
    std::vector<std::unique_ptr<CMultiDocTemplate>> m_templates;
    std::unique_ptr<CMDIFrameWnd> m_mainWnd;
    std::vector<std::string> m_recent;
    int m_maxRecent = 0;
    bool m_recentLoaded = false;
    std::string m_appName;
};

// The GUI session of the program: the Qt application, real message boxes,
// file choosers and modal dialogs, and numbers in the C locale.
class GuiSession {
public:
    GuiSession(int& argc, char** argv, const std::string& appTitle);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Real message boxes (installed by the GUI session; the caption defaults to
// appTitle).
void InstallRealMessageBoxes(const std::string& appTitle);

}  // namespace platform

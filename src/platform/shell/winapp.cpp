// The application's window side and the program's GUI session.
#include "platform/shell/winapp.h"

#include <QApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <clocale>
#include <cstdlib>

#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/print/printsettings.h"
#include "platform/window/dialog.h"
#include "platform/window/modal.h"
#include "platform/window/msgbox.h"
#include "platform/window/wnd_p.h"

namespace platform {
namespace {

// Holds the application's lifetime together around the Qt event loop and puts real Qt windows
// behind message boxes. A GuiSession has to exist first, because it creates the QApplication that
// the loop, the dialogs and posted commands rely on. The application object owns the templates and
// the main frame: commands open documents through a template or close the frame, and when the loop
// ends Run writes back the recent files and tears down the documents before the frame. g_current
// is the application object constructed last.
CWinApp* g_current = nullptr;

// The chooser that asks which kind of document a new one should be.
constexpr int kNewTypeDialog = 30721;
constexpr int kNewTypeList = 30722;
// Positions and sizes are dialog units, not pixels. With base units of 6 by 13, the 50 by 14 OK
// button becomes 75 by 23 pixels.
const DialogTemplate kNewTypeTemplate{
    kNewTypeDialog,
    "New",
    {143, 72},
    {"MS Shell Dlg", 8},
    {
        {IDC_STATIC, Ctl::Static, "&New", {7, 6, 74, 8}},
        {kNewTypeList, Ctl::ListBox, "", {7, 16, 74, 49}},
        {IDOK, Ctl::Button, "OK", {87, 16, 50, 14}, Style::Default},
        {IDCANCEL, Ctl::Button, "Cancel", {87, 33, 50, 14}},
    }};

// The names must come in template order, because the caller uses m_choice as an index into the
// templates. It stays -1 unless OK or a double-click stores a row.
class CNewTypeDlg : public CDialog {
public:
    explicit CNewTypeDlg(const std::vector<std::string>& names)
        : CDialog(kNewTypeTemplate), m_names(names) {
        OnDoubleClicked(kNewTypeList, [this] { OnOK(); });
    }
    bool OnInitDialog() override {
        for (const auto& n : m_names) AddString(kNewTypeList, n);
        SetCurSel(kNewTypeList, 0);
        return true;
    }
    void OnOK() override {
        // The selection is copied out before the dialog ends, so the caller can read it without
        // touching the list box.
        m_choice = GetCurSel(kNewTypeList);
        EndDialog(IDOK);
    }
    int m_choice = -1;

private:
    std::vector<std::string> m_names;
};

// An empty variable counts as unset. With neither variable usable the result is "./.config",
// relative to the working directory.
std::string ConfigHome() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg) return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config";
}

}  // namespace

CWinApp::CWinApp() {
    g_current = this;
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

CWinApp::~CWinApp() {
    // Done by hand because members die in reverse order of declaration, which would destroy the
    // frame before the templates had closed their documents.
    DestroyWindows();
    // A newer application object may have taken over the pointer, and it must not be cleared then.
    if (g_current == this) g_current = nullptr;
}

CWinApp* CWinApp::Current() {
    return g_current;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CMultiDocTemplate> tmpl) {
    if (tmpl) m_templates.push_back(std::move(tmpl));
}

CMultiDocTemplate* CWinApp::GetTemplate(size_t i) const {
    // The pointer stays owned by the application. It survives later additions, since the vector
    // moves the owning pointers and not the templates.
    return i < m_templates.size() ? m_templates[i].get() : nullptr;
}

void CWinApp::SetMainWnd(std::unique_ptr<CMDIFrameWnd> frame) {
    m_mainWnd = std::move(frame);
}

CMultiDocTemplate* CWinApp::ChooseNewTemplate() {
    if (m_templates.empty()) return nullptr;
    if (m_templates.size() == 1) return m_templates.front().get();
    std::vector<std::string> names;
    for (const auto& t : m_templates) names.push_back(t->GetDocString(2));
    CNewTypeDlg dlg(names);
    // The range check also covers OK pressed with no row selected, which leaves -1.
    if (dlg.DoModal() != IDOK || dlg.m_choice < 0 ||
        dlg.m_choice >= static_cast<int>(m_templates.size()))
        return nullptr;
    return m_templates[static_cast<size_t>(dlg.m_choice)].get();
}

void CWinApp::OnFileNew() {
    if (CMultiDocTemplate* chosen = ChooseNewTemplate()) chosen->OpenDocumentFile({});
}

void CWinApp::OnFilePrintSetup() {
    ModalCall call{nullptr, "print-setup", "Print Setup", 0};
    RunModal(call, [] {
        QPrinter printer;
        // The dialog edits this temporary printer, so the stored settings change only once it is
        // accepted.
        ApplyPrinterSettings(printer, GetAppPrinterSettings());
        QPageSetupDialog dlg(&printer, QApplication::activeWindow());
        if (dlg.exec() != QDialog::Accepted) return IDCANCEL;
        SetAppPrinterSettings(SettingsFromPrinter(printer, GetAppPrinterSettings()));
        return IDOK;
    });
}

void CWinApp::OnAppExit() {
    if (m_mainWnd && m_mainWnd->IsCreated()) {
        // Closing the frame's widget sends it a normal close event, which ending the loop directly
        // would skip.
        if (QWidget* w = WidgetOf(*m_mainWnd)) w->close();
    } else {
        QCoreApplication::exit(0);
    }
}

std::string CWinApp::ProfilePath() const {
    return ConfigHome() + "/Local AppWizard-Generated Applications/" +
           (m_appName.empty() ? "Brenvale" : m_appName) + ".ini";
}

void CWinApp::LoadStdProfileSettings(int maxEntries) {
    m_maxRecent = maxEntries;
    m_recent.clear();
    const std::string path = ProfilePath();
    for (int i = 1; i <= maxEntries; ++i) {
        std::string f =
            GetPrivateProfileString("Recent File List", "File" + std::to_string(i), "", path);
        // Blank entries are skipped and the rest close up: File1 and File3 alone load as positions
        // 0 and 1, and are saved as File1 and File2.
        if (!f.empty()) m_recent.push_back(f);
    }
    m_recentLoaded = true;
}

void CWinApp::SaveStdProfileSettings() {
    // Nothing adds to the list; it is written back only where it was read
    // from, so a run never creates the file.
    if (!m_recentLoaded || m_recent.empty()) return;
    const std::string path = ProfilePath();
    // Goes through each slot up to the loaded maximum, not just the filled ones. With two files
    // and a maximum of four, File3 and File4 are passed null.
    for (int i = 1; i <= m_maxRecent; ++i) {
        const std::string key = "File" + std::to_string(i);
        const size_t idx = static_cast<size_t>(i - 1);
        WritePrivateProfileString("Recent File List", key.c_str(),
                                  idx < m_recent.size() ? m_recent[idx].c_str() : nullptr, path);
    }
}

void CWinApp::PostCommand(int id) {
    // The queued call runs from the event loop, after the caller has returned. The frame is looked
    // up only then, so it may be set after posting, but this object must still exist.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, id] {
            if (m_mainWnd) m_mainWnd->RouteCommand(id);
        },
        Qt::QueuedConnection);
}

int CWinApp::Run() {
    int code = QApplication::exec();
    SaveStdProfileSettings();
    DestroyWindows();
    return code;
}

// Run and the destructor both come here, so it has to stay harmless when called a second time.
void CWinApp::DestroyWindows() {
    for (auto& t : m_templates) t->CloseAllDocuments();
    m_mainWnd.reset();
}

// --- the GUI session -------------------------------------------------------------------

void InstallRealMessageBoxes(const std::string& appTitle) {
    SetMessageBoxGuiHandler([appTitle](const MessageBoxCall& call) -> int {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(QString::fromStdString(call.caption.empty() ? appTitle : call.caption));
        box.setText(QString::fromStdString(call.text));
        // The icon sits in the second hexadecimal digit of the type and the button set in the
        // lowest, so each is masked out before it is compared.
        switch (call.type & 0xF0) {
            case MB_ICONERROR:
                box.setIcon(QMessageBox::Critical);
                break;
            case MB_ICONQUESTION:
                box.setIcon(QMessageBox::Question);
                break;
            case MB_ICONWARNING:
                box.setIcon(QMessageBox::Warning);
                break;
            case MB_ICONINFORMATION:
                box.setIcon(QMessageBox::Information);
                break;
            default:
                break;
        }
        struct Choice {
            QMessageBox::StandardButton button;
            int answer;
        };
        // One table supplies both the buttons shown and the answers returned, so the two cannot
        // drift apart. Its first entry is also the default button.
        std::vector<Choice> choices;
        switch (call.type & 0xF) {
            case MB_OKCANCEL:
                choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
                break;
            case MB_ABORTRETRYIGNORE:
                choices = {{QMessageBox::Abort, IDABORT},
                           {QMessageBox::Retry, IDRETRY},
                           {QMessageBox::Ignore, IDIGNORE}};
                break;
            case MB_YESNOCANCEL:
                choices = {{QMessageBox::Yes, IDYES},
                           {QMessageBox::No, IDNO},
                           {QMessageBox::Cancel, IDCANCEL}};
                break;
            case MB_YESNO:
                choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
                break;
            case MB_RETRYCANCEL:
                choices = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
                break;
            default:
                choices = {{QMessageBox::Ok, IDOK}};
                break;
        }
        QMessageBox::StandardButtons buttons;
        for (const auto& c : choices) buttons |= c.button;
        box.setStandardButtons(buttons);
        box.setDefaultButton(choices.front().button);
        WidenToTitle(box);
        auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
        for (const auto& c : choices)
            if (c.button == pressed) return c.answer;
        // The close box answers Cancel where there is one, else the first button.
        for (const auto& c : choices)
            if (c.answer == IDCANCEL) return static_cast<int>(IDCANCEL);
        return choices.front().answer;
    });
}

struct GuiSession::Impl {
    std::unique_ptr<QApplication> app;
};

GuiSession::GuiSession(int& argc, char** argv, const std::string& appTitle)
    : m_impl(std::make_unique<Impl>()) {
    // Must come before setlocale: on Unix the QApplication constructor adopts the user's locale
    // and would undo the setting. Qt also keeps using argc and argv while the application object
    // lives.
    m_impl->app = std::make_unique<QApplication>(argc, argv);
    // Numbers are formatted and parsed in the C locale whatever the user's.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QString::fromStdString(appTitle));
    InstallRealMessageBoxes(appTitle);
    EnableRealDialogs(true);
}

GuiSession::~GuiSession() {
    // The destructor body runs before m_impl is destroyed, so dialogs and message boxes are
    // switched off while the QApplication still exists.
    EnableRealDialogs(false);
    SetMessageBoxGuiHandler(nullptr);
}

}  // namespace platform

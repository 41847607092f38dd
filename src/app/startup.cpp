// Start-up: the default files, the language, the two window templates that
// share one menu, the main frame, one empty event-table window and one empty
// trace window laid out in the document area; and the About command.
#include <csignal>

#include "app/aboutdlg.h"
#include "app/appresources.h"
#include "app/ctrldoctemplate.h"
#include "app/mainfrm.h"
#include "appstate/langfile.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "events/eventdoc.h"
#include "events/eventframe.h"
#include "events/eventview.h"
#include "platform/core/paths.h"
#include "platform/shell/winapp.h"
#include "traceview/waveframe.h"
#include "traceview/wavewindow.h"

namespace {

constexpr uint16_t kSettingResource = 151;
constexpr uint16_t kConfigResource = 206;
constexpr int kRecentFileCount = 4;

// Writes a default file from its built-in bytes when it is missing.
void WriteDefaultIfMissing(uint16_t resourceId, const std::string& path) {
    if (platform::FileExists(path)) return;
    if (!theApp.ExtractResourceFile(resourceId, path)) ReportWriteFailureOnce(path);
}

template <typename Doc, typename Frame, typename View>
platform::CMultiDocTemplate::Classes ClassesOf() {
    return {[] { return std::make_unique<Doc>(); }, [] { return std::make_unique<Frame>(); },
            [] { return std::make_unique<View>(); }};
}

}  // namespace

int CVerdanex10App::InitInstance() {
    // A write past the file-size limit (ulimit -f) would otherwise end the
    // program on the spot, with every other trace's work and a half-written
    // temporary left behind; ignored, it is a failed write the writer reports.
    std::signal(SIGXFSZ, SIG_IGN);
    // The common controls, OLE, the control container and the sockets library
    // need no starting on this platform.
    platform::CWinApp* gui = platform::CWinApp::Current();
    if (!gui) return 0;
    RegisterAppStrings();
    InstallDialogTexts();
    gui->SetAppName("OTDR Quorlix");
    gui->OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    gui->OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    gui->OnCommand(ID_FILE_PRINT_SETUP, [gui] { gui->OnFilePrintSetup(); });

    m_strExeDir = platform::ProgramDir();
    m_strIniFile = m_strExeDir + "setting.ini";
    WriteDefaultIfMissing(kSettingResource, m_strIniFile);
    SelectLanguage("");
    m_strIniFile = m_strExeDir + "Brenvale.ini";
    WriteDefaultIfMissing(kConfigResource, m_strIniFile);

    gui->LoadStdProfileSettings(kRecentFileCount);
    m_hSharedMenu = platform::CMenu::Load(kMenu128);

    auto waveTemplate = std::make_unique<CControlsDocTemplate>(
        m_hSharedMenu, IDR_WAVETYPE, kWaveDocStrings, WaveWindowClasses());
    // The event table passes the trace window's menu commands on to the
    // trace view of the moment.
    platform::CMultiDocTemplate::Classes eventClasses =
        ClassesOf<CEventDoc, CEventFrame, CEventView>();
    eventClasses.view = [] {
        return std::make_unique<CEventView>(WaveViewCommandTarget, EventTableCommands());
    };
    auto eventTemplate = std::make_unique<CControlsDocTemplate>(m_hSharedMenu, IDR_EVENTTYPE,
                                                                kEventDocStrings, eventClasses);
    platform::CMultiDocTemplate* wave = waveTemplate.get();
    platform::CMultiDocTemplate* events = eventTemplate.get();
    gui->AddDocTemplate(std::move(waveTemplate));
    gui->AddDocTemplate(std::move(eventTemplate));

    auto frame = std::make_unique<CMainFrame>();
    const platform::FrameResources res{IDR_MAINFRAME, &kMenu128, &kAccel128, "OTDR Quorlix",
                                       ":/mainframe.png"};
    if (!frame->LoadFrame(res, platform::WS_OVERLAPPEDWINDOW | platform::FWS_ADDTOTITLE)) return 0;
    m_pMainWnd = frame.get();
    gui->SetMainWnd(std::move(frame));

    // A plain start: the event table first, then the trace window, which
    // ends up active.
    if (!events->OpenDocumentFile({}) || !wave->OpenDocumentFile({})) return 0;

    m_pMainWnd->ShowWindow(platform::SW_SHOWMAXIMIZED);
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->LayOutChildFrames();
    m_pMainWnd->LayOutAgainWhenMaximised();
    return 1;
}

void CVerdanex10App::OnFileNew() {
    platform::CWinApp* gui = platform::CWinApp::Current();
    platform::CMultiDocTemplate* chosen = gui ? gui->ChooseNewTemplate() : nullptr;
    if (!chosen) return;
    // Every trace lives in the application's slots, which a new trace view
    // would reset; the one trace window is brought forward instead.
    if (chosen->GetResourceId() == IDR_WAVETYPE && m_hWaveFrame) {
        m_hWaveFrame->ActivateFrame();
        return;
    }
    chosen->OpenDocumentFile({});
}

void CVerdanex10App::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

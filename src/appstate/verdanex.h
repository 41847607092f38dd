#pragma once
// The application object and the state the whole program shares for the whole
// run. It exists without any window: link, trace-file and core code use it in
// tests with no QApplication; InitInstance builds the windows.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/limitparam.h"
#include "core/moorfen.h"
#include "core/tracerecords.h"
#include "link/otdrcommand.h"
#include "link/socketinterface.h"
#include "platform/core/thread.h"

class CWaveView;
class CEventView;
class TraceWindow;
class CMainFrame;
namespace platform {
class CMenu;
class CWnd;
}  // namespace platform
class CWaveFrame;
class CEventFrame;

// Everything the program keeps for the whole run apart from the connection,
// each member with the value the program starts with. A new member goes here
// too, so that ResetState puts it back with the rest (verdanex.cpp checks
// that the application class adds no other data).
struct AppState {
    AppState();

    // The main frame (owned by the window layer's application).
    CMainFrame* m_pMainWnd = nullptr;

    CWaveFrame* m_hWaveFrame = nullptr;
    CEventFrame* m_hEventFrame = nullptr;
    COTDRCommand m_Command;
    Cmoorfen m_Util;
    TraceSlot m_TraceSlot[TRACE_SLOT_COUNT];
    LimitParamRecord m_LimitParam;
    uint8_t m_byCurSlot = 0;
    uint8_t m_bySavedSlot = 0;
    uint8_t m_byComboIndex = 0;
    // Set while the port-reflection worker runs; that worker clears it.
    platform::SharedInt m_bAutoAmendBusy = 0;
    CEventView* m_pEventView = nullptr;
    CWaveView* m_pWaveView = nullptr;
    // The same view by the face the dialogs use; the view sets and clears
    // both together.
    TraceWindow* m_pTraceWindow = nullptr;
    int m_bTwoPerPage = 0;
    int m_bFourPerPage = 0;
    int m_bSecondEmpty = 0;
    int m_bLastPagePartial = 0;
    int m_nLastPageCount = 0;
    std::string m_strLangFile;
    std::string m_strIniFile;
    std::string m_strExeDir;
    int m_nLanguage = 0;
    BatchHeaderRecord m_batchHeader[4];
    std::array<std::vector<std::string>, 4> m_batchEventRows;
    std::string m_strModel;
    // Set when the open connection's instrument answered the model query
    // but its reply named no model the program knows (cut short, or another
    // text): nothing that goes by model may then be read or written.
    bool m_bModelUnknown = false;
    // Set when the open connection's model was named by the package count
    // because the model query got no answer in its time. An instrument
    // that answers late did answer it: bytes it sends unasked withdraw the
    // name (WithdrawUnansweredModel).
    bool m_bModelByFallback = false;
    // Set when the open connection's model is the empty one of a plain
    // instrument, named from the bare echo of the model query: a name that
    // comes after the query's time-out is an answer too, and bytes the
    // instrument sends unasked withdraw the empty model as they withdraw
    // one named by the package count (WithdrawUnansweredModel).
    bool m_bModelFromBareEcho = false;
    // Menu 128, shared by both document templates and never destroyed.
    std::shared_ptr<platform::CMenu> m_hSharedMenu;

    // Set to 1 by the threshold dialogs once they have written [LIMIT].
    int m_bLimitSaved = 0;
    // Test-page state: acquisition time in seconds, the sampling-field count,
    // 1 = real-time measurement (0 timed), and "1" production / "0" client.
    int m_nAcqSeconds = 0;
    int m_nSamplingFields = 0;
    int m_bRealTimeMode = 0;
    std::string m_strProduceClient = "0";
    // State of the remote measurement poll.
    int m_nPreSamplingSeconds = 0;
    int m_nPollValue = 0;
    int m_bSamplingPhase = 0;
    int m_bMeasureReady = 1;
    uint8_t m_byProtocolVariant = 0;
    // 1 when started with "--engineer": the menu keeps its instrument popup.
    int m_bEngineerMenu = 0;
};

class CVerdanex10App : public AppState {
public:
    CVerdanex10App();
    ~CVerdanex10App();
    CVerdanex10App(const CVerdanex10App&) = delete;
    CVerdanex10App& operator=(const CVerdanex10App&) = delete;

    // Start-up: builds the windows (needs the GUI session); FALSE ends the
    // program.
    int InitInstance();
    void OnAppAbout();
    void OnFileNew();

    // Language files and dialog texts. The non-window operations work
    // without any GUI.
    // Makes the language file that names language current ("": the one
    // m_strIniFile's [Setting] Language names), English when no file names
    // it. Only a language given by name that has a file is stored in
    // [Setting] Language; otherwise the stored name stays as it is.
    void SelectLanguage(const std::string& language);
    std::string GetLangString(const std::string& key);
    void ApplyDialogLanguage(platform::CWnd& wnd, int dialogId);
    void ReapplyDialogLanguage(platform::CWnd& wnd, int dialogId);
    int ExtractResourceFile(uint16_t resourceId, const std::string& path);

    // The current slot, its index and its block of g_TraceSamples. An
    // m_byCurSlot beyond the slots stands for slot 0, the instrument's trace:
    // a bad index then lands on the one slot that is always there instead of
    // wrapping round onto whichever file is open in another slot.
    int CurrentSlotIndex() const;
    TraceSlot& CurrentSlot();
    double* CurrentSamples();

    // The model every model-dependent exchange with the instrument goes by
    // (which dialog, which record layout, which code form): the connected
    // instrument's, named at connect, while a connection is open; otherwise
    // the current trace's. A trace may come from another instrument, or from
    // another maker's, and its layout must not be spoken to this one.
    const std::string& ExchangeModel();
    // True while a connection is open whose instrument's model could not be
    // read (m_bModelUnknown).
    bool ConnectedModelUnknown() const;
    // For the start of every exchange that goes by model: where the open
    // connection's model was named by the package count, or is the empty
    // model of a bare echo, bytes the instrument sent unasked since (waiting
    // now, or thrown away by an exchange before its request) make the model
    // unknown. The instrument answered the model query after all, or named
    // a model after its echo too late, and its answer is lost: what it is,
    // neither the count nor the echo can tell.
    void WithdrawUnansweredModel();

    // Closes the connection and puts every member of the state back as the
    // program starts with it (tests start each case from here).
    void ResetState();

    CSocketInterface m_Socket;
};

extern CVerdanex10App theApp;

// Trace values in dB, one block per slot, and the display copy of the same
// shape rebuilt by the trace window's redraw.
extern double g_TraceSamples[TRACE_SLOT_COUNT][TRACE_MAX_SAMPLES];
extern double g_TraceDisplay[TRACE_SLOT_COUNT][TRACE_MAX_SAMPLES];

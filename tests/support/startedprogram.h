#pragma once
// The program started inside a test or benchmark, without its main loop:
// theApp put back as the program starts it, then the platform's application
// object and the program's own start. Header-only, so test programs that do
// not start the program need no more libraries.
#include <memory>

#include "app/verdanex.h"
#include "platform/winapp.h"

// Puts the application object back as the program starts it: no windows,
// no paths, the first language and empty trace slots.
inline void ResetApp() {
    theApp.m_nLanguage = 0;
    theApp.m_pMainWnd = nullptr;
    theApp.m_hWaveFrame = nullptr;
    theApp.m_hEventFrame = nullptr;
    theApp.m_pWaveView = nullptr;
    theApp.m_pEventView = nullptr;
    theApp.m_strExeDir.clear();
    theApp.m_strIniFile.clear();
    theApp.m_strLangFile.clear();
    theApp.m_hSharedMenu.reset();
    theApp.m_byCurSlot = 0;
    theApp.m_byComboIndex = 0;
    for (auto& s : theApp.m_TraceSlot) s = TraceSlot{};
}

// Closes a program started before in gui and runs the program's start in a
// new one, keeping what the caller set in theApp; true when the start succeeds.
inline bool StartProgram(std::unique_ptr<platform::CWinApp>& gui) {
    gui.reset();
    gui = std::make_unique<platform::CWinApp>();
    return theApp.InitInstance() != 0;
}

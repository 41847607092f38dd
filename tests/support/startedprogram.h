#pragma once
// The program started inside a test or benchmark, without its main loop:
// theApp put back as the program starts it, then the platform's application
// object and the program's own start. Header-only, so test programs that do
// not start the program need no more libraries.
#include <memory>

#include "appstate/verdanex.h"
#include "platform/shell/winapp.h"

// Puts the application object back as the program starts it: every member
// of its state, and no connection.
inline void ResetApp() {
    theApp.ResetState();
}

// Closes a program started before in gui and runs the program's start in a
// new one, keeping what the caller set in theApp; true when the start succeeds.
inline bool StartProgram(std::unique_ptr<platform::CWinApp>& gui) {
    gui.reset();
    gui = std::make_unique<platform::CWinApp>();
    return theApp.InitInstance() != 0;
}

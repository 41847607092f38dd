#pragma once
// The port-reflection calibration's worker: it starts the instrument's
// calibration, asks for its state until the instrument reports the end, and
// reports the result in the automatic calibration dialog. It is the
// program's only thread besides the GUI thread. It touches no window itself:
// every text, enabled state and message reaches the dialog as a call that the
// GUI thread carries out while the worker waits, so the order of its effects
// is the order of its steps.
#include <string>

#include "platform/window/wnd.h"

// The dialog the worker reports in and its seven controls, filled by the
// start handler on the GUI thread. The worker reaches the dialog through this
// block alone, and only inside calls run on the GUI thread.
struct PortReflectControls {
    platform::CWnd* dialog = nullptr;
    int result = 0;        // read-only edit: the calibration index
    int status = 0;        // static: the calibration's status text
    int amendStart = 0;    // test-parameter Start
    int amendStop = 0;     // test-parameter Stop
    int reflectStart = 0;  // port-reflection Start
    int writeSetup = 0;    // "PC->OTDR"
    int readSetup = 0;     // "OTDR->PC"
};

// Pause between two state queries, and the time after which the worker
// gives up on an instrument that never reports the end.
constexpr int PORT_REFLECT_POLL_PAUSE_MS = 500;
constexpr int PORT_REFLECT_TIME_LIMIT_MS = 10 * 60 * 1000;

// The result text of a finished calibration: "0x", DA in lower-case
// hexadecimal, " , ", AD in decimal (DA 0x1f4 and AD 1234 give
// "0x1f4 , 1234").
std::string PortReflectResultText(int da, int ad);

// The worker's body. Returns 1 when the instrument reported the end
// (finished or failed), 0 when an exchange failed or the time limit passed.
// Clears theApp.m_bAutoAmendBusy after its last change to the dialog.
int PortReflectProc(PortReflectControls* controls);

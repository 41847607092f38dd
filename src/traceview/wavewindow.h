#pragma once
// What the program's start-up takes of the trace window, without the view's
// own header: the classes its window template makes, the trace view of the
// moment as a command target, and the SOR files of the command line.
#include <string>
#include <vector>

#include "platform/shell/docview.h"

// The document, frame and view of a new trace window.
platform::CMultiDocTemplate::Classes WaveWindowClasses();

// The trace view of the moment (theApp.m_pWaveView) as a command target, for
// the windows that pass the trace window's menu commands on; null while there
// is none.
platform::CCmdTarget* WaveViewCommandTarget();
// The trace view's menu commands that the event table passes on to it.
std::vector<int> EventTableCommands();

// Opens the SOR files named on the program's command line, in order, as the
// File menu's open would; the plain start has run.
void OpenSorFilesFromCommandLine(const std::vector<std::string>& files);

/*
 * Lets start-up code build trace windows and reach the current view through theApp.m_pWaveView
 * without including the view's header.
 */
#include "traceview/wavewindow.h"

#include <memory>

#include "appstate/verdanex.h"
#include "traceview/wavedoc.h"
#include "traceview/waveframe.h"
#include "traceview/waveview.h"

platform::CMultiDocTemplate::Classes WaveWindowClasses() {
    return {[] { return std::make_unique<CWaveDoc>(); },
            [] { return std::make_unique<CWaveFrame>(); },
            [] { return std::make_unique<CWaveView>(); }};
}

platform::CCmdTarget* WaveViewCommandTarget() {
    return theApp.m_pWaveView;
}

std::vector<int> EventTableCommands() {
    return CWaveView::EventTableCommands();
}

void OpenSorFilesFromCommandLine(const std::vector<std::string>& files) {
    // With no view the whole list is dropped, not kept for later; empty names are skipped singly.
    if (!theApp.m_pWaveView) return;
    for (const std::string& path : files)
        if (!path.empty()) theApp.m_pWaveView->OpenSorFile(path);
}

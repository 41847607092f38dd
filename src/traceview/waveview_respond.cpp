// The commands that open the frequency-response table editors. Each use
// opens a new editor, whose first read from the instrument runs while its
// window is created; the view keeps every editor it opened and points at the
// latest of each layout.
#include "calibration/respond.h"
#include "calibration/respondnew.h"
#include "traceview/waveview.h"

namespace {

template <class Editor>
Editor* OpenEditor(platform::CWnd* view, std::vector<std::unique_ptr<CVokDialog>>& editors) {
    auto editor = std::make_unique<Editor>(view);
    Editor* pEditor = editor.get();
    editors.push_back(std::move(editor));
    return pEditor;
}

}  // namespace

void CWaveView::OnRespond() {
    m_pRespond = OpenEditor<CRespond>(this, m_responseEditors);
    m_pRespond->Create(this);
    m_pRespond->ShowWindow(platform::SW_SHOWMAXIMIZED);
}

void CWaveView::OnRespondNew() {
    m_pRespondNew = OpenEditor<CRespondNew>(this, m_responseEditors);
    m_pRespondNew->Create(this);
    m_pRespondNew->ShowWindow(platform::SW_SHOWMAXIMIZED);
}

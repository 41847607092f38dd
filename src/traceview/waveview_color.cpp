// The colour command: a new colour editor on every use.
#include <algorithm>

#include "platform/wnd.h"
#include "settings/color.h"
#include "traceview/waveview.h"

void CWaveView::OnColor() {
    // A closed editor cannot be shown again; it goes when the next one comes.
    std::erase_if(m_colorEditors, [](const std::shared_ptr<CColor>& e) { return e->IsClosed(); });
    auto editor = std::make_shared<CColor>(this);
    if (!editor->Create(this)) return;
    editor->ShowWindow(platform::SW_SHOWMAXIMIZED);
    m_pColor = editor;
    m_colorEditors.push_back(std::move(editor));
}

// The colour command: a new colour editor on every use.
#include "platform/window/wnd.h"
#include "settings/color.h"
#include "traceview/waveview.h"

void CWaveView::OnColor() {
    // A closed editor cannot be shown again; it goes when the next one comes.
    m_editors.DropClosed<CColor>();
    auto editor = std::make_shared<CColor>(this);
    if (!editor->Create(this)) return;
    editor->ShowWindow(platform::SW_SHOWMAXIMIZED);
    m_pColor = editor;
    m_editors.Keep(std::move(editor));
}

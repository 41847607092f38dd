// The response upgrade from a file (command 32820, which no menu, toolbar
// button or accelerator carries): a new standard-layout editor, hidden, whose
// creation makes its opening read, takes the view's pointer and carries out
// the upgrade.
#include "calibration/respond.h"
#include "calibration/respondupgrade.h"
#include "traceview/waveview.h"

void CWaveView::UpgradeRespondFromIni() {
    auto editor = std::make_unique<CRespond>(this);
    m_pRespond = editor.get();
    m_responseEditors.push_back(std::move(editor));
    m_pRespond->Create(this);
    m_pRespond->ShowWindow(platform::SW_HIDE);
    respondupgrade::UpgradeFromFile(*m_pRespond);
}

// The response upgrade from a file (command 32820, which no menu, toolbar
// button or accelerator carries): a new standard-layout editor, hidden, whose
// creation makes its opening read, takes the view's pointer and carries out
// the upgrade.
#include "calibration/respond.h"
#include "calibration/respondupgrade.h"
#include "traceview/waveview.h"

void CWaveView::UpgradeRespondFromIni() {
    m_pRespond = &m_editors.Keep(std::make_shared<CRespond>(this));
    m_pRespond->Create(this);
    m_pRespond->ShowWindow(platform::SW_HIDE);
    respondupgrade::UpgradeFromFile(*m_pRespond);
}

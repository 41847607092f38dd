// The header blocks of two- and four-per-page batch pages.
#include "report/page.h"
#include "traceview/waveview.h"

// Batch printing fills in the blocks of its pages.
void CWaveView::PrintHeaderMulti(report::CPage*, int) {}

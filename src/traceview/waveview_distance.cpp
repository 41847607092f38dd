// The distance-error editors the trace view opens: the packet editor for
// instruments of the SK7710 family (the connected one, else the current
// trace's), the plain editor for every other model. An editor keeps its
// layout; its Read and Tran refuse an instrument of the other family
// connected later.
#include "appstate/verdanex.h"
#include "calibration/distance.h"
#include "calibration/distancesk7710.h"
#include "calibration/editorfamily.h"
#include "traceview/waveview.h"

void CWaveView::OnDistance() {
    std::shared_ptr<platform::CDialog> editor;
    if (FamilyTakes(EditorFamily::SK7710, theApp.ExchangeModel())) {
        auto packets = std::make_shared<CDistanceSK7710>(this);
        m_pDistanceSK7710 = packets.get();
        editor = std::move(packets);
    } else {
        auto plain = std::make_shared<CDistance>(this);
        m_pDistance = plain.get();
        editor = std::move(plain);
    }
    // Kept before it opens: opening reads the instrument and may take a while.
    platform::CDialog& window = m_editors.Keep(std::move(editor));
    window.Create(nullptr);
    window.ShowWindow(platform::SW_SHOWMAXIMIZED);
}

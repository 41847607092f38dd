// The trace view's menu commands, the language switch and the operations of
// features that come with their own dialogs.
#include <algorithm>
#include <climits>

#include "app/mainfrm.h"
#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/models.h"
#include "core/writefailure.h"
#include "events/eventview.h"
#include "events/pagelimit.h"
#include "events/pagelimitsk7710.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "platform/window/filedialog.h"
#include "platform/window/msgbox.h"
#include "traceview/waveinformation.h"
#include "traceview/wavelanguage.h"
#include "traceview/waverender.h"
#include "traceview/wavetexts.h"
#include "traceview/waveview.h"

namespace {

constexpr unsigned kChooserFlags =
    platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT | platform::OFN_FILEMUSTEXIST;

}  // namespace

bool CWaveView::NoTraceMessage() {
    if (theApp.CurrentSlot().nPointCount != 0) return false;
    LangMessageBox(kNoTraceText);
    return true;
}

void CWaveView::OnOpenSor() {
    platform::CFileDialog dlg(true, "sor", "", kChooserFlags, "*.sor|*.sor||");
    dlg.m_ofn.initialDir = platform::CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    OpenSorFile(dlg.GetPathName());
}

void CWaveView::OnSaveSor() {
    if (NoTraceMessage()) return;
    platform::CFileDialog dlg(false, "sor", "", kChooserFlags, "*.sor|*.sor||");
    dlg.m_ofn.initialDir = platform::CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    WriteSorFile(dlg.GetPathName());
}

void CWaveView::SaveTracePicture() {
    if (NoTraceMessage()) return;
    const int cur = theApp.CurrentSlotIndex();
    TraceSlot& slot = theApp.CurrentSlot();
    TraceParams& p = slot.Params;
    if (p.nZoomLevelY >= 0 && p.nZoomLevelY < WAVE_YSPAN_COUNT && p.dFullYEnd != 0)
        p.dScaleY = m_dYSpan[p.nZoomLevelY] / p.dFullYEnd;
    const wavetext::VisibleSamples vis = wavetext::ComputeVisibleSamples(slot);
    p.nDrawFirstPoint = vis.first;
    platform::CFileDialog dlg(false, "bmp", "", kChooserFlags, "*.bmp|*.bmp||");
    dlg.m_ofn.initialDir = platform::CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    // The engine reports a picture it cannot write, naming the file.
    m_gdiScreen.SavePicture(dlg.GetPathName(), waverender::PictureWaves(cur, vis.first, vis.last));
}

void CWaveView::OnWaveInformation() {
    if (NoTraceMessage()) return;
    if (!m_bTraceShown) return;
    CWaveInformation dlg(this);
    dlg.DoModal();
}

void CWaveView::OnEventLimit() {
    if (IsSkModel(theApp.CurrentSlot().strModel)) {
        CPagelimitSK7710 dlg(this);
        dlg.DoModal();
    } else {
        Cpagelimit dlg(this);
        dlg.DoModal();
    }
}

// --- Operations of later features ---------------------------------------

// Markers, zoom and the index entry: waveview_markers.cpp; the event
// analysis, the threshold pass and event editing: waveview_events.cpp; the
// response table editors: waveview_respond.cpp; connecting: waveview_link.cpp; receiving
// files: waveview_readfile.cpp; the zero-drift editor: waveview_zerorespond.cpp;
// the terminal and the program download dialog: waveview_terminal.cpp and
// waveview_upgrade.cpp; the temperature editor: waveview_temprespond.cpp; the
// Setup sheet: waveview_sheet.cpp.
void CWaveView::OnUsbDownload() {}

void CWaveView::SaveTraceText() {
    if (NoTraceMessage()) return;
    platform::CFileDialog dlg(false, "txt", "", kChooserFlags, "*.txt|*.txt||");
    dlg.m_ofn.initialDir = platform::CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    const std::string path = dlg.GetPathName();
    // The levels as read, whatever the view: the plot's display copy is
    // clipped to the Y window and would lose every level outside it.
    const int cur = theApp.CurrentSlotIndex();
    const int count = std::clamp(theApp.CurrentSlot().nPointCount, 0, TRACE_MAX_SAMPLES);
    const std::string text = wavetext::TraceValuesText(g_TraceSamples[cur], count);
    if (!theApp.m_Command.SaveFile(path, reinterpret_cast<const uint8_t*>(text.data()),
                                   static_cast<uint32_t>(text.size())))
        ReportWriteFailure(path);
}

// --- Language ---------------------------------------------------------------

void CWaveView::FillLanguageCombo() {
    std::string saved =
        platform::GetPrivateProfileString("Setting", "Language", "English", theApp.m_strIniFile);
    if (saved.size() > 1000) saved.resize(1000);
    for (const std::string& name : wavelang::LanguageNames(theApp.m_strExeDir + "Language/"))
        AddString(IDC_WAVE_LANGUAGE, name);
    // The box shows the stored language only when it offers that very name;
    // a name it does not offer (an empty one, a language file that is not
    // there) selects nothing, and the program runs in English.
    int shown = -1;
    for (int i = 0; i < GetCount(IDC_WAVE_LANGUAGE) && shown < 0; ++i)
        if (GetLBText(IDC_WAVE_LANGUAGE, i) == saved) shown = i;
    SetCurSel(IDC_WAVE_LANGUAGE, shown);
    if (shown < 0 || saved == "English")
        theApp.m_nLanguage = 0;
    else if (saved == "Chinese")
        theApp.m_nLanguage = 1;
}

void CWaveView::RelabelMenu(platform::CMenu& menu) {
    // The menu bar of this platform holds no system menu of a maximised child
    // window, so File is always the first popup.
    wavelang::RelabelMenu(
        menu, 0, [](const std::string& key) { return theApp.GetLangString(key); },
        theApp.m_bEngineerMenu != 0);
}

void CWaveView::OnSelchangeLanguage() {
    ShowLanguage(true);
}

void CWaveView::ShowLanguage(bool chosen) {
    const int sel = GetCurSel(IDC_WAVE_LANGUAGE);
    const std::string name = sel >= 0 ? GetLBText(IDC_WAVE_LANGUAGE, sel) : std::string();
    if (auto index = wavelang::LanguageIndexOf(name)) theApp.m_nLanguage = *index;
    // The window's first showing takes the stored language as it is and
    // stores nothing; only the user's choice in the box is kept.
    theApp.SelectLanguage(chosen ? name : std::string());

    if (CMainFrame* main = theApp.m_pMainWnd) {
        if (platform::CMenu* menu = main->GetMenu()) {
            RelabelMenu(*menu);
            main->SetMenu(main->GetMenuShared());
            main->DrawMenuBar();
        }
    }
    theApp.ReapplyDialogLanguage(*this, IDD_WAVE_FORM);

    platform::CListCtrl list = EventList();
    const int rows = list.IsValid() ? list.GetItemCount() : 0;
    const int lang = theApp.m_nLanguage;

    std::string traceTitle = GetDocument() ? GetDocument()->GetTitle() : std::string();
    std::string mainTitle = traceTitle;
    std::string eventTitle = traceTitle;
    if (auto titles = wavelang::TitlesFor(lang)) {
        mainTitle = titles->main;
        eventTitle = titles->event;
    }
    if (GetDocument()) GetDocument()->SetTitle(GetDocument()->GetTitle());
    if (CMainFrame* main = theApp.m_pMainWnd) main->SetWindowText(mainTitle);
    if (theApp.m_pEventView && theApp.m_pEventView->GetDocument())
        theApp.m_pEventView->GetDocument()->SetTitle(eventTitle);

    if (!list.IsValid()) return;
    for (int c = 0; c < 8; ++c)
        if (auto h = wavelang::EventColumnHeading(lang, m_nDistanceUnit, c)) {
            list.SetColumnText(c, h->text);
            list.SetColumnWidth(c, h->width);
        }
    // The rows list the shown events of the working table in order, so row r
    // is the r-th shown event, not entry r.
    const bool instrumentSlot = theApp.CurrentSlotIndex() == 0;
    const TraceSlot& slot = theApp.CurrentSlot();
    const int count = std::clamp(slot.nEventCount, 0, TRACE_MAX_EVENTS);
    int r = 0;
    for (int j = 0; j < count && r < rows; ++j) {
        if (slot.Events[j].bShown != 1) continue;
        if (auto text = wavelang::SwitchTypeText(lang, instrumentSlot, slot.Events[j].byType))
            list.SetItemText(r, 1, *text);
        ++r;
    }
}

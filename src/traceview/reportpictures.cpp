// The report pictures and the SOR reader for reports.
#include "traceview/reportpictures.h"

#include <algorithm>

#include "appstate/verdanex.h"
#include "events/eventthresholds.h"
#include "events/traceanalysis.h"
#include "platform/core/text.h"
#include "traceview/wavetexts.h"
#include "traceview/zoomlogic.h"

using platform::RGB;

namespace {
// Draws the current trace slot into off-screen pictures for the printed report and fills the batch
// pages with its header texts and event rows. ReadSorForReport drives the work: it reads a file
// into the slot, copies the event rows, then ShowReportPicture sets the view window, runs the
// event pass and draws. The page flags in theApp, not the layout argument, decide which picture is
// created and drawn, so both must agree before a call. One plotting engine, m_gdiReport, serves
// every picture and is set up again for each.
constexpr platform::COLORREF kWhite = RGB(255, 255, 255);
constexpr platform::COLORREF kBlack = RGB(0, 0, 0);

// The look both engines start from.
void InitEngine(CDevGDI& gdi, const platform::CRect& r) {
    gdi.Init(r, nullptr, RGB(50, 50, 50), RGB(0, 255, 0), 2, 1, RGB(255, 255, 0), 1,
             RGB(255, 255, 0), RGB(0, 255, 0), 0);
}
}  // namespace

CReportPictures::CReportPictures(CSorFile& reader) : m_reader(reader) {}

// An index outside the layout's range falls through to the one-per-page picture. The result is
// null until CreateReportBitmaps has made that picture; ownership stays with the members.
platform::CDC* CReportPictures::ReportPicture(int nType, int nPicture) {
    if (nType == 2 && nPicture >= 0 && nPicture < 2) return m_dcReportHalf[nPicture].get();
    if (nType == 4 && nPicture >= 0 && nPicture < 4) return m_dcReportQuarter[nPicture].get();
    return m_dcReport.get();
}

// The drawing area is worked out from the full size: 1000 x 700 gives 500 x 700 for type 2 and 500
// x 350 for type 4, the same sizes CreateReportBitmaps gives those bitmaps.
void CReportPictures::InitReportGdi(int nType, int nPicture) {
    const int w = m_sizeReport.cx;
    const int h = m_sizeReport.cy;
    platform::CRect r{0, 0, w, h};
    if (nType == 2) r = {0, 0, w / 2, h};
    if (nType == 4) r = {0, 0, w / 2, h / 2};
    InitEngine(m_gdiReport, r);
    m_gdiReport.m_hDC = ReportPicture(nType, nPicture);
    if (nType == 1)
        m_gdiReport.SetFont("System", 100);
    else
        m_gdiReport.SetFont("MS Sans Serif", 120);
    m_gdiReport.SetDrawRect(r, 1);
    m_gdiReport.SetBackColor(kWhite);
    m_gdiReport.SetGridStyle(kBlack, 1, 1, false);
    m_gdiReport.SetTextColor(kBlack);
    WaveStyles styles{};
    // Waves 0 to 6 are drawn in black; the others are white on the white background and so do not
    // show.
    for (int i = 0; i < I_WAVE_NUM; ++i) styles[i] = {i <= 6 ? kBlack : kWhite, 1};
    m_gdiReport.SetWaveStyles(styles);
    const TraceParams& p = theApp.CurrentSlot().Params;
    // The ranges come from the current slot's view window, so that window must be set before this
    // runs; ShowReportPicture does it through Restore.
    m_gdiReport.SetXRange(p.dViewXStart, p.dViewXEnd, 0);
    m_gdiReport.SetAxisXRange(p.dViewXStart, p.dViewXEnd);
    m_gdiReport.SetYRange(p.dViewYStart, p.dViewYEnd);
    m_gdiReport.SetGridDivisions(16, 10);
    m_gdiReport.SetValueDecimals(1);
    for (int m = 0; m <= 2; ++m)
        for (int wv = 0; wv <= 6; ++wv) m_gdiReport.SetMarkerTextColor(kBlack, m, wv);
    m_gdiReport.SetActiveMarkerColor(kBlack);
    m_gdiReport.SetAllLimitLinesColor(kBlack);
}

void CReportPictures::DrawReportWave(int /*nLayout*/, int nPicture,
                                     const waverender::RenderInput& look,
                                     const waverender::RenderOutput& form) {
    if (theApp.m_bTwoPerPage) {
        InitReportGdi(2, nPicture == 0 ? 0 : 1);
    } else if (theApp.m_bFourPerPage) {
        // Another picture index keeps the engine's previous set-up.
        if (nPicture >= 0 && nPicture <= 3) InitReportGdi(4, nPicture);
    } else {
        InitReportGdi(1, 0);
    }
    // A copy is changed, so the report target and the page flag hold whatever the caller's look
    // said.
    waverender::RenderInput in = look;
    in.target = wavetext::Target::Report;
    in.bMultiPerPage = theApp.m_bTwoPerPage || theApp.m_bFourPerPage;
    waverender::RenderTraceSet(m_gdiReport, in, form);
}

void CReportPictures::DrawReportWave(int nLayout, int nPicture) {
    DrawReportWave(nLayout, nPicture, StandAloneLook(), {});
}

// Takes the flags in the same order as DrawReportWave, two per page first, so the picture made is
// the one drawn. An index outside the layout returns without creating anything.
void CReportPictures::CreateReportBitmaps(const platform::CDC* pDC, int nPicture) {
    std::unique_ptr<platform::CDC>* target = nullptr;
    platform::CSize size{};
    if (theApp.m_bTwoPerPage) {
        if (nPicture < 0 || nPicture >= 2) return;
        target = &m_dcReportHalf[nPicture];
        size = m_sizeReportHalf[nPicture] = {500, 700};
    } else if (theApp.m_bFourPerPage) {
        if (nPicture < 0 || nPicture >= 4) return;
        target = &m_dcReportQuarter[nPicture];
        size = m_sizeReportQuarter[nPicture] = {500, 350};
    } else {
        target = &m_dcReport;
        size = m_sizeReport = {1000, 700};
    }
    if (*target) return;  // each picture is made once and kept
    auto dc = std::make_unique<platform::CDC>();
    dc->CreateCompatibleDC(pDC);
    platform::CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, size.cx, size.cy);
    dc->SelectObject(bitmap);
    m_hReportDib = bitmap;
    *target = std::move(dc);
}

// The look points at m_dYSpan instead of holding the spans, so it must not outlive this object,
// and the next call rewrites the spans it sees.
waverender::RenderInput CReportPictures::StandAloneLook() {
    zoomlogic::BuildYSpans(theApp.CurrentSlot().Params.dFullYEnd, m_dYSpan);
    waverender::RenderInput in;
    in.target = wavetext::Target::Report;
    in.nLanguage = theApp.m_nLanguage;
    in.dYSpan = m_dYSpan;
    in.nYSpanCount = WAVE_YSPAN_COUNT;
    // Event marks on the picture's own pixel grid.
    in.nPlotClientWidth = m_sizeReport.cx;
    return in;
}

int CReportPictures::LoadSorForReport(const std::string& path, int /*nUnused*/, int nLayout,
                                      int nIndex) {
    return ReadSorForReport(path, nLayout, nIndex, StandAloneLook(), {}).Ok() ? 1 : 0;
}

SorRead CReportPictures::ReadSorForReport(const std::string& path, int nLayout, int nIndex,
                                          waverender::RenderInput look,
                                          const waverender::RenderOutput& form) {
    SorRead read =
        m_reader.ReadSor(LoadSorFileBytes(path), path, theApp.CurrentSlot(), SorReadMode::Report);
    // Messages are shown before the result is tested, so a failed read reports them too. After a
    // failure m_listEvent, the form's list and the pictures keep their earlier contents.
    ShowSorMessages(read.messages);
    if (!read.Ok()) return read;
    m_listEvent = read.texts.ReportRows;
    if (form.list.IsValid()) {
        form.list.DeleteAllItems();
        for (const auto& row : m_listEvent) {
            // InsertItem takes column 0 and returns the row that columns 1 to 7 are then written
            // to.
            const int r = form.list.InsertItem(form.list.GetItemCount(), row[0]);
            for (int c = 1; c < 8; ++c) form.list.SetItemText(r, c, row[c]);
        }
    }
    look.bTraceShown = true;
    ShowReportPicture(read, nLayout, nIndex, look, form);
    return read;
}

void CReportPictures::ShowReportPicture(const SorRead& read, int nLayout, int nIndex,
                                        const waverender::RenderInput& look,
                                        const waverender::RenderOutput& form) {
    const int cur = theApp.CurrentSlotIndex();
    TraceSlot& slot = theApp.m_TraceSlot[cur];
    m_gdiReport.SetXUnit(read.texts.strXUnit);
    m_gdiReport.SetYUnit("dB");

    // The whole trace: zoom levels and windows back to the start.
    zoomlogic::ScrollBarState barX, barY;
    TraceParams& tp = slot.Params;
    // The bar states are local and dropped, since only the windows written into tp matter: the
    // ranges below and later InitReportGdi read them.
    zoomlogic::Restore(tp, barX, barY, look.dYSpan ? look.dYSpan : m_dYSpan);
    m_gdiReport.SetXRange(tp.dViewXStart, tp.dViewXEnd, 0);
    m_gdiReport.SetAxisXRange(tp.dViewXStart, tp.dViewXEnd, 0);
    m_gdiReport.SetYRange(tp.dViewYStart, tp.dViewYEnd);

    eventpass::RunTraceViewPass(slot, cur, g_TraceSamples[cur], theApp.m_LimitParam, m_RecordData,
                                eventpass::VariantFor(slot.strModel), theApp.m_nLanguage);
    // Leaves the backscatter level estimate in the slot.
    CTraceAnalysis(slot, g_TraceSamples[cur], cur).ComputeOffsetLoss();

    // One per page draws straight away, while the other layouts first make sure their bitmap
    // exists and afterwards hand texts and rows to the batch page. Any other layout or index draws
    // nothing, yet the slot is still marked as shown below.
    if (nLayout == 1) {
        DrawReportWave(1, 0, look, form);
    } else if ((nLayout == 2 || nLayout == 4) && nIndex >= 0 && nIndex < 4) {
        const platform::CDC screen;
        CreateReportBitmaps(&screen, nIndex);
        DrawReportWave(nLayout, nIndex, look, form);
        FillBatchPage(nIndex, look.nDistanceUnit);
    }
    slot.Params.nSlotState = 1;
}

namespace {

// The report rows' distance and section cells in the unit u: the file read
// them in km, the headings of every layout name the program's unit.
void RowsInUnit(std::vector<std::array<std::string, 8>>& rows, const TraceSlot& slot, int u) {
    // Unit 0 is km, which the cells already hold, so they stay exactly as the reader wrote them.
    if (u != 1 && u != 2) return;
    const double factor = wavetext::UnitFactor(u);
    const char* format = slot.Params.bNewFormat == 1 ? "%4.5f" : "%4.3f";
    const double zero = slot.FileValues.dZeroDistance;
    // The row count is capped so that OrigEvents is not read past its event limit.
    const size_t count = std::min(rows.size(), static_cast<size_t>(TRACE_MAX_EVENTS));
    double previous = 0.0;
    for (size_t i = 0; i < count; ++i) {
        // The events as the file gave them, before any pass of the report.
        const double km = (slot.OrigEvents[i].dDistance - zero) / 1000.0;
        // With the zero at 500 m, events at 1000 m and 3500 m give distances 0.5 and 3.0 km and
        // sections 0.5 and 2.5 km, each then multiplied by the unit's factor.
        rows[i][2] = platform::Format(format, km * factor);
        rows[i][3] = platform::Format(format, (i == 0 ? km : km - previous) * factor);
        previous = km;
    }
}

}  // namespace

void CReportPictures::FillBatchPage(int nIndex, int nDistanceUnit) {
    const TraceSlot& slot = theApp.CurrentSlot();
    BatchHeaderRecord& header = theApp.m_batchHeader[nIndex];
    header.strWavelength = slot.strWavelength;
    header.strPulseWidth = slot.strPulseWidth;
    header.strRange = slot.strRange;
    header.strRefractiveIndex = slot.strRefractiveIndex;
    header.strTotalLength = slot.strTotalLength;
    header.strFileName = slot.strFileName;
    header.strDate = slot.strDateTime;
    // The conversion works on a copy, so m_listEvent keeps its km values and a later call does not
    // convert them twice.
    std::vector<std::array<std::string, 8>> own = m_listEvent;
    RowsInUnit(own, slot, nDistanceUnit);
    std::vector<std::string>& rows = theApp.m_batchEventRows[nIndex];
    // The page holds its cells in one flat list, eight to a row. Rows are appended and nothing is
    // cleared here, so a second call for the same index adds to the first.
    for (const auto& row : own) rows.insert(rows.end(), row.begin(), row.end());
    // The fibre end's loss of a file that gives none is left blank, as the
    // one-per-page table leaves it: the batch cleared the events before the
    // read, so a zero there is no value of this file.
    constexpr size_t kLossColumn = 4;
    // With three rows on a fresh page, 24 - 8 + 4 = 20 is the loss cell of the last row. Only the
    // batch copy is blanked; m_listEvent keeps its "0.000".
    if (!m_listEvent.empty() && m_listEvent.back()[kLossColumn] == "0.000")
        rows[rows.size() - 8 + kLossColumn].clear();
}

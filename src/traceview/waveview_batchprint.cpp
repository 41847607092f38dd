// Batch printing from the trace view: the File menu's batch dialog and the
// three loaders behind it, which read each page's SOR files into the scratch
// slot 6, ask once for the report header, carry its texts from the first page
// to every later one and print one job per page. Afterwards the trace that
// was current is current again, read anew from its file.
#include <algorithm>

#include "app/verdanex.h"
#include "report/batchprint.h"
#include "tracefile/traceslots.h"
#include "traceview/waveview.h"

namespace {

constexpr uint8_t kScratchSlot = 6;
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);

// The eleven header texts a batch carries from its first page to the others.
struct CarriedTexts {
    std::string strOriginLocation, strFiberType, strOperator, strComment, strCorporation,
        strCableId, strFiberNumber, strTerminalLocation, strInstallPerson, strInstallCompany,
        strDirection;
};

CarriedTexts TakeTexts(const TraceSlot& s) {
    return {s.Info.strOriginLocation,
            s.strFiberType,
            s.Info.strOperator,
            s.Info.strComment,
            s.Info.strCorporation,
            s.Info.strCableId,
            s.strFiberNumber,
            s.Info.strTerminalLocation,
            s.strInstallPerson,
            s.strInstallCompany,
            s.strDirection};
}

void PutTexts(const CarriedTexts& t, TraceSlot& s) {
    s.Info.strOriginLocation = t.strOriginLocation;
    s.strFiberType = t.strFiberType;
    s.Info.strOperator = t.strOperator;
    s.Info.strComment = t.strComment;
    s.Info.strCorporation = t.strCorporation;
    s.Info.strCableId = t.strCableId;
    s.strFiberNumber = t.strFiberNumber;
    s.Info.strTerminalLocation = t.strTerminalLocation;
    s.strInstallPerson = t.strInstallPerson;
    s.strInstallCompany = t.strInstallCompany;
    s.strDirection = t.strDirection;
}

void PutTexts(const CarriedTexts& t, BatchHeaderRecord& h) {
    h.strOriginLocation = t.strOriginLocation;
    h.strFiberType = t.strFiberType;
    h.strOperator = t.strOperator;
    h.strComment = t.strComment;
    h.strCorporation = t.strCorporation;
    h.strCableId = t.strCableId;
    h.strFiberNumber = t.strFiberNumber;
    h.strTerminalLocation = t.strTerminalLocation;
    h.strInstallPerson = t.strInstallPerson;
    h.strInstallCompany = t.strInstallCompany;
    h.strDirection = t.strDirection;
}

// What a SOR file fills in the slot (the install texts come only from the
// header dialog and stay).
void ClearFileTexts(TraceSlot& s) {
    s.Info = TraceInfo{};
    s.strDateTime.clear();
    s.tmTest = std::tm{};
    s.strWavelength.clear();
    s.strPulseWidth.clear();
    s.strRange.clear();
    s.strRefractiveIndex.clear();
    s.strFileName.clear();
    s.strTotalLength.clear();
    s.strTotalLoss.clear();
    s.strAverageLoss.clear();
    s.strFiberNumber.clear();
    s.strFiberType.clear();
    s.strDirection.clear();
    s.nPointCount = 0;
    s.nEventCount = s.nShownEventCount = s.nOrigEventCount = 0;
}

void ClearFileTexts(BatchHeaderRecord& h) {
    h.strDate.clear();
    h.strWavelength.clear();
    h.strPulseWidth.clear();
    h.strRange.clear();
    h.strRefractiveIndex.clear();
    h.strFileName.clear();
    h.strTotalLength.clear();
}

void PaintWhite(platform::CDC* dc, platform::CSize size) {
    if (dc) dc->FillSolidRect({0, 0, size.cx, size.cy}, kWhite);
}

}  // namespace

void CWaveView::OnBatchPrint() {
    CBatchPrint dlg(nullptr);
    dlg.DoModal();
}

void CWaveView::BatchPrintOnePerPage(std::vector<std::string>& paths) {
    RunBatch(paths, 1);
}

void CWaveView::BatchPrintTwoPerPage(std::vector<std::string>& paths) {
    RunBatch(paths, 2);
}

void CWaveView::BatchPrintFourPerPage(std::vector<std::string>& paths) {
    RunBatch(paths, 4);
}

void CWaveView::ClearBeforeBatchLoad(int nLayout, int nIndex) {
    if (nLayout == 1) {
        PaintWhite(m_report.m_dcReport.get(), m_report.m_sizeReport);
        ClearFileTexts(theApp.m_TraceSlot[kScratchSlot]);
        m_report.m_listEvent.clear();
        if (m_listEvent.IsValid()) m_listEvent.DeleteAllItems();
        return;
    }
    if (nIndex < 0 || nIndex >= nLayout) return;
    // The picture is made here when no load made it yet, so that a file that
    // cannot be read still prints a (blank) picture.
    CreateReportBitmaps(nIndex);
    const auto i = static_cast<size_t>(nIndex);
    if (nLayout == 2)
        PaintWhite(m_report.m_dcReportHalf[i].get(), m_report.m_sizeReportHalf[i]);
    else
        PaintWhite(m_report.m_dcReportQuarter[i].get(), m_report.m_sizeReportQuarter[i]);
    ClearFileTexts(theApp.m_batchHeader[i]);
    theApp.m_batchEventRows[i].clear();
}

void CWaveView::RunBatch(const std::vector<std::string>& paths, int nPerPage) {
    const int n = static_cast<int>(paths.size());
    theApp.m_bySavedSlot = theApp.m_byCurSlot;
    theApp.m_byCurSlot = kScratchSlot;
    if (nPerPage == 2 || nPerPage == 4) {
        theApp.m_bTwoPerPage = nPerPage == 2;
        theApp.m_bFourPerPage = nPerPage == 4;
        theApp.m_bSecondEmpty = theApp.m_bLastPagePartial = theApp.m_nLastPageCount = 0;
    }
    const int pages = (n + nPerPage - 1) / nPerPage;
    // The printed marks of this batch's jobs only.
    m_bBatchPrinted.assign(static_cast<size_t>(pages), 0);
    TraceSlot& slot = theApp.m_TraceSlot[kScratchSlot];
    CarriedTexts carried;

    for (int k = 0; k < pages; ++k) {
        slot.bHasEvents = 0;
        m_bTraceShown = 1;
        const int first = k * nPerPage;
        const int count = std::min(nPerPage, n - first);
        if (nPerPage > 1)
            for (int j = 0; j < nPerPage; ++j)
                theApp.m_batchEventRows[static_cast<size_t>(j)].clear();
        for (int j = 0; j < count; ++j) {
            ClearBeforeBatchLoad(nPerPage, j);
            LoadSorForReport(paths[static_cast<size_t>(first + j)], 1, nPerPage, j);
        }
        if (nPerPage == 1) {
            theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
        } else if (nPerPage == 2) {
            theApp.m_bSecondEmpty = count == 1;
        } else {
            theApp.m_bLastPagePartial = count < 4;
            theApp.m_nLastPageCount = count < 4 ? count : 0;
        }
        m_bBatchPrint = 1;

        if (k == 0) {
            if (m_dlgReportHead.DoModal() != platform::IDOK) {
                m_bBatchPrint = 0;
                theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
                if (nPerPage == 2)
                    theApp.m_bSecondEmpty = theApp.m_bLastPagePartial = theApp.m_nLastPageCount = 0;
                slot.nPointCount = 0;
                theApp.m_byCurSlot = theApp.m_bySavedSlot;
                return;
            }
            m_bBatchFirstFile = 1;
            carried = TakeTexts(slot);
        } else {
            PutTexts(carried, slot);
            m_bBatchFirstFile = 0;
        }
        if (nPerPage > 1)
            for (int j = 0; j < nPerPage; ++j) PutTexts(carried, theApp.m_batchHeader[j]);
        m_nBatchIndex = k;
        RunPrintCommand();
    }

    m_bBatchPrint = 0;
    theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
    std::fill(std::begin(g_TraceSamples[kScratchSlot]), std::end(g_TraceSamples[kScratchSlot]),
              0.0);
    slot.nPointCount = 0;
    CTraceSlots::ResetSlotView(slot);

    theApp.m_byCurSlot = theApp.m_bySavedSlot;
    const std::string& path = m_strSlotPath[static_cast<size_t>(theApp.CurrentSlotIndex())];
    if (!path.empty()) LoadSorIntoView(path);
}

std::string CWaveView::BatchJobFileName(const std::string& strFirst, int nJob) {
    if (nJob <= 1) return strFirst;
    const size_t slash = strFirst.find_last_of('/');
    const size_t dot = strFirst.find_last_of('.');
    const std::string suffix = "-" + std::to_string(nJob);
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return strFirst + suffix;
    return strFirst.substr(0, dot) + suffix + strFirst.substr(dot);
}

// Batch printing from the trace view: the File menu's batch dialog and the
// three loaders behind it, which read each page's SOR files into the scratch
// slot 6, ask once for the report header, carry its texts from the first page
// to every later one and print one job per page. Afterwards the trace that
// was current is current again as the user left it: it is not read again
// from its file, which would drop its unsaved edits.
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "platform/core/text.h"
#include "platform/print/printjob.h"
#include "platform/window/msgbox.h"
#include "report/batchprint.h"
#include "traceview/traceslots.h"
#include "traceview/waveview.h"

namespace {

constexpr uint8_t kScratchSlot = 6;
constexpr platform::COLORREF kWhite = platform::RGB(255, 255, 255);

// Said once at the end of a batch, followed by the files, one a line: at
// most kChecksumListMax of them, then how many more, so that the box of a
// long batch still fits the screen.
constexpr LangTexts kChecksumListText{
    "The checksum of these files does not match. Their traces are shown as read:",
    "以下文件的校验和不符，曲线按读取内容显示：",
    "Контрольная сумма этих файлов не совпадает. Рефлектограммы показаны как прочитаны:"};
constexpr LangTexts kChecksumListMore{"and %d more", "另有 %d 个文件", "и ещё файлов: %d"};
constexpr size_t kChecksumListMax = 20;

void SayChecksumFiles(const std::vector<std::string>& files) {
    if (files.empty()) return;
    std::string list;
    for (size_t i = 0; i < files.size() && i < kChecksumListMax; ++i) list += "\n" + files[i];
    if (files.size() > kChecksumListMax)
        list += "\n" + platform::Format(LangText(kChecksumListMore).c_str(),
                                        static_cast<int>(files.size() - kChecksumListMax));
    LangMessageBox(kChecksumListText, list);
}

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
    // The events go with their counts: no value of an earlier file is left
    // for a file that does not give it.
    s.nEventCount = s.nShownEventCount = s.nOrigEventCount = 0;
    s.Events.fill(TraceEvent{});
    s.OrigEvents.fill(TraceEvent{});
    s.ShownEvents.fill(TraceEvent{});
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

// The one-per-page report picture and event list as they were before a
// batch, put back when no trace was shown to be drawn again.
struct ReportCopy {
    platform::CDC dc;
    platform::CBitmap bitmap;
    platform::CSize size{};
    std::vector<std::array<std::string, 8>> rows;
};

void TakeCopy(ReportCopy& copy, const platform::CDC* picture, platform::CSize size,
              const platform::CListCtrl& list) {
    if (picture && copy.bitmap.CreateCompatibleBitmap(picture, size.cx, size.cy)) {
        copy.dc.CreateCompatibleDC(picture);
        copy.dc.SelectObject(copy.bitmap);
        copy.dc.BitBlt(0, 0, size.cx, size.cy, picture, 0, 0);
        copy.size = size;
    }
    if (!list.IsValid()) return;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::array<std::string, 8> row;
        for (int c = 0; c < 8; ++c) row[static_cast<size_t>(c)] = list.GetItemText(r, c);
        copy.rows.push_back(std::move(row));
    }
}

void PutBack(const ReportCopy& copy, platform::CDC* picture, platform::CListCtrl& list) {
    if (picture && !copy.bitmap.IsNull())
        picture->BitBlt(0, 0, copy.size.cx, copy.size.cy, &copy.dc, 0, 0);
    if (!list.IsValid()) return;
    list.DeleteAllItems();
    for (const auto& row : copy.rows) {
        const int r = list.InsertItem(list.GetItemCount(), row[0]);
        for (int c = 1; c < 8; ++c) list.SetItemText(r, c, row[static_cast<size_t>(c)]);
    }
}

}  // namespace

struct CWaveView::ViewBeforeBatch {
    ShownTraceView shown;
    ReportCopy picture;
};

std::unique_ptr<CWaveView::ViewBeforeBatch> CWaveView::KeepViewForBatch() {
    auto v = std::make_unique<ViewBeforeBatch>();
    v->shown = KeepShownView();
    TakeCopy(v->picture, m_report.m_dcReport.get(), m_report.m_sizeReport, m_listEvent);
    return v;
}

void CWaveView::RestoreViewAfterBatch(const ViewBeforeBatch& v) {
    // The batch's files took the read-outs with the markers on their own
    // traces: the current trace's are put back with the rest.
    PutBackShownView(v.shown);
    m_report.m_listEvent.clear();
    if (!m_bTraceShown) {
        // No trace to draw: the report shows what it showed before, not the
        // batch's last file.
        PutBack(v.picture, m_report.m_dcReport.get(), m_listEvent);
        return;
    }
    DrawScreenWave();
    DrawReportWave(1, 0);
}

void CWaveView::OnBatchPrint() {
    CBatchPrint dlg(nullptr);
    dlg.DoModal();
}

void CWaveView::ClearBeforeBatchLoad(int nLayout, int nIndex, const std::string& path) {
    // A page keeps its file's name also when the file cannot be read.
    TraceSlot& slot = theApp.m_TraceSlot[kScratchSlot];
    ClearFileTexts(slot);
    slot.strFileName = FileNameOf(path);
    m_report.m_listEvent.clear();
    if (nLayout == 1) {
        PaintWhite(m_report.m_dcReport.get(), m_report.m_sizeReport);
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
    theApp.m_batchHeader[i].strFileName = slot.strFileName;
    theApp.m_batchEventRows[i].clear();
}

void CWaveView::LoadBatchFile(const std::string& path, int nLayout, int nIndex,
                              std::vector<std::string>& checksumFiles) {
    ClearBeforeBatchLoad(nLayout, nIndex, path);
    std::vector<platform::MessageBoxCall> said;
    int ok = 0;
    {
        platform::CMessageCapture capture;
        ok = LoadSorForReport(path, 1, nLayout, nIndex);
        said = capture.Messages();
    }
    // A trace shown despite its checksum: its note comes with the others at
    // the end of the batch (it is the read's last message).
    if (ok && m_sorFile.ChecksumMismatch()) {
        checksumFiles.push_back(path);
        if (!said.empty()) said.pop_back();
    }
    // Every message names its file: the reader's end with its path already.
    for (const platform::MessageBoxCall& m : said)
        platform::MessageBox(m.text.ends_with(path) ? m.text : m.text + "\n" + path, m.caption,
                             m.type);
}

void CWaveView::BatchPrint(const std::vector<std::string>& paths, int nPerPage) {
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
    const std::unique_ptr<ViewBeforeBatch> before = KeepViewForBatch();
    std::vector<std::string> checksumFiles;
    // Printed into a PDF file, the batch's pages make one document.
    platform::CPrintBatch document;

    for (int k = 0; k < pages; ++k) {
        slot.bHasEvents = 0;
        m_bTraceShown = 1;
        const int first = k * nPerPage;
        const int count = std::min(nPerPage, n - first);
        if (nPerPage > 1)
            for (int j = 0; j < nPerPage; ++j)
                theApp.m_batchEventRows[static_cast<size_t>(j)].clear();
        for (int j = 0; j < count; ++j)
            LoadBatchFile(paths[static_cast<size_t>(first + j)], nPerPage, j, checksumFiles);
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
                RestoreViewAfterBatch(*before);
                SayChecksumFiles(checksumFiles);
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
    SayPrintOutcome(document.End());
    theApp.m_bTwoPerPage = theApp.m_bFourPerPage = 0;
    std::fill(std::begin(g_TraceSamples[kScratchSlot]), std::end(g_TraceSamples[kScratchSlot]),
              0.0);
    slot.nPointCount = 0;
    CTraceSlots::ResetSlotView(slot);

    theApp.m_byCurSlot = theApp.m_bySavedSlot;
    RestoreViewAfterBatch(*before);
    SayChecksumFiles(checksumFiles);
}

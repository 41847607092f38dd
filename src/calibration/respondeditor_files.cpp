// The table files of the response editors: "Open" and "Save" move the list to
// and from an INI file with one section per row, and "Compare" shows two such
// files one above the other with every differing stored text marked.
#include <filesystem>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/respondeditor.h"
#include "core/cellcheck.h"
#include "core/writefailure.h"
#include "link/commandsupport.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/window/filedialog.h"

using namespace respondeditor;

namespace {

constexpr const char* kFileFilter = "*.ini|*.ini||";
constexpr controls::Colour kMarkText = 0x0000FF;  // red
constexpr controls::Colour kMarkBack = 0xFFFFFF;  // white

constexpr LangTexts kOpenSuccessText{"Open the success of the respond parameter",
                                     "打开频响参数成功", "Открыть успеха реагировать параметра"};
constexpr LangTexts kSaveSuccessText{"Save the success of the respond parameter",
                                     "保存频响参数成功", "Cохранять успеха реагировать параметра"};
constexpr LangTexts kSameText{"Two of the same document", "两个相同的文件",
                              "Два из того же документа"};
constexpr LangTexts kHeadBefore{"file", "文件", "файл"};
constexpr LangTexts kHeadBetween{"with file", "与文件", "с файла"};
constexpr LangTexts kHeadAfter{"at Num", "在序号", "при пит"};
constexpr LangTexts kDifferText{"differ", "不同", "отличаться"};

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    return ec ? std::string() : dir.string();
}

}  // namespace

std::string respondeditor::ChooseTableFile(bool open, platform::CWnd* parent) {
    unsigned flags = platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT;
    if (open) flags |= platform::OFN_FILEMUSTEXIST;
    platform::CFileDialog dlg(open, "ini", "", flags, kFileFilter, parent);
    dlg.m_ofn.initialDir = CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return {};
    return dlg.GetPathName();
}

void CRespondEditor::BeginFileRows(RowLoop& loop) {
    if (m_shownIndex) {
        loop.index = *m_shownIndex;
        loop.n = loop.index.candidate;
        return;
    }
    TestParamRecord mParaTest;
    m_RecordData.ReadTest(&mParaTest);
    loop.index = respond::JudgeRefractiveIndex(respond::TestIndex(mParaTest));
    loop.n = loop.index.candidate;
}

bool CRespondEditor::HoldsTable(const std::string& file) const {
    const std::vector<respond::RowLabels>& rows = respond::Rows(m_layout);
    platform::ProfileBatch batch(file);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        if (!cellcheck::SectionHoldsKeys(file, CRecordData::SectionName("Respond", r, 2),
                                         RespondRecord::kKeys))
            return false;
        const respond::RowLabels& labels = rows[static_cast<size_t>(r)];
        int k = 0, l = 0, m = 0;
        double rate = 0;
        RespondRecord codes;
        respond::RowTextToCodes(m_layout, labels.waveLength, labels.range, labels.pulseWidth, &k,
                                &l, &m, &codes, &rate);
        RespondRecord stored;
        CRecordData().ReadRespond(&stored, r, file);
        // Codes are hexadecimal digits, written in either letter case.
        using platform::EqualsNoCase;
        if (!EqualsNoCase(stored.WaveLength, codes.WaveLength) ||
            !EqualsNoCase(stored.Range, codes.Range) ||
            !EqualsNoCase(stored.PulseWidth, codes.PulseWidth))
            return false;
    }
    return true;
}

void CRespondEditor::OnOpen() {
    const std::string szFileName = ChooseTableFile(true, this);
    if (szFileName.empty()) return;
    // Another INI file (a temperature table, the program's settings), a
    // trace file or a folder would read as empty cells: first options and
    // zeros that a later "Tran" would write into the instrument.
    if (!HoldsTable(szFileName)) {
        cellcheck::ReportNotATable(szFileName);
        return;
    }
    PrepareListForFill();
    RowLoop loop;
    // Before any read the rows are shown with [TEST]'s index, which need not
    // be the instrument's: the file's own sample counts are kept for Tran.
    const bool beforeAnyRead = !m_shownIndex;
    BeginFileRows(loop);

    platform::ProfileBatch batch(m_RecordData.TableFile(szFileName));
    platform::ListSetRedraw(*m_List.Control(), false);
    for (int r = 0; r < RowCount(); ++r) {
        respond::RowCells cells = RowCellsOf(r);
        const RespondRecord tempRespond = CodesOfRow(loop, cells);
        RespondRecord& cell = TableCell(loop.k, loop.l, loop.m);
        m_RecordData.ReadRespond(&cell, r, szFileName);
        cell.WaveLength = tempRespond.WaveLength;
        cell.Range = tempRespond.Range;
        cell.PulseWidth = tempRespond.PulseWidth;
        const respond::RowCells before = cells;
        respond::ShowFileRecord(cell, loop.n, loop.dSamplingRate, cells);
        for (int col = 3; col < respond::kColumnCount; ++col)
            if (cells[static_cast<size_t>(col)] != before[static_cast<size_t>(col)])
                m_List.SetItemText(r, col, cells[static_cast<size_t>(col)]);
        m_rowIndexes[static_cast<size_t>(r)] = loop.n;
        if (beforeAnyRead)
            KeepFilePositions(r, cells, cell);
        else
            m_filePositions[static_cast<size_t>(r)].reset();
    }
    platform::ListSetRedraw(*m_List.Control(), true);
    m_failedRead.FileOpened();
    LangMessageBox(kOpenSuccessText);
}

void CRespondEditor::KeepFilePositions(int r, const respond::RowCells& shown,
                                       const RespondRecord& file) {
    FilePositions kept;
    for (int j = 0; j < respond::kJunctureCount; ++j) {
        const int col = respond::kFirstJunctureColumn + j;
        kept.shown[static_cast<size_t>(j)] = shown[static_cast<size_t>(col)];
        // The count as the show rule read it, in the take rule's form.
        kept.samples[static_cast<size_t>(j)] =
            wire::DecimalText(wire::DecimalValue(file.Field(col)), 7);
    }
    m_filePositions[static_cast<size_t>(r)] = std::move(kept);
}

void CRespondEditor::UseFilePositions(int r, const respond::RowCells& cells,
                                      RespondRecord* rec) const {
    if (r < 0 || r >= static_cast<int>(m_filePositions.size())) return;
    const std::optional<FilePositions>& kept = m_filePositions[static_cast<size_t>(r)];
    if (!kept) return;
    for (int j = 0; j < respond::kJunctureCount; ++j) {
        const int col = respond::kFirstJunctureColumn + j;
        if (cells[static_cast<size_t>(col)] == kept->shown[static_cast<size_t>(j)])
            rec->Field(col) = kept->samples[static_cast<size_t>(j)];
    }
}

void CRespondEditor::OnSave() {
    if (RefuseComparisonView()) return;
    const std::string szFileName = ChooseTableFile(false, this);
    if (szFileName.empty()) return;
    RowLoop loop;
    BeginFileRows(loop);

    platform::ProfileBatch batch(m_RecordData.TableFile(szFileName));
    bool written = true;
    for (int r = 0; r < RowCount(); ++r) {
        const respond::RowCells cells = RowCellsOf(r);
        RespondRecord& cell = StageRow(loop, cells);
        // Each row as Tran takes it: its distances by the index it was shown
        // with (a row read before the index changed, whose later read
        // failed, keeps the earlier one), and an opened file's counts while
        // the row shows what Open showed, so a copy holds the sample counts
        // read or opened. Only a row never shown takes this Save's index.
        const std::optional<double>& shown = m_rowIndexes[static_cast<size_t>(r)];
        respond::TakeRow(cells, shown.value_or(loop.n), loop.dSamplingRate, &cell);
        UseFilePositions(r, cells, &cell);
        written = m_RecordData.WriteRespond(cell, r, szFileName) && written;
    }
    written = batch.Commit() && written;
    if (!written) {
        ReportWriteFailure(szFileName);
        return;
    }
    LangMessageBox(kSaveSuccessText);
}

std::vector<RespondRecord> CRespondEditor::ShowFileRows(const std::string& file, int firstRow) {
    std::vector<RespondRecord> records(static_cast<size_t>(RowCount()));
    platform::ProfileBatch batch(m_RecordData.TableFile(file));
    CRecordData store;
    for (int i = 0; i < RowCount(); ++i) {
        RespondRecord& rec = records[static_cast<size_t>(i)];
        store.ReadRespond(&rec, i, file);
        respond::RowCells cells = RowCellsOf(firstRow + i);
        respond::ShowStoredRecord(rec, cells);
        for (int col = 3; col < respond::kColumnCount; ++col)
            if (!cells[static_cast<size_t>(col)].empty())
                m_List.SetItemText(firstRow + i, col, cells[static_cast<size_t>(col)]);
    }
    return records;
}

void CRespondEditor::OnCompare() {
    SetItemText(IDC_COMPARE_REPORT, "");
    const std::string szFileName1 = ChooseTableFile(true, this);
    if (szFileName1.empty()) return;

    // Marks and the report are gathered and shown once: a repaint per mark
    // and the growing report set per entry would make a long comparison
    // quadratic.
    m_List.RemoveAllColoredCells();
    m_bCompareView = true;
    for (std::optional<FilePositions>& kept : m_filePositions) kept.reset();
    platform::ListSetRedraw(*m_List.Control(), false);
    m_List.DeleteAllItems();
    InsertLabelledRows();
    const std::vector<RespondRecord> first = ShowFileRows(szFileName1, 0);
    platform::ListSetRedraw(*m_List.Control(), true);

    const std::string szFileName2 = ChooseTableFile(true, this);
    if (szFileName2.empty()) {
        m_List.DeleteAllItems();
        return;
    }

    const int N = RowCount();
    platform::ListSetRedraw(*m_List.Control(), false);
    InsertLabelledRows();
    const std::vector<RespondRecord> second = ShowFileRows(szFileName2, N);

    const std::string strExplalnHead = LangText(kHeadBefore) + szFileName2 +
                                       LangText(kHeadBetween) + szFileName1 + LangText(kHeadAfter);
    const std::string strDiffer = LangText(kDifferText);
    std::string strExplain;
    const std::vector<respond::RowLabels>& rows = respond::Rows(m_layout);
    for (int i = 0; i < N; ++i) {
        const RespondRecord& rec1 = first[static_cast<size_t>(i)];
        const RespondRecord& rec2 = second[static_cast<size_t>(i)];
        const respond::RowLabels& labels = rows[static_cast<size_t>(i)];
        const std::string strTemp1 = labels.waveLength + labels.range + labels.pulseWidth;
        for (int col = 3; col < respond::kColumnCount; ++col) {
            if (rec1.Field(col) == rec2.Field(col)) continue;
            m_List.SetColoredCellDeferred(N + i, col, kMarkText, kMarkBack);
            strExplain +=
                strExplalnHead + strTemp1 + respond::CompareLabel(m_layout, col) + strDiffer;
        }
    }
    platform::ListSetRedraw(*m_List.Control(), true);
    m_List.RedrawNow();
    SetItemText(IDC_COMPARE_REPORT, strExplain);

    const std::string strError = ItemText(IDC_COMPARE_REPORT);
    if (strError.empty()) LangMessageBox(kSameText);
}

#include "calibration/respondeditor.h"

#include <algorithm>

#include "appstate/langtext.h"
#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "core/models.h"
#include "link/commandsupport.h"
#include "link/samplingparam.h"
#include "platform/core/timing.h"
#include "platform/window/ctl_hooks.h"

using namespace respondeditor;
using platform::Ctl;
namespace Style = platform::Style;

namespace {

constexpr unsigned kListStyle =
    platform::LVS_EX_GRIDLINES | platform::LVS_EX_FULLROWSELECT | 0x100;  // flat scroll bars
constexpr int kTransferPauseMs = 2000;

// Controls follow the window's size by these shares.
const SLayoutEntry kLayoutTable[] = {
    {1, controls::kLayoutMoveRightDown, 100},
    {2, controls::kLayoutMoveRightDown, 100},
    {IDC_LIST, controls::kLayoutWiden, 100},
    {IDC_LIST, controls::kLayoutHeighten, 90},
    {IDC_TRAN, controls::kLayoutMoveRightDown, 90},
    {IDC_OPEN, controls::kLayoutMoveRightDown, 90},
    {IDC_SAVE, controls::kLayoutMoveRightDown, 90},
    {IDC_READ, controls::kLayoutMoveRightDown, 90},
    {IDC_COMPARE, controls::kLayoutMoveRightDown, 90},
    {IDC_COMPARE_REPORT, controls::kLayoutMoveDown, 90},
    {IDC_COMPARE_REPORT, controls::kLayoutWiden, 100},
};

constexpr LangTexts kWriteFailureText{"Write the failure of the respond parameter",
                                      "写频响参数失败", "Запись провал реагировать параметра"};
constexpr LangTexts kWriteSuccessText{"Write the success of the respond parameter",
                                      "写频响参数成功", "Запись успеха реагировать параметра"};
constexpr LangTexts kReadSuccessText{"Read the success of the respond parameter", "读频响参数成功",
                                     "Читать успеха реагировать параметра"};
constexpr LangTexts kNoDataText{"There is not data in form.", "表格没有数据",
                                "Нет данных в форме."};
constexpr LangTexts kReadFailureText{"Read the failure of the respond parameter", "读频响参数失败",
                                     "Читать провал реагировать параметра"};

}  // namespace

platform::DialogTemplate respondeditor::EditorTemplate(int dialogId, const std::string& title) {
    return {dialogId,
            title,
            {459, 335},
            {"Microsoft Sans Serif", 10},
            {
                {IDC_LIST, Ctl::ListCtrl, "", {17, 9, 429, 278}, Style::Border},
                {IDC_COMPARE_REPORT,
                 Ctl::Edit,
                 "",
                 {17, 290, 431, 21},
                 Style::Multiline | Style::ReadOnly | Style::Border},
                {IDC_COMPARE, Ctl::Button, "比较", {169, 317, 45, 14}},
                {IDC_TRAN, Ctl::Button, "传输", {222, 317, 50, 12}},
                {IDC_READ, Ctl::Button, "读取", {280, 317, 50, 12}},
                {IDC_SAVE, Ctl::Button, "保存", {338, 317, 50, 12}},
                {IDC_OPEN, Ctl::Button, "打开", {396, 317, 50, 12}},
            }};
}

CRespondEditor::CRespondEditor(platform::DialogTemplate tmpl, respond::Layout layout,
                               platform::CWnd* pParent)
    : CVokDialog(std::move(tmpl), pParent), m_layout(layout) {
    m_filePositions.resize(static_cast<size_t>(RowCount()));
    m_rowIndexes.resize(static_cast<size_t>(RowCount()));
    OnClicked(IDC_TRAN, [this] { OnTransfer(); });
    OnClicked(IDC_OPEN, [this] { OnOpen(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    OnClicked(IDC_READ, [this] { OnRead(); });
    OnClicked(IDC_COMPARE, [this] { OnCompare(); });
}

CRespondEditor::~CRespondEditor() = default;

bool CRespondEditor::OnInitDialog() {
    CVokDialog::OnInitDialog();  // also the title and button texts of the language
    m_List.SubclassDlgItem(IDC_LIST, this);
    m_List.SetExtendedStyle(kListStyle);
    BuildList();
    SetLayoutTable(kLayoutTable, static_cast<int>(std::size(kLayoutTable)));
    ShowSizeGrip(1);
    FirstRead();
    return true;
}

void CRespondEditor::BuildList() {
    platform::ListSetRedraw(*m_List.Control(), false);
    for (int col = 0; col < respond::kColumnCount; ++col)
        m_List.InsertColumn(col, respond::ColumnHeader(col, theApp.m_nLanguage),
                            platform::ListColumnFormat::Left);
    InsertLabelledRows();
    platform::ListSetRedraw(*m_List.Control(), true);
    // Fitted once, while the value columns are empty.
    m_List.FitColumnWidths();

    for (int list = 0; list < respond::kOptionListCount; ++list) {
        m_Options[list] = respond::OptionList(list);
        m_nOptionCount[list] = static_cast<int>(m_Options[list].size());
    }
    for (int col = 3; col < respond::kColumnCount; ++col) {
        const int list = respond::OptionListOfColumn(col);
        if (list >= 0)
            m_List.AddComboCell(-1, col, m_Options[list]);
        else
            m_List.AddEditableCell(-1, col);
    }
}

void CRespondEditor::InsertLabelledRows() {
    const int first = m_List.GetItemCount();
    const std::vector<respond::RowLabels>& rows = respond::Rows(m_layout);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const int r = first + i;
        m_List.InsertItem(r, rows[static_cast<size_t>(i)].waveLength);
        m_List.SetItemText(r, 1, rows[static_cast<size_t>(i)].range);
        m_List.SetItemText(r, 2, rows[static_cast<size_t>(i)].pulseWidth);
    }
}

void CRespondEditor::PrepareListForFill() {
    m_List.RemoveAllColoredCells();
    if (!m_bCompareView) return;
    platform::ListSetRedraw(*m_List.Control(), false);
    m_List.DeleteAllItems();
    InsertLabelledRows();
    platform::ListSetRedraw(*m_List.Control(), true);
    std::fill(m_rowIndexes.begin(), m_rowIndexes.end(), std::nullopt);
    m_bCompareView = false;
}

bool CRespondEditor::RefuseComparisonView() const {
    if (m_bCompareView) LangMessageBox(kNoDataText);
    return m_bCompareView;
}

void CRespondEditor::OnSysClose() {
    EndDialog(platform::IDOK);
}

std::string CRespondEditor::OptionTextToIndex(const std::vector<std::string>& options,
                                              const std::string& text) const {
    return respond::OptionTextToIndex(options, text);
}

respond::RowCells CRespondEditor::RowCellsOf(int r) const {
    respond::RowCells cells;
    for (int col = 0; col < respond::kColumnCount; ++col)
        cells[static_cast<size_t>(col)] = m_List.GetItemText(r, col);
    return cells;
}

RespondRecord CRespondEditor::CodesOfRow(RowLoop& loop, const respond::RowCells& cells) const {
    RespondRecord tempRespond;
    respond::RowTextToCodes(m_layout, cells[0], cells[1], cells[2], &loop.k, &loop.l, &loop.m,
                            &tempRespond, &loop.dSamplingRate);
    loop.n = loop.index.ForRow(cells[0], loop.n);
    return tempRespond;
}

RespondRecord& CRespondEditor::StageRow(RowLoop& loop, const respond::RowCells& cells) {
    const RespondRecord tempRespond = CodesOfRow(loop, cells);
    RespondRecord& cell = TableCell(loop.k, loop.l, loop.m);
    cell.WaveLength = tempRespond.WaveLength;
    cell.Range = tempRespond.Range;
    cell.PulseWidth = tempRespond.PulseWidth;
    return cell;
}

bool CRespondEditor::BeginExchange(bool bHandshake, RowLoop& loop) {
    if (bHandshake && !theApp.m_Command.Handshake()) return false;
    SamplingParamRecord SamplingParameter;
    // The instrument answers in its own model's layout.
    const int read = IsSkModel(theApp.ExchangeModel())
                         ? theApp.m_Command.ReadSamplingParameterEx(&SamplingParameter)
                         : theApp.m_Command.ReadSamplingParameter(&SamplingParameter);
    if (!read) return false;
    loop.index = respond::JudgeRefractiveIndex(respond::CandidateIndex(SamplingParameter));
    loop.n = loop.index.candidate;
    return true;
}

int CRespondEditor::ReadRows(RowLoop& loop, ReadMode mode) {
    int failed = 0;
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        respond::RowCells cells = RowCellsOf(r);
        RespondRecord& cell = StageRow(loop, cells);
        // Read aside: a row whose reply fails, or holds a choice its list
        // does not have, keeps its cells and its record as they were.
        RespondRecord read = cell;
        if (!theApp.m_Command.ReadRespondParameter(&read) || !respond::ChoicesListed(read)) {
            if (mode == ReadMode::StopAtFailure) return rows - r;
            ++failed;
            continue;
        }
        cell = read;
        m_shownIndex = loop.index;
        m_rowIndexes[static_cast<size_t>(r)] = loop.n;
        m_filePositions[static_cast<size_t>(r)].reset();
        const respond::RowCells before = cells;
        respond::ShowRecord(cell, loop.n, loop.dSamplingRate, cells);
        for (int col = 3; col < respond::kColumnCount; ++col)
            if (cells[static_cast<size_t>(col)] != before[static_cast<size_t>(col)])
                m_List.SetItemText(r, col, cells[static_cast<size_t>(col)]);
    }
    return failed;
}

void CRespondEditor::FirstRead() {
    // The refractive index is read in the connected model's layout.
    if (RefuseUnknownModel()) return;
    // The rows it cannot read stay empty, which "Tran" refuses anyway: no
    // earlier read's cells are there to go out.
    RowLoop loop;
    if (!BeginExchange(true, loop)) return;
    ReadRows(loop, ReadMode::StopAtFailure);
    // The rows shown are this connection's instrument's.
    m_failedRead.ReadSucceeded();
}

void CRespondEditor::OnRead() {
    if (RefuseUnknownModel()) return;
    // Without an answer to the handshake there is no instrument to speak
    // of; any later failure is a read that failed, and is said to be one.
    if (!theApp.m_Command.Handshake()) {
        m_failedRead.ReadFailed(AllCells());
        return;
    }
    RowLoop loop;
    if (!BeginExchange(false, loop)) {
        m_failedRead.ReadFailed(AllCells());
        LangMessageBox(kReadFailureText);
        return;
    }
    PrepareListForFill();
    const int failed = ReadRows(loop, ReadMode::SkipFailure);
    if (failed > 0) {
        m_failedRead.ReadFailed(AllCells());
        LangMessageBox(kReadFailureText);
        return;
    }
    m_failedRead.ReadSucceeded();
    if (!m_bQuietRead) LangMessageBox(kReadSuccessText);
}

std::vector<std::string> CRespondEditor::AllCells() const {
    std::vector<std::string> texts;
    const int rows = m_List.GetItemCount();
    texts.reserve(static_cast<size_t>(rows) * respond::kColumnCount);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < respond::kColumnCount; ++col)
            texts.push_back(m_List.GetItemText(r, col));
    return texts;
}

bool CRespondEditor::TakeRowsForSend(RowLoop loop, std::vector<RespondRecord>* outgoing) const {
    const int rows = RowCount();
    for (int r = 0; r < rows; ++r) {
        const respond::RowCells cells = RowCellsOf(r);
        RespondRecord rec = CodesOfRow(loop, cells);
        const std::optional<double>& shown = m_rowIndexes[static_cast<size_t>(r)];
        respond::TakeRow(cells, shown.value_or(loop.n), loop.dSamplingRate, &rec);
        UseFilePositions(r, cells, &rec);
        if (const int col = respond::RefusedColumn(cells, rec); col >= 0) {
            wire::ShowRefusedField(respond::RefusedCellName(r, cells, col).c_str());
            return false;
        }
        if (outgoing) outgoing->push_back(std::move(rec));
    }
    return true;
}

void CRespondEditor::OnTransfer() {
    if (RefuseComparisonView() || RefuseUnknownModel()) return;
    // After a failed read the rows it could not read hold an earlier read's
    // or a file's cells: untouched, they are not the instrument's to send.
    if (m_failedRead.Refuses(AllCells())) return;
    // Every cell is checked before the first request, so a bad one is named
    // also without a connection. A row never shown has no index yet: a
    // distance gives its fewest samples at the lowest index, so one that
    // cannot go then cannot go at any index.
    {
        RowLoop lowest;
        lowest.index = {respond::kLowestIndex, true};
        lowest.n = respond::kLowestIndex;
        if (!TakeRowsForSend(lowest, nullptr)) return;
    }
    RowLoop loop;
    // The instrument's index now serves only rows never shown. Nothing was
    // written, but the table did not go to the instrument: the user must
    // not take silence for a finished transfer.
    if (!BeginExchange(false, loop)) {
        LangMessageBox(kWriteFailureText);
        return;
    }

    // Every row is taken and checked before the first is written, so a cell
    // that cannot go to the instrument leaves the instrument's table
    // untouched.
    const int rows = RowCount();
    std::vector<RespondRecord> outgoing;
    outgoing.reserve(static_cast<size_t>(rows));
    if (!TakeRowsForSend(loop, &outgoing)) return;

    for (int r = 0; r < rows; ++r) {
        const respond::RowCells cells = RowCellsOf(r);
        RespondRecord& cell = StageRow(loop, cells);
        cell = outgoing[static_cast<size_t>(r)];
        if (!theApp.m_Command.WriteRespondParameter(cell)) {
            LangMessageBox(kWriteFailureText);
            return;
        }
    }
    platform::Sleep(kTransferPauseMs);
    m_bQuietRead = 1;
    OnRead();
    m_bQuietRead = 0;
    LangMessageBox(kWriteSuccessText);
}

/*
 * Runs the zero-drift table window: the list control is the working copy of the table, and each
 * operation moves rows between it and the instrument, a table file or a pair of files. ShowEntry
 * and TakeEntry are the two directions of that move, and HalfColumn and EntryOfRow turn a list row
 * into its two entries. Two pieces of state decide whether the list may leave the window:
 * m_bCompareView refuses Tran and Save, and the failed-read guard can refuse Tran. Derived editors
 * follow along through hooks, which are called at fixed points of each operation.
 */
#include "calibration/zerotableeditor.h"

#include <algorithm>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/distancetexts.h"
#include "core/cellcheck.h"
#include "core/writefailure.h"
#include "link/commandsupport.h"
#include "platform/core/text.h"
#include "platform/window/ctl_hooks.h"

using namespace zerotable;

namespace {

constexpr unsigned kListStyle =
    platform::LVS_EX_GRIDLINES | platform::LVS_EX_FULLROWSELECT | 0x100;  // flat scroll bars
constexpr controls::Colour kRed = controls::MakeColour(255, 0, 0);
constexpr controls::Colour kBlack = controls::MakeColour(0, 0, 0);
constexpr controls::Colour kWhite = controls::MakeColour(255, 255, 255);
// Columns 6, 7, 8 and 18, 19, 20. The limit columns are left out because their text comes from the
// two limit edits through ApplyLimit, or from a file.
constexpr int kEditableColumns[] = {
    COL_MIN, COL_MAX, COL_LINE, kRightHalf + COL_MIN, kRightHalf + COL_MAX, kRightHalf + COL_LINE};

}  // namespace

// Button ids differ between dialogs and so come from traits, while the radios and limit edits have
// the same ids in both. The handlers capture this, so they are valid just as long as the object
// is.
CZeroTableEditor::CZeroTableEditor(platform::DialogTemplate tmpl, Traits traits,
                                   platform::CWnd* pParent)
    : CVokDialog(std::move(tmpl), pParent), m_traits(traits) {
    OnClicked(traits.buttons.read, [this] { OnRead(); });
    OnClicked(traits.buttons.tran, [this] { OnTransfer(); });
    OnClicked(traits.buttons.save, [this] { OnSave(); });
    OnClicked(traits.buttons.open, [this] { OnOpen(); });
    OnClicked(traits.buttons.compare, [this] { OnCompare(); });
    OnClicked(IDC_RADIO_64, [this] { OnRadio64(); });
    OnClicked(IDC_RADIO_256, [this] { OnRadio256(); });
    OnKillFocus(IDC_LIMIT_UP, [this] { OnKillFocusNoiseLimitUp(); });
    OnKillFocus(IDC_LIMIT_DOWN, [this] { OnKillFocusNoiseLimitDown(); });
}

CZeroTableEditor::~CZeroTableEditor() = default;

void CZeroTableEditor::OnSysClose() {
    // The plain dialog's OK: the modeless window is hidden, not destroyed.
    CDialog::OnOK();
}

// The list must be attached before columns and rows go in. The size comes from the instrument if
// it answers; otherwise the window opens with 128 empty rows, which is no error here.
bool CZeroTableEditor::OnInitDialog() {
    CVokDialog::OnInitDialog();  // also the texts of the language
    m_listZero.SubclassDlgItem(IDC_LIST, this);
    m_listZero.SetExtendedStyle(kListStyle);
    SetUpLayout();
    ShowSizeGrip(1);

    int rows = kRowsOf256;
    int packets = 0;
    if (ProbePackets(true, &packets) == Probe::Ok) rows = RowsOfPackets(packets);
    InsertColumns();
    FillRows(rows);
    return true;
}

// In a language without texts the list gets no columns at all, in line with ColumnTitle, which has
// no title to give.
void CZeroTableEditor::InsertColumns() {
    const int lang = theApp.m_nLanguage;
    if (!HasLangText(lang)) return;
    for (int col = 0; col < kColumnCount; ++col)
        m_listZero.InsertColumn(col, ColumnTitle(col, lang), platform::ListColumnFormat::Left);
}

// The label depends on i and the list position on first + i, so a second block starts again at
// entry 0. With first = 32 and rows = 32, list row 32 is labelled 000 and 032, just like list row
// 0.
void CZeroTableEditor::AppendLabelRows(int first, int count, int rows) {
    for (int i = 0; i < count; ++i) {
        const Row row = LabelRow(i, rows);
        const int r = m_listZero.InsertItem(first + i, row[COL_NUM]);
        for (int col = 1; col < kColumnCount; ++col)
            if (!row[static_cast<size_t>(col)].empty())
                m_listZero.SetItemText(r, col, row[static_cast<size_t>(col)]);
    }
}

// Drops whatever the list held, limits included, and puts the limit edits back to 16383 and 0 so
// that they agree with the new rows. The comparison flag is not touched; OnRead and OnOpen clear
// it themselves.
void CZeroTableEditor::FillRows(int nRows) {
    CheckRadioButton(IDC_RADIO_64, IDC_RADIO_256,
                     nRows == kRowsOf256 ? IDC_RADIO_256 : IDC_RADIO_64);
    platform::ListSetRedraw(*m_listZero.Control(), false);
    m_listZero.DeleteAllItems();
    AppendLabelRows(0, nRows, nRows);
    platform::ListSetRedraw(*m_listZero.Control(), true);
    m_listZero.FitColumnWidths();
    // Registered once: the registration covers every row of every build.
    if (!m_bEditableCellsAdded) {
        for (int col : kEditableColumns) m_listZero.AddEditableCell(-1, col);
        m_bEditableCellsAdded = true;
    }
    SetItemText(IDC_LIMIT_UP, kDefaultUp);
    SetItemText(IDC_LIMIT_DOWN, kDefaultDown);
}

// Without withLimits the two limit cells keep their text. Read uses this, as the band is set in
// the window and not taken from the instrument's table.
void CZeroTableEditor::ShowEntry(int r, int half, const ZeroRespondRecord& entry, bool withLimits) {
    const int col = HalfColumn(half);
    m_listZero.SetItemText(r, col + COL_MIN, entry.ZeroAPDMin);
    m_listZero.SetItemText(r, col + COL_MAX, entry.ZeroAPDMax);
    m_listZero.SetItemText(r, col + COL_LINE, entry.NoiseLine);
    if (!withLimits) return;
    m_listZero.SetItemText(r, col + COL_UP, entry.NoiseLineUP);
    m_listZero.SetItemText(r, col + COL_DOWN, entry.NoiseLineDOWN);
}

// ListNum stays unset, because its format depends on the destination; the caller fills it in.
ZeroRespondRecord CZeroTableEditor::TakeEntry(int r, int half, bool withLimits) const {
    const int col = HalfColumn(half);
    ZeroRespondRecord entry;
    entry.ZeroAPDMin = m_listZero.GetItemText(r, col + COL_MIN);
    entry.ZeroAPDMax = m_listZero.GetItemText(r, col + COL_MAX);
    entry.NoiseLine = m_listZero.GetItemText(r, col + COL_LINE);
    if (withLimits) {
        entry.NoiseLineUP = m_listZero.GetItemText(r, col + COL_UP);
        entry.NoiseLineDOWN = m_listZero.GetItemText(r, col + COL_DOWN);
    }
    return entry;
}

// Expects both limit cells to be filled already, so it runs after the entries are shown. Both
// halves of a row are counted separately: 32 rows give at most 64 marks.
void CZeroTableEditor::MarkNoiseLines(int rows) {
    int marked = 0;
    for (int r = 0; r < rows; ++r) {
        for (int half = 0; half < 2; ++half) {
            const int col = HalfColumn(half);
            const bool out = NoiseOutOfLimits(m_listZero.GetItemText(r, col + COL_LINE),
                                              m_listZero.GetItemText(r, col + COL_UP),
                                              m_listZero.GetItemText(r, col + COL_DOWN));
            if (out) ++marked;
            // Cells within their limits are set to black explicitly, which also takes back a red
            // left by an earlier pass.
            if (m_traits.colourNoiseLines)
                m_listZero.SetColoredCellDeferred(r, col + COL_LINE, out ? kRed : kBlack, kWhite);
        }
    }
    // One repaint for all the colours.
    if (m_traits.colourNoiseLines) m_listZero.RedrawNow();
    const std::string text = MarkedCountText(marked);
    if (!text.empty()) SetItemText(IDC_COUNT, text);
}

// Stops at the first bad cell, going row by row, left half before right. The message names the row
// counted from 1, the entry index and the column title.
bool CZeroTableEditor::CheckValueCells(int rows) const {
    using cellcheck::NumberKind;
    // The amplifier levels travel as the four hexadecimal digits they are,
    // the noise line as a decimal number turned into hexadecimal digits.
    struct ValueColumn {
        int column;
        NumberKind kind;
        size_t width;  // 0: any
    };
    static constexpr ValueColumn kValueColumns[] = {{COL_MIN, NumberKind::Hex, 4},
                                                    {COL_MAX, NumberKind::Hex, 4},
                                                    {COL_LINE, NumberKind::Whole, 0}};
    for (int r = 0; r < rows; ++r) {
        for (int half = 0; half < 2; ++half) {
            for (const ValueColumn& v : kValueColumns) {
                const int col = HalfColumn(half) + v.column;
                const std::string text = m_listZero.GetItemText(r, col);
                // Both the kind and the width must fit: a level of "A3F" is refused for having
                // three characters, while a noise line may have any length here.
                if (cellcheck::IsNumberOf(v.kind, text) && (!v.width || text.size() == v.width))
                    continue;
                const std::string name =
                    cellcheck::CellName(r + 1, IndexText(EntryOfRow(r, rows, half)),
                                        ColumnTitle(col, theApp.m_nLanguage));
                wire::ShowRefusedField(name.c_str());
                return false;
            }
        }
    }
    return true;
}

bool CZeroTableEditor::RefuseComparisonView() const {
    if (m_bCompareView) LangMessageBox(kNoData);
    return m_bCompareView;
}

// The list is changed only after the whole table has arrived. Each failure after the start hook
// hands the guard the cells as they stand, and OnTransfer later asks the same guard whether those
// cells may be sent.
void CZeroTableEditor::OnRead() {
    if (RefusesConnectedInstrument()) return;
    OnOperationStart(Operation::Read);
    int packets = 0;
    if (ProbePackets(true, &packets) != Probe::Ok) {
        m_failedRead.ReadFailed(AllCells());
        return;
    }
    const int rows = RowsOfPackets(packets);
    // Read into a local table first, so a request that fails halfway leaves the list as it was.
    Table table{};
    if (!ReadEntries(packets, &table)) {
        m_failedRead.ReadFailed(AllCells());
        LangMessageBox(kDataReadFailure);
        return;
    }
    m_failedRead.ReadSucceeded();

    m_listZero.RemoveAllColoredCells();
    // The instrument's own rows: after a comparison, or for another size.
    if (m_bCompareView || m_listZero.GetItemCount() != rows) FillRows(rows);
    m_bCompareView = false;

    platform::CWnd* list = m_listZero.Control();
    // The list is hidden while it fills and shown again only if it was visible before, so one that
    // was already hidden stays hidden.
    const bool shown = list->IsWindowVisible();
    list->ShowWindow(platform::SW_HIDE);
    for (int r = 0; r < rows; ++r) {
        // Row r holds entries r and rows + r: with 128 rows, row 5 shows entries 5 and 133. The
        // limit cells are left alone, so a band already set survives a Read that keeps the rows.
        ShowEntry(r, 0, table[static_cast<size_t>(r)], false);
        ShowEntry(r, 1, table[static_cast<size_t>(rows + r)], false);
    }
    OnTableRead(table);
    MarkNoiseLines(rows);
    if (shown) list->ShowWindow(platform::SW_SHOW);
    LangMessageBox(kDataReadSuccess);
}

// rows must not exceed 128, since entry 2 x rows - 1 has to fit in the 256 slots. Entries past
// that stay empty.
Table CZeroTableEditor::TakeTable(int rows, const char* numFormat) const {
    Table table{};
    for (int r = 0; r < rows; ++r) {
        for (int half = 0; half < 2; ++half) {
            const int e = EntryOfRow(r, rows, half);
            ZeroRespondRecord& entry = table[static_cast<size_t>(e)];
            entry = TakeEntry(r, half, false);
            entry.ListNum = platform::Format(numFormat, e);
        }
    }
    return table;
}

// Takes in labels and limits as well as values, so a change in any column gives a different
// result: 32 rows make 32 x 23 = 736 texts.
std::vector<std::string> CZeroTableEditor::AllCells() const {
    std::vector<std::string> cells;
    for (int r = 0; r < m_listZero.GetItemCount(); ++r)
        for (int col = 0; col < kColumnCount; ++col)
            cells.push_back(m_listZero.GetItemText(r, col));
    return cells;
}

// Checks run from local to remote: the guard, the cell texts and the wire form come first, then
// the instrument's size, then the handshake and the write. Nothing is written unless the list has
// exactly the instrument's number of rows.
void CZeroTableEditor::OnTransfer() {
    if (RefusesConnectedInstrument()) return;
    if (RefuseComparisonView()) return;
    OnOperationStart(Operation::Tran);
    // Every cell of the list is checked before the first request: a bad one
    // is named also without a connection, and nothing is asked for.
    if (m_failedRead.Refuses(AllCells())) return;
    const int listRows = std::min(m_listZero.GetItemCount(), kMaxRows);
    if (!CheckValueCells(listRows)) return;
    // This copy serves the check alone. The packet count is still unknown, so the table is taken
    // again below with the numbering that the write needs.
    const Table taken = TakeTable(listRows, "%03d");
    if (!CheckEntriesForSend(
            std::span<const ZeroRespondRecord>(taken).first(static_cast<size_t>(2 * listRows))))
        return;

    int packets = 0;
    if (ProbePackets(false, &packets) != Probe::Ok) return;
    const int rows = RowsOfPackets(packets);
    // A list of 32 rows meets an instrument reporting 4 packets: 4 x 64 / 2 = 128 rows, so the 256
    // message appears and the write is not attempted.
    if (listRows != rows) {
        LangMessageBox(rows == kRowsOf64 ? kAs64Device : kAs256Device);
        return;
    }
    // The probe above was told to skip the handshake, so it is made here, just before the write.
    if (!theApp.m_Command.Handshake()) return;

    // The single block numbers its entries with two digits, enough for 0 to 63; four packets run
    // up to 255 and need three. Entry 7 becomes "07" or "007".
    switch (WriteEntries(packets, TakeTable(rows, packets == 1 ? "%02d" : "%03d"))) {
        case WriteResult::Written:
            LangMessageBox(kDataWriteSuccess);
            break;
        case WriteResult::CountFailed:
            LangMessageBox(kCountWriteFailure);
            break;
        case WriteResult::DataFailed:
            LangMessageBox(kDataWriteFailure);
            break;
    }
}

// Unlike Tran, this keeps the limits and does not check the value cells, so a partly filled table
// can be saved.
void CZeroTableEditor::OnSave() {
    if (RefuseComparisonView()) return;
    OnOperationStart(Operation::Save);
    const std::string path = distancetexts::ChooseTableFile(false);
    if (path.empty()) return;

    const int rows = std::min(m_listZero.GetItemCount(), kMaxRows);
    std::vector<ZeroRespondRecord> entries(static_cast<size_t>(2 * rows));
    for (int r = 0; r < rows; ++r) {
        for (int half = 0; half < 2; ++half) {
            const int e = EntryOfRow(r, rows, half);
            ZeroRespondRecord& entry = entries[static_cast<size_t>(e)];
            entry = TakeEntry(r, half, true);
            // FileRows tells the sizes apart by this text: a 256-entry table has "128" at entry
            // 128, a 64-entry table has no such entry.
            entry.ListNum = IndexText(e);
        }
    }
    if (!WriteFileEntries(path, entries, rows)) {
        ReportWriteFailure(m_RecordData.TableFile(path));
        return;
    }
    LangMessageBox(kSaveSuccess);
}

// The file is examined before anything is cleared, so a cancelled choice or a refused file leaves
// rows, colours and comparison flag as they were.
void CZeroTableEditor::OnOpen() {
    OnOperationStart(Operation::Open);
    const std::string path = distancetexts::ChooseTableFile(true);
    if (path.empty()) return;

    const int rows = FileRows(path);
    // Another file would show as empty cells that a later Tran would send
    // as zeros; the rows stay as they are.
    if (!FileHoldsTable(path, rows)) {
        cellcheck::ReportNotATable(path);
        return;
    }
    m_listZero.RemoveAllColoredCells();
    m_bCompareView = false;
    m_failedRead.FileOpened();
    FillRows(rows);
    // Called between building and filling, so a derived editor sees the new rows while their value
    // cells are still empty.
    OnFileRowsBuilt();
    const std::vector<ZeroRespondRecord> entries = ReadFileEntries(path, rows);
    platform::ListSetRedraw(*m_listZero.Control(), false);
    for (int r = 0; r < rows; ++r) {
        ShowEntry(r, 0, entries[static_cast<size_t>(r)], true);
        ShowEntry(r, 1, entries[static_cast<size_t>(rows + r)], true);
    }
    platform::ListSetRedraw(*m_listZero.Control(), true);
    // The edits show the limits of the last entry.
    if (rows > 0) {
        // The last entry is number 63 or 255. The rows themselves keep their own limits from the
        // file, which may differ from what the edits show.
        SetItemText(IDC_LIMIT_UP, entries.back().NoiseLineUP);
        SetItemText(IDC_LIMIT_DOWN, entries.back().NoiseLineDOWN);
    }
    OnFileOpened(entries);
    MarkNoiseLines(rows);
    LangMessageBox(kOpenSuccess);
}

// Cancelling the first choice leaves the list alone. From then on the old rows are gone, and
// cancelling the second choice or picking a file of another size empties the list.
void CZeroTableEditor::OnCompare() {
    OnOperationStart(Operation::Compare);
    SetItemText(IDC_REPORT, "");
    const std::string firstPath = distancetexts::ChooseTableFile(true);
    if (firstPath.empty()) return;

    m_listZero.RemoveAllColoredCells();
    // Set before the second file is chosen, so Tran and Save are also refused when the comparison
    // ends early with an empty list.
    m_bCompareView = true;
    const int rows = FileRows(firstPath);
    platform::ListSetRedraw(*m_listZero.Control(), false);
    m_listZero.DeleteAllItems();
    AppendLabelRows(0, rows, rows);
    const std::vector<ZeroRespondRecord> first = ReadFileEntries(firstPath, rows);
    for (int r = 0; r < rows; ++r) {
        ShowEntry(r, 0, first[static_cast<size_t>(r)], true);
        ShowEntry(r, 1, first[static_cast<size_t>(rows + r)], true);
    }
    platform::ListSetRedraw(*m_listZero.Control(), true);
    OnFirstFileShown(first);

    const std::string secondPath = distancetexts::ChooseTableFile(true);
    if (secondPath.empty()) {
        m_listZero.DeleteAllItems();
        return;
    }
    if (FileRows(secondPath) != rows) {
        LangMessageBox(kSizeMismatch);
        m_listZero.DeleteAllItems();
        return;
    }

    // Marks and the report are gathered and shown once.
    platform::ListSetRedraw(*m_listZero.Control(), false);
    // The second block begins at list row `rows`, directly below the first, with the same labels.
    AppendLabelRows(rows, rows, rows);
    const std::vector<ZeroRespondRecord> second = ReadFileEntries(secondPath, rows);
    for (int k = 0; k < rows; ++k) {
        ShowEntry(rows + k, 0, second[static_cast<size_t>(k)], true);
        ShowEntry(rows + k, 1, second[static_cast<size_t>(rows + k)], true);
    }
    const std::vector<Difference> differences = CompareEntries(first, second, rows);
    // d.row counts within the second block, hence the offset. In 64-entry files, entry 40 lies in
    // row 8 of the right half and is marked in list row 32 + 8 = 40.
    for (const Difference& d : differences)
        m_listZero.SetColoredCellDeferred(rows + d.row, d.column, kRed, kWhite);
    platform::ListSetRedraw(*m_listZero.Control(), true);
    m_listZero.RedrawNow();
    SetItemText(IDC_REPORT, DifferenceReport(differences, firstPath, secondPath));
    OnSecondFileShown(second);

    if (ItemText(IDC_REPORT).empty()) LangMessageBox(kSameFiles);
}

// The instrument's answer overrides the clicked radio; without one, the click decides. Clicking 64
// with 4 packets reported shows the 256 message, and FillRows(128) moves the radio back to 256.
// The list is rebuilt in each case, so its values are lost even if the size stays the same.
void CZeroTableEditor::ChooseSize(int ownRows) {
    int rows = ownRows;
    int packets = 0;
    if (ProbePackets(true, &packets) == Probe::Ok) rows = RowsOfPackets(packets);
    if (ownRows == kRowsOf64 && rows == kRowsOf256) LangMessageBox(kAs256Device);
    if (ownRows == kRowsOf256 && rows == kRowsOf64) LangMessageBox(kAs64Device);
    FillRows(rows);
}

void CZeroTableEditor::OnRadio64() {
    ChooseSize(kRowsOf64);
}

void CZeroTableEditor::OnRadio256() {
    ChooseSize(kRowsOf256);
}

// The two edits are checked as a pair, so a bad text in one also holds back the other. The text
// replaces the column's limits in both halves, for example columns 9 and 21 for the upper one,
// including limits that a file had set per entry.
void CZeroTableEditor::ApplyLimit(int editId, int column) {
    if (!CheckNoiseLimits(ItemText(IDC_LIMIT_DOWN), ItemText(IDC_LIMIT_UP), 0, kLimitMax)) return;
    const std::string text = ItemText(editId);
    const int rows = m_listZero.GetItemCount();
    platform::ListSetRedraw(*m_listZero.Control(), false);
    for (int r = 0; r < rows; ++r) {
        m_listZero.SetItemText(r, column, text);
        m_listZero.SetItemText(r, kRightHalf + column, text);
    }
    platform::ListSetRedraw(*m_listZero.Control(), true);
}

void CZeroTableEditor::OnKillFocusNoiseLimitUp() {
    ApplyLimit(IDC_LIMIT_UP, COL_UP);
}

void CZeroTableEditor::OnKillFocusNoiseLimitDown() {
    ApplyLimit(IDC_LIMIT_DOWN, COL_DOWN);
}

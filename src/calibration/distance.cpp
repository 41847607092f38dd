/*
 * Edits the instrument's distance coefficients and intercepts in a list with one row per range and
 * pulse width, the 1310 half on the left and the 1550 half on the right. Entries from the
 * instrument or a table file are matched to rows by their wavelength, range and pulse codes;
 * transfer and save turn the row names back into table positions. The layout, row count and
 * long-layout flag change together, before the list is rebuilt from them. Comparing two files
 * reuses the same list with other columns, and a flag then blocks transfer and save until a read
 * or an opened file rebuilds the editor.
 */
#include "calibration/distance.h"

#include <cstdint>

#include "appstate/langtext.h"
#include "appstate/modelunknown.h"
#include "appstate/verdanex.h"
#include "calibration/distancetexts.h"
#include "calibration/editorfamily.h"
#include "core/cellcheck.h"
#include "core/writefailure.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "platform/window/msgbox.h"

using distancetable::Layout;

namespace {

constexpr unsigned kListStyle = 0x121;  // grid lines, full-row select, flat scroll bars
// Size of the buffers for reading and for writing, whichever layout is in use, because the layout
// is only known once a table has been read.
constexpr size_t kReadBytes = COTDRCommand::DISTANCE_BLOCK_BYTES;
// Rows per wavelength in the compare view, so ReadCompareFile goes through 2 * 63 = 126 entry
// numbers.
constexpr int kCompareRows = 63;
constexpr controls::Colour kMarkText = controls::MakeColour(255, 0, 0);
constexpr controls::Colour kMarkBack = controls::MakeColour(255, 255, 255);

const platform::DialogTemplate kDistanceDialog{
    CDistance::IDD,
    "测距误差校准",
    {460, 274},
    {"Microsoft Sans Serif", 10},
    {
        {CDistance::IDC_LIST, platform::Ctl::ListCtrl, "", {12, 6, 440, 208}},
        {CDistance::IDC_VERDICT,
         platform::Ctl::Edit,
         "",
         {11, 220, 431, 21},
         platform::Style::ReadOnly | platform::Style::Multiline | platform::Style::Border},
        {CDistance::IDC_COMPARE, platform::Ctl::Button, "比较", {160, 251, 50, 12}},
        {CDistance::IDC_TRAN, platform::Ctl::Button, "传输", {218, 251, 50, 12}},
        {CDistance::IDC_READ, platform::Ctl::Button, "读取", {276, 251, 50, 12}},
        {CDistance::IDC_SAVE, platform::Ctl::Button, "保存", {333, 251, 50, 12}},
        {CDistance::IDC_OPEN, platform::Ctl::Button, "打开", {392, 251, 50, 12}},
    }};

const SLayoutEntry kLayout[] = {
    {1, 2, 100},   {2, 2, 100},   {1078, 3, 100}, {1078, 4, 70}, {2001, 2, 70},  {2005, 2, 70},
    {2006, 2, 70}, {2007, 2, 70}, {1114, 2, 70},  {1120, 1, 70}, {1120, 3, 100},
};

const LangTexts kWriteSuccess{"Write the success of the distance parameters",
                              "写测距误差校准系数成功", "Запись успеха параметров Расстояния"};
const LangTexts kWriteFailure{"Write the failure of the distance parameters",
                              "写测距误差校准系数失败", "Запись провал параметров Расстояния"};

const LangTexts kWaveHeading{"Wavelength", "波长", "Длина волны"};
const LangTexts kRangeHeading{"Range", "量程", "Диапазон"};
const LangTexts kPulseHeading{"Pulse Width", "脉宽", "Длительность импульса"};
const LangTexts kCoefHeading{"Distance", "测距误差系数", "Расстояние"};
const LangTexts kSeparator{"    ", "    ", "    "};

// The order is the column numbering that the cell code relies on: names in 0 to 2, coefficient in
// 3, intercept in 4, a blank column 5, then the same five from 6. ColumnHeading also indexes this
// array by column.
const std::array<LangTexts, CDistance::EDITOR_COLUMNS> kEditorHeadings{{
    kWaveHeading,
    kRangeHeading,
    kPulseHeading,
    kCoefHeading,
    {"Intercept1", "距离截距系数", "Перехват"},
    kSeparator,
    kWaveHeading,
    kRangeHeading,
    kPulseHeading,
    kCoefHeading,
    {"Intercept", "距离截距系数", "Перехват"},
}};

const LangTexts kIntercept1{"Intercept1", "截距1", "Перехват1"};
const LangTexts kIntercept2{"Intercept2", "截距2", "Перехват2"};
// One column more per half than the editor, since the intercepts of both files stand side by side.
// The right half therefore starts at 7, and the separators at 6 and 13 take the "X" of a differing
// row.
const std::array<LangTexts, CDistance::COMPARE_COLUMNS> kCompareHeadings{{
    kWaveHeading,
    kRangeHeading,
    kPulseHeading,
    kCoefHeading,
    kIntercept1,
    kIntercept2,
    kSeparator,
    kWaveHeading,
    kRangeHeading,
    kPulseHeading,
    kCoefHeading,
    kIntercept1,
    kIntercept2,
    kSeparator,
}};

// The array index becomes the column number. For a language without texts no column is inserted at
// all.
template <size_t N>
void InsertHeadings(platform::CListCtrl& list, const std::array<LangTexts, N>& headings) {
    if (!HasLangText(theApp.m_nLanguage)) return;
    for (size_t c = 0; c < N; ++c) list.InsertColumn(static_cast<int>(c), LangText(headings[c]));
}

// Deletes column 0 repeatedly, because the remaining columns move down by one after each deletion.
void DeleteAllColumns(platform::CListCtrl& list) {
    list.DeleteAllItems();
    while (list.GetColumnCount() > 0) list.DeleteColumn(0);
}

}  // namespace

CDistance::CDistance(platform::CWnd* pParent) : CVokDialog(kDistanceDialog, pParent) {
    OnClicked(IDC_TRAN, [this] { OnTransfer(); });
    OnClicked(IDC_OPEN, [this] { OnOpen(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    OnClicked(IDC_READ, [this] { OnRead(); });
    OnClicked(IDC_COMPARE, [this] { OnCompare(); });
}

CDistance::~CDistance() = default;

void CDistance::OnSysClose() {
    // The plain dialog's OK: the modeless window is hidden, not destroyed.
    CDialog::OnOK();
}

// Callers that must recognise an unknown name preset the three codes to -1 and test for a negative
// value afterwards.
void CDistance::NamesToCodes(const std::string& strWaveLength, const std::string& strRange,
                             const std::string& strPulseWidth, int* pWave, int* pRange, int* pPulse,
                             DistanceEntry* pOut) const {
    distancetable::NamesToCodes(strWaveLength, strRange, strPulseWidth, pWave, pRange, pPulse,
                                pOut);
}

void CDistance::PositionInRange(const std::string& strRange, const std::string& strPulseWidth,
                                int* pPos) const {
    distancetable::PositionInRange(m_bLongLayout, strRange, strPulseWidth, pPos);
}

// The first read serves to find the layout, because the rows cannot be built without it. When it
// succeeds, OnRead at the end reads again and fills the cells, so opening the dialog normally asks
// the instrument twice.
bool CDistance::OnInitDialog() {
    CVokDialog::OnInitDialog();
    m_listDistance.SubclassDlgItem(IDC_LIST, this);
    m_listDistance.SetExtendedStyle(kListStyle);
    SetLayoutTable(kLayout, static_cast<int>(std::size(kLayout)));
    ShowSizeGrip(1);

    std::vector<uint8_t> table(kReadBytes, 0);
    std::string payload;
    // The read at opening is in this editor's layout: an instrument whose
    // model is unknown may be of the other family, so nothing is asked.
    const bool refused = RefuseUnknownModel();
    // The read is not attempted after a refusal. The test on the next line therefore shows the
    // connection message just for a read that was tried and failed.
    const bool probed = !refused && theApp.m_Command.ReadDistance(&payload, table.data()) != 0;
    if (!probed && !refused) LangMessageBox(kConnectFailedText);
    // Without a table the short layout is assumed, which is the one FillDefaults has coefficients
    // for.
    m_layout = probed ? distancetable::DetectLayout(table) : Layout::Short22;
    if (probed) NoteInstrumentLayout(m_layout);
    m_nRowCount = distancetable::RowCount(m_layout);
    m_bLongLayout = distancetable::IsLong(m_layout);

    BuildEditorList();
    // The defaults shown when the read at opening could not be made are no
    // table of the instrument's: "Tran" sends them only once the user reads,
    // opens a file or changes a value.
    if (!probed) {
        // The defaults go in before the guard is told of the failure, because it is handed the
        // cell texts as they stand at that moment.
        FillDefaults();
        m_failedRead.ReadFailed(AllCells());
    }
    m_listDistance.FitColumnWidths();
    // The wavelength, range and pulse columns are not made editable: rows are found again by those
    // names, so a changed name would detach the row from its table position.
    for (int col : {COL_COEF_1310, COL_COEF_1550, COL_INTERCEPT_1310, COL_INTERCEPT_1550})
        m_listDistance.AddEditableCell(-1, col);
    if (probed) OnRead();
    return true;
}

void CDistance::InsertEditorColumns() {
    InsertHeadings(m_listDistance, kEditorHeadings);
}

// Both halves of a row carry the same range and pulse. The right half starts at column 6 in the
// editor and at 7 in the compare view, hence the parameter.
void CDistance::InsertLayoutRows(const std::vector<distancetable::RowNames>& rows,
                                 int rightWaveColumn) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = m_listDistance.InsertItem(static_cast<int>(r), distancetable::kWave1310);
        m_listDistance.SetItemText(row, rightWaveColumn, distancetable::kWave1550);
        m_listDistance.SetItemText(row, 1, rows[r].range);
        m_listDistance.SetItemText(row, rightWaveColumn + 1, rows[r].range);
        m_listDistance.SetItemText(row, 2, rows[r].pulse);
        m_listDistance.SetItemText(row, rightWaveColumn + 2, rows[r].pulse);
    }
}

// Builds from m_layout, so a caller that changes the layout must store it first. The columns are
// replaced too, since the compare view has 14 and the editor 11. The kept coefficient bytes are
// indexed by row and would belong to the wrong rows afterwards, so they are dropped.
void CDistance::BuildEditorList() {
    DeleteAllColumns(m_listDistance);
    InsertEditorColumns();
    InsertLayoutRows(distancetable::LayoutRows(m_layout), COL_WAVE_1550);
    m_bCompareView = false;
    m_readCoefficients.clear();
}

// Defaults are assigned by row index, so their order has to be that of the short layout's rows.
// The smaller of the two counts bounds the loop.
void CDistance::FillDefaults() {
    const auto& defaults = distancetable::DefaultShortCoefficients();
    const int rows =
        std::min<int>(m_listDistance.GetItemCount(), static_cast<int>(defaults.size()));
    for (int r = 0; r < rows; ++r) {
        m_listDistance.SetItemText(r, COL_INTERCEPT_1310, distancetable::kDefaultIntercept);
        m_listDistance.SetItemText(r, COL_INTERCEPT_1550, distancetable::kDefaultIntercept);
        m_listDistance.SetItemText(r, COL_COEF_1310, defaults[static_cast<size_t>(r)].at1310);
        m_listDistance.SetItemText(r, COL_COEF_1550, defaults[static_cast<size_t>(r)].at1550);
    }
}

// The caller has already stored the new layout when it passes true. OnOpen passes false because it
// keeps the current layout, so there just a compare view causes a rebuild.
void CDistance::PrepareListForFill(bool layoutChanged) {
    m_listDistance.RemoveAllColoredCells();
    // Rows that do not belong to the table's layout are rebuilt, so that
    // every row is written back at a position of the layout it shows.
    if (m_bCompareView || layoutChanged) BuildEditorList();
}

// Gives two entries per row, 1310 before 1550, with the codes filled in and no values. For 22 rows
// that is 44 entries, the same 2 * m_nRowCount that OnOpen asks the file for.
std::vector<DistanceEntry> CDistance::LayoutEntries() const {
    std::vector<DistanceEntry> entries;
    for (const distancetable::RowNames& row : distancetable::LayoutRows(m_layout)) {
        for (const char* wave : {distancetable::kWave1310, distancetable::kWave1550}) {
            DistanceEntry codes;
            int w = -1, g = -1, u = -1;
            NamesToCodes(wave, row.range, row.pulse, &w, &g, &u, &codes);
            entries.push_back(std::move(codes));
        }
    }
    return entries;
}

// Computes the match key of one half of the list, where firstColumn is its wavelength column and
// range and pulse follow. The result is indexed by row and holds while the name columns stay
// unchanged, so callers compute it once before their loop.
std::vector<CDistance::HalfCodes> CDistance::CodesOfRows(int firstColumn) const {
    std::vector<HalfCodes> rows(static_cast<size_t>(m_listDistance.GetItemCount()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        DistanceEntry codes;
        HalfCodes& half = rows[r];
        NamesToCodes(m_listDistance.GetItemText(row, firstColumn),
                     m_listDistance.GetItemText(row, firstColumn + 1),
                     m_listDistance.GetItemText(row, firstColumn + 2), &half.w, &half.g, &half.u,
                     &codes);
        // The key joins the three code texts, for example "0", "3" and "2" to "032". If a name is
        // unknown the key stays empty, and MatchRow passes over empty keys; a row with a key thus
        // has three codes usable as indexes.
        if (half.w >= 0 && half.g >= 0 && half.u >= 0)
            half.codes = codes.WaveLength + codes.Range + codes.PulseWidth;
    }
    return rows;
}

// Returns the first row whose key equals the entry's codes, or -1 if there is none, in which case
// the callers skip the entry.
int CDistance::MatchRow(const std::vector<HalfCodes>& rows, const DistanceEntry& entry) {
    const std::string codes = entry.WaveLength + entry.Range + entry.PulseWidth;
    for (size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].codes.empty() && rows[r].codes == codes) return static_cast<int>(r);
    return -1;
}

// Reads and checks the whole table before touching the list, so a failed read leaves cells, layout
// and kept bytes as they were. After that the order matters: store the layout, rebuild the rows if
// needed, empty the value cells, then place the entries.
void CDistance::OnRead() {
    if (RefuseOtherInstrument(EditorFamily::Plain)) return;
    std::vector<uint8_t> table(kReadBytes, 0);
    std::string payload;
    const bool read = theApp.m_Command.ReadDistance(&payload, table.data()) != 0;
    // A table whose coefficients cannot be shown still tells its layout.
    if (read) NoteInstrumentLayout(distancetable::DetectLayout(table));
    // A read that fails says so, as the one at opening does; the cells stay
    // as they were, and Tran refuses them until the user reads again, opens
    // a file or changes a value.
    if (!read || !CoefficientsFit(table)) {
        m_failedRead.ReadFailed(AllCells());
        LangMessageBox(kConnectFailedText);
        return;
    }
    m_failedRead.ReadSucceeded();

    const Layout layout = distancetable::DetectLayout(table);
    const bool layoutChanged = layout != m_layout;
    // These three are set before PrepareListForFill, because the rebuild takes its rows from
    // m_layout.
    m_layout = layout;
    m_nRowCount = distancetable::RowCount(layout);
    m_bLongLayout = distancetable::IsLong(layout);
    PrepareListForFill(layoutChanged);
    // A cell no entry of this read names holds no value of the instrument's:
    // it is left empty (which "Tran" names and refuses), not with an
    // earlier read's value that "Tran" would send as the instrument's.
    for (int r = 0; r < m_listDistance.GetItemCount(); ++r)
        for (const int col :
             {int{COL_COEF_1310}, COL_COEF_1310 + 1, int{COL_COEF_1550}, COL_COEF_1550 + 1})
            m_listDistance.SetItemText(r, col, "");
    // Like the cells, no coefficient is kept from an earlier read.
    m_readCoefficients.assign(static_cast<size_t>(m_listDistance.GetItemCount()), {});

    // Taken after the possible rebuild, since the keys must describe the rows now in the list. The
    // loop below changes value cells alone, so they stay correct throughout.
    const std::vector<HalfCodes> left = CodesOfRows(COL_WAVE_1310);
    const std::vector<HalfCodes> right = CodesOfRows(COL_WAVE_1550);
    // The table holds two entries per row. An entry's row comes from its own codes and not from
    // its index e, so the order within the table does not matter here.
    for (int e = 0; e < 2 * m_nRowCount; ++e) {
        const uint8_t* bytes = table.data() + distancetable::kEntryBytes * static_cast<size_t>(e);
        const DistanceEntry entry = distancetable::DecodeEntry(bytes);
        int row = -1, coefCol = 0;
        size_t half = 0;
        if (entry.WaveLength == "0") {
            row = MatchRow(left, entry);
            coefCol = COL_COEF_1310;
        } else if (entry.WaveLength == "1") {
            row = MatchRow(right, entry);
            coefCol = COL_COEF_1550;
            half = 1;
        }
        if (row < 0) continue;
        m_listDistance.SetItemText(row, coefCol, entry.DistanceAdjust);
        m_listDistance.SetItemText(row, coefCol + 1, entry.NoiseDataSum);
        // Keeps the coefficient's raw bytes together with the text shown for it, so that
        // ReadBytesFor can later tell whether the cell was edited. Index 0 is the 1310 half and 1
        // the 1550 half.
        m_readCoefficients[static_cast<size_t>(row)][half] =
            ReadCoefficient{distancetable::EntryCoefficient(bytes), entry.DistanceAdjust};
    }
    LangMessageBox(distancetexts::kReadSuccess);
}

// Returns the bytes read for this cell if it still shows the text they were read with, so an
// untouched coefficient goes back exactly as the instrument sent it. An edited cell, a row out of
// range or a half without a read value gives nullptr. The pointer refers into m_readCoefficients
// and must not be kept past a change of it.
const distancetable::CoefficientBytes* CDistance::ReadBytesFor(int r, int half,
                                                               const std::string& shown) const {
    if (r < 0 || static_cast<size_t>(r) >= m_readCoefficients.size()) return nullptr;
    const std::optional<ReadCoefficient>& read =
        m_readCoefficients[static_cast<size_t>(r)][static_cast<size_t>(half)];
    return read && read->text == shown ? &read->bytes : nullptr;
}

// The entry count comes from the table's own layout and not from m_nRowCount, because OnRead calls
// this before it takes over the new layout.
bool CDistance::CoefficientsFit(const std::vector<uint8_t>& table) {
    // A coefficient its cell cannot hold would be shown, and written back,
    // as another value than the instrument's; the intercept's byte always
    // fits its cell.
    const int entries = 2 * distancetable::RowCount(distancetable::DetectLayout(table));
    for (int e = 0; e < entries; ++e) {
        const DistanceEntry entry =
            distancetable::DecodeEntry(table.data() + distancetable::kEntryBytes * e);
        if (!distancetable::IsCoefficientText(entry.DistanceAdjust)) return false;
    }
    return true;
}

// Lists the texts row by row, names included. The guard gets this list when a read fails and again
// before a transfer, so both calls must produce the same order.
std::vector<std::string> CDistance::AllCells() const {
    std::vector<std::string> cells;
    for (int r = 0; r < m_listDistance.GetItemCount(); ++r)
        for (int col = 0; col < m_listDistance.GetColumnCount(); ++col)
            cells.push_back(m_listDistance.GetItemText(r, col));
    return cells;
}

std::string CDistance::ColumnHeading(int col) const {
    return LangText(kEditorHeadings[static_cast<size_t>(col)]);
}

// Stops at the first cell that does not pass and reports just that one, with a row number counted
// from 1 and the row's three names.
bool CDistance::CheckCellsForSend() {
    const int rows = m_listDistance.GetItemCount();
    for (int r = 0; r < rows; ++r) {
        for (int coefCol : {COL_COEF_1310, COL_COEF_1550}) {
            const bool coefOk =
                distancetable::IsCoefficientText(m_listDistance.GetItemText(r, coefCol));
            const bool interceptOk =
                distancetable::IsInterceptText(m_listDistance.GetItemText(r, coefCol + 1));
            if (coefOk && interceptOk) continue;
            // If both cells of a half are bad, the coefficient is the one named. The wavelength
            // column lies three to the left of the coefficient: 3 gives 0, and 9 gives 6.
            const int col = coefOk ? coefCol + 1 : coefCol;
            const int waveCol = coefCol - 3;
            distancetexts::ShowCellRefused(r + 1,
                                           m_listDistance.GetItemText(r, waveCol) + " " +
                                               m_listDistance.GetItemText(r, waveCol + 1) + " " +
                                               m_listDistance.GetItemText(r, waveCol + 2),
                                           ColumnHeading(col));
            return false;
        }
    }
    return true;
}

// Turns a list row back into a table position and its two entries, and also records them in
// m_DistanceTable. On false the row has no place in the current layout; callers skip it and must
// not use the place.
bool CDistance::TakeRow(int r, distancetable::RowPlace* pPlace) {
    auto cell = [this, r](int col) { return m_listDistance.GetItemText(r, col); };
    distancetable::RowPlace& place = *pPlace;
    // A position comes only from names that the code table knows, and only
    // one of the current layout.
    if (!distancetable::PlaceOfRow(m_bLongLayout, {cell(0), cell(1), cell(2)},
                                   {cell(6), cell(7), cell(8)}, &place) ||
        place.position >= m_nRowCount)
        return false;
    place.left.DistanceAdjust = cell(COL_COEF_1310);
    place.left.NoiseDataSum = cell(COL_INTERCEPT_1310);
    place.right.DistanceAdjust = cell(COL_COEF_1550);
    place.right.NoiseDataSum = cell(COL_INTERCEPT_1550);
    int w = 0, g = 0, u = 0;
    // Fetches the range and pulse codes as table indexes. The left names are enough for both
    // halves, since a row has the same range and pulse on either side.
    NamesToCodes(cell(0), cell(1), cell(2), &w, &g, &u, &place.left);
    m_DistanceTable[0][static_cast<size_t>(g)][static_cast<size_t>(u)] = place.left;
    m_DistanceTable[1][static_cast<size_t>(g)][static_cast<size_t>(u)] = place.right;
    return true;
}

// The checks that need just the list come before ConnectedLayout, which may have to read from the
// instrument. Nothing is written unless the instrument's layout equals the one shown.
void CDistance::OnTransfer() {
    if (RefuseOtherInstrument(EditorFamily::Plain)) return;
    if (m_bCompareView || m_listDistance.GetItemCount() == 0) {
        LangMessageBox(distancetexts::kNoData);
        return;
    }
    if (m_failedRead.Refuses(AllCells())) return;
    if (!CheckCellsForSend()) return;
    // The defaults, a file, or a read from an instrument connected earlier
    // may be of another layout than the instrument's.
    Layout instrument = m_layout;
    // On false the failure has already been reported, so the transfer ends without another
    // message.
    if (!ConnectedLayout(&instrument)) return;
    if (instrument != m_layout) {
        distancetexts::ShowLayoutRefused(m_nRowCount, distancetable::RowCount(instrument));
        return;
    }

    const int n = m_nRowCount;
    std::vector<uint8_t> buffer(kReadBytes, 0);
    const int rows = std::min(m_listDistance.GetItemCount(), n);
    for (int r = 0; r < rows; ++r) {
        distancetable::RowPlace place;
        if (!TakeRow(r, &place)) continue;
        // The 1310 entries fill the first n places and the 1550 entries the next n. With n = 22, a
        // row at position 3 goes to entries 3 and 25, each at kEntryBytes times its number.
        const size_t p = static_cast<size_t>(place.position);
        distancetable::EncodeEntry(place.left, ReadBytesFor(r, 0, place.left.DistanceAdjust),
                                   buffer.data() + distancetable::kEntryBytes * p);
        distancetable::EncodeEntry(
            place.right, ReadBytesFor(r, 1, place.right.DistanceAdjust),
            buffer.data() + distancetable::kEntryBytes * (static_cast<size_t>(n) + p));
    }
    if (theApp.m_Command.WriteDistance(nullptr, buffer, n))
        LangMessageBox(kWriteSuccess);
    else
        LangMessageBox(kWriteFailure);
}

// Stores the layout with the number of the connection it was read on, so that it stops counting as
// known once the connection changes.
void CDistance::NoteInstrumentLayout(Layout layout) {
    m_instrumentLayout = layout;
    m_instrumentConnection = theApp.m_Socket.ConnectionNumber();
}

// Uses the noted layout if it belongs to the present connection, and otherwise reads the table
// once to find out. A failed read gives the write-failure message, as the transfer cannot go on,
// and leaves *pLayout unchanged. By the time the layout is copied out it has been set on either
// path.
bool CDistance::ConnectedLayout(Layout* pLayout) {
    if (!m_instrumentLayout || m_instrumentConnection != theApp.m_Socket.ConnectionNumber()) {
        std::vector<uint8_t> table(kReadBytes, 0);
        std::string payload;
        if (!theApp.m_Command.ReadDistance(&payload, table.data())) {
            LangMessageBox(kWriteFailure);
            return false;
        }
        NoteInstrumentLayout(distancetable::DetectLayout(table));
    }
    *pLayout = *m_instrumentLayout;
    return true;
}

// Numbers the entries in the file as in the transfer buffer: the 1310 half at the row's position,
// the 1550 half n later. A compare view is refused because its columns are not the editor's.
void CDistance::OnSave() {
    if (m_bCompareView) {
        LangMessageBox(distancetexts::kNoData);
        return;
    }
    const std::string path = distancetexts::ChooseTableFile(false);
    if (path.empty()) return;

    const int n = m_nRowCount;
    const std::string file = m_RecordData.TableFile(path);
    platform::ProfileBatch batch(file);
    bool held = true;
    const int rows = m_listDistance.GetItemCount();
    for (int r = 0; r < rows; ++r) {
        distancetable::RowPlace place;
        if (!TakeRow(r, &place)) continue;
        // The write stands left of the && so that it runs even after an earlier one failed; held
        // just remembers whether one did.
        held = m_RecordData.WriteDistance(place.left, place.position, path) && held;
        held = m_RecordData.WriteDistance(place.right, n + place.position, path) && held;
    }
    // Commit comes first in the condition, so it is carried out even when an entry could not be
    // written.
    if (!batch.Commit() || !held) {
        ReportWriteFailure(file);
        return;
    }
    LangMessageBox(distancetexts::kSaveSuccess);
}

// The file is checked for the entries of the layout shown before anything changes, so a refused
// file leaves the list, the guard and the kept bytes alone.
void CDistance::OnOpen() {
    const std::string path = distancetexts::ChooseTableFile(true);
    if (path.empty()) return;
    // A file that lacks an entry of the rows shown (the other layout's
    // table, a part of one, another file) would leave those cells as they
    // were and say "success"; it is refused and the list stays as it is.
    if (!distancetexts::HoldsEveryEntry(m_RecordData.TableFile(path), 2 * m_nRowCount,
                                        LayoutEntries())) {
        cellcheck::ReportNotATable(path);
        return;
    }
    PrepareListForFill(false);
    m_failedRead.FileOpened();
    // The file's coefficients go out as their texts say.
    m_readCoefficients.clear();

    platform::ProfileBatch batch(m_RecordData.TableFile(path));
    const std::vector<HalfCodes> left = CodesOfRows(COL_WAVE_1310);
    const std::vector<HalfCodes> right = CodesOfRows(COL_WAVE_1550);
    // As in OnRead, the codes inside an entry pick its row; the number i just selects the entry in
    // the file.
    for (int i = 0; i < 2 * m_nRowCount; ++i) {
        DistanceEntry entry;
        m_RecordData.ReadDistance(&entry, i, path);
        int row = -1, coefCol = 0;
        if (entry.WaveLength == "0") {
            row = MatchRow(left, entry);
            coefCol = COL_COEF_1310;
        } else if (entry.WaveLength == "1") {
            row = MatchRow(right, entry);
            coefCol = COL_COEF_1550;
        }
        if (row < 0) continue;
        m_listDistance.SetItemText(row, coefCol, entry.DistanceAdjust);
        m_listDistance.SetItemText(row, coefCol + 1, entry.NoiseDataSum);
    }
    LangMessageBox(distancetexts::kOpenSuccess);
}

// The first file fills the coefficient and its intercept, for the left half columns 3 and 4. The
// second file adds just its intercept, in column 5, so the coefficients on view are the first
// file's. Whole entries go into the table for MarkDifferences.
void CDistance::ReadCompareFile(const std::string& path, bool first, CompareTable* pTable) {
    platform::ProfileBatch batch(m_RecordData.TableFile(path));
    const std::vector<HalfCodes> left = CodesOfRows(0);
    const std::vector<HalfCodes> right = CodesOfRows(7);
    for (int i = 0; i < 2 * kCompareRows; ++i) {
        DistanceEntry entry;
        m_RecordData.ReadDistance(&entry, i, path);
        int row = -1, firstCol = 0;
        const std::vector<HalfCodes>* half = nullptr;
        if (entry.WaveLength == "0") {
            half = &left;
            firstCol = 3;
        } else if (entry.WaveLength == "1") {
            half = &right;
            firstCol = 10;
        }
        if (!half) continue;
        row = MatchRow(*half, entry);
        if (row < 0) continue;
        // A matched row has a non-empty key, which CodesOfRows gives only when all three codes are
        // zero or more, so they can index the table below.
        const HalfCodes& codes = (*half)[static_cast<size_t>(row)];
        if (first) {
            m_listDistance.SetItemText(row, firstCol, entry.DistanceAdjust);
            m_listDistance.SetItemText(row, firstCol + 1, entry.NoiseDataSum);
        } else {
            m_listDistance.SetItemText(row, firstCol + 2, entry.NoiseDataSum);
        }
        (*pTable)[static_cast<size_t>(codes.w)][static_cast<size_t>(codes.g)]
                 [static_cast<size_t>(codes.u)] = entry;
    }
}

// Compares the intercept texts of both files for each half row and returns whether one differed. A
// slot that neither file filled is equal on both sides and gets no mark.
bool CDistance::MarkDifferences(const CompareTable& first, const CompareTable& second) {
    bool differ = false;
    const std::vector<HalfCodes> left = CodesOfRows(0);
    const std::vector<HalfCodes> right = CodesOfRows(7);
    for (size_t k = 0; k < left.size(); ++k) {
        const int row = static_cast<int>(k);
        // The pair holds the first file's intercept column. For the left half, columns 4, 5 and 6
        // are coloured and the "X" goes into 6; for the right half they are 11, 12 and 13.
        for (const auto& [half, firstCol] : {std::pair{&left, 4}, std::pair{&right, 11}}) {
            const HalfCodes& c = (*half)[k];
            if (c.codes.empty()) continue;
            const size_t w = static_cast<size_t>(c.w), g = static_cast<size_t>(c.g),
                         u = static_cast<size_t>(c.u);
            if (first[w][g][u].NoiseDataSum == second[w][g][u].NoiseDataSum) continue;
            for (int col = firstCol; col < firstCol + 3; ++col) {
                m_listDistance.SetColoredCell(row, col, kMarkText, kMarkBack);
                platform::Sleep(distancetexts::kMarkPauseMs);
            }
            m_listDistance.SetItemText(row, firstCol + 2, "X");
            differ = true;
        }
    }
    return differ;
}

// The first file is chosen before the list is rebuilt, so cancelling there keeps the editor and
// its values. m_layout is not changed by the compare view, which lets a later read or opened file
// bring the editor back.
void CDistance::OnCompare() {
    const std::string firstPath = distancetexts::ChooseTableFile(true);
    if (firstPath.empty()) return;

    m_listDistance.RemoveAllColoredCells();
    DeleteAllColumns(m_listDistance);
    InsertHeadings(m_listDistance, kCompareHeadings);
    m_bCompareView = true;
    InsertLayoutRows(distancetable::LayoutRows(Layout::Long63), 7);
    m_listDistance.FitColumnWidths();

    // Value-initialised, so slots that a file does not fill compare as equal empty entries.
    CompareTable first{}, second{};
    ReadCompareFile(firstPath, true, &first);

    const std::string secondPath = distancetexts::ChooseTableFile(true);
    if (secondPath.empty()) {
        // Cancelling the second choice empties the rows but leaves the compare view on, so
        // transfer and save still answer that there is no data.
        m_listDistance.DeleteAllItems();
        return;
    }
    ReadCompareFile(secondPath, false, &second);

    // The list stays hidden while the marks are set one cell at a time with a pause after each,
    // and reappears with the finished result.
    m_listDistance.Control()->ShowWindow(platform::SW_HIDE);
    const bool differ = MarkDifferences(first, second);
    m_listDistance.Control()->ShowWindow(platform::SW_SHOW);

    const std::string verdict =
        LangText(differ ? distancetexts::kDifferentFiles : distancetexts::kSameFiles);
    platform::MessageBox(verdict);
    SetItemText(IDC_VERDICT, verdict);
}

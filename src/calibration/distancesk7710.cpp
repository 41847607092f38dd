/*
 * Runs the modeless window that edits the 240 intercepts of the SK7710 distance table in a list of
 * 120 rows, 1310 nm in the left half and 1550 nm in the right. Read, Open and Compare place an
 * entry by the codes it carries, not by its order; Tran and Save turn a row's names back into an
 * entry index. Coefficients stay out of the list: a read keeps their bytes aside with its
 * connection number, and Tran returns them on that connection. A comparison view blocks Tran and
 * Save until a successful Read or Open rebuilds the grid.
 */
#include "calibration/distancesk7710.h"

#include <cstdint>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "calibration/distancetable.h"
#include "calibration/distancetexts.h"
#include "calibration/editorfamily.h"
#include "core/cellcheck.h"
#include "core/writefailure.h"
#include "platform/core/profile.h"
#include "platform/core/timing.h"
#include "platform/window/msgbox.h"

namespace dp = distancepackets;

namespace {

constexpr unsigned kListStyle = 0x121;  // grid lines, full-row select, flat scroll bars
constexpr controls::Colour kMarkText = controls::MakeColour(255, 0, 0);
constexpr controls::Colour kMarkBack = controls::MakeColour(255, 255, 255);
// Whatever count the instrument reported, a write sends four packets.
constexpr const char* kWritePackSum = "04";
constexpr const char* kSavedCoefficient = "1.0000";
// This text only reaches m_DistanceTable. EncodeEntry takes the coefficient from the kept bytes,
// or writes 1.0, and does not look at DistanceAdjust.
constexpr const char* kSentCoefficient = "1.00";

const platform::DialogTemplate kDistanceSK7710Dialog{
    CDistanceSK7710::IDD,
    "测距误差校准",
    {460, 274},
    {"Microsoft Sans Serif", 10},
    {
        {CDistanceSK7710::IDC_LIST, platform::Ctl::ListCtrl, "", {12, 6, 440, 208}},
        {CDistanceSK7710::IDC_VERDICT,
         platform::Ctl::Edit,
         "",
         {11, 220, 431, 21},
         platform::Style::ReadOnly | platform::Style::Multiline | platform::Style::Border},
        {CDistanceSK7710::IDC_COMPARE, platform::Ctl::Button, "比较", {160, 251, 50, 12}},
        {CDistanceSK7710::IDC_TRAN, platform::Ctl::Button, "传输", {218, 251, 50, 12}},
        {CDistanceSK7710::IDC_READ, platform::Ctl::Button, "读取", {276, 251, 50, 12}},
        {CDistanceSK7710::IDC_SAVE, platform::Ctl::Button, "保存", {333, 251, 50, 12}},
        {CDistanceSK7710::IDC_OPEN, platform::Ctl::Button, "打开", {392, 251, 50, 12}},
    }};

const SLayoutEntry kLayout[] = {
    {1, 2, 100},   {2, 2, 100},   {1078, 3, 100}, {1078, 4, 70}, {2001, 2, 70},  {2005, 2, 70},
    {2006, 2, 70}, {2007, 2, 70}, {1114, 2, 70},  {1120, 1, 70}, {1120, 3, 100},
};

// Messages without a Russian text show nothing in Russian.
const LangTexts kPackSumReadFailure{"Read the failure of the distance package num",
                                    "读距离修正系数包总数失败", ""};
const LangTexts kPacketReadFailure{"Read the failure of the distance data", "读测距系数失败",
                                   "Чтение провал параметров Расстояния"};
const LangTexts kPackSumWriteFailure{"Write the failure of the distance package num",
                                     "写距离修正系数包总数失败", ""};
const LangTexts kPacketWriteFailure{"Write the failure of the distance data", "写测距系数失败",
                                    "Запись провал параметров Расстояния"};
const LangTexts kWriteSuccess{"Write the success of the distance data", "写测距系数成功",
                              "Запись успеха параметров Расстояния"};

void ShowMessage(const LangTexts& texts) {
    const std::string text = LangText(texts);
    if (!text.empty()) platform::MessageBox(text);
}

// Column headings of one half; the other languages take the English ones.
struct HalfHeadings {
    std::array<const char*, 6> en, zh, ru;
};
const HalfHeadings kGridHeadings{
    {"Wavelength", "Range", "Pulse Width", "Intercept1", "Intercept2", "    "},
    {"波长", "量程", "脉宽", "距离截距系数1", "距离截距系数2", "    "},
    {"Длина волны", "Диапазон", "Длительность импульса", "Перехват1", "Перехват2", "    "}};
const HalfHeadings kCompareHeadings{
    kGridHeadings.en, {"波长", "量程", "脉宽", "截距1", "截距2", "    "}, kGridHeadings.ru};

std::string Heading(const HalfHeadings& headings, int col) {
    const auto& byLang = theApp.m_nLanguage == 1   ? headings.zh
                         : theApp.m_nLanguage == 2 ? headings.ru
                                                   : headings.en;
    return byLang[static_cast<size_t>(col % 6)];
}

}  // namespace

CDistanceSK7710::CDistanceSK7710(platform::CWnd* pParent)
    : CVokDialog(kDistanceSK7710Dialog, pParent) {
    OnClicked(IDC_TRAN, [this] { OnTransfer(); });
    OnClicked(IDC_OPEN, [this] { OnOpen(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    OnClicked(IDC_READ, [this] { OnRead(); });
    OnClicked(IDC_COMPARE, [this] { OnCompare(); });
}

CDistanceSK7710::~CDistanceSK7710() = default;

void CDistanceSK7710::OnSysClose() {
    // The plain dialog's OK: the modeless window is hidden, not destroyed.
    CDialog::OnOK();
}

void CDistanceSK7710::NamesToCodes(const std::string& strWaveLength, const std::string& strRange,
                                   const std::string& strPulseWidth, int* pWave, int* pRange,
                                   int* pPulse, DistanceEntry* pOut) const {
    dp::NamesToCodes(strWaveLength, strRange, strPulseWidth, pWave, pRange, pPulse, pOut);
}

void CDistanceSK7710::PositionInRange(const std::string& strRange, const std::string& strPulseWidth,
                                      int* pPos) const {
    dp::PositionInRange(strRange, strPulseWidth, pPos);
}

// The list is attached and the grid built before OnRead, because a read finds the rows for its
// entries from the name cells. Only the intercept columns are registered for editing, so those
// names stay as BuildGrid wrote them.
bool CDistanceSK7710::OnInitDialog() {
    CVokDialog::OnInitDialog();
    m_listDistance.SubclassDlgItem(IDC_LIST, this);
    m_listDistance.SetExtendedStyle(kListStyle);
    SetLayoutTable(kLayout, static_cast<int>(std::size(kLayout)));
    ShowSizeGrip(1);
    BuildGrid(false);
    m_listDistance.FitColumnWidths();
    m_listDistance.AddEditableCell(-1, COL_INTERCEPT_1310);
    m_listDistance.AddEditableCell(-1, COL_INTERCEPT_1550);
    OnRead();
    // A failed read at opening leaves only empty cells, which "Tran" names
    // and refuses on its own.
    m_failedRead.Clear();
    return true;
}

// Row r stands for range position r / 12 and pulse position r mod 12: row 67 is range 5, "10 km",
// and pulse 7, "1us". The value cells start out empty. The kept coefficients are not touched, so
// they outlast a comparison.
void CDistanceSK7710::BuildGrid(bool compareHeadings) {
    m_listDistance.DeleteAllItems();
    while (m_listDistance.GetColumnCount() > 0) m_listDistance.DeleteColumn(0);
    const HalfHeadings& headings = compareHeadings ? kCompareHeadings : kGridHeadings;
    for (int c = 0; c < COLUMNS; ++c) m_listDistance.InsertColumn(c, Heading(headings, c));
    m_nRowCount = dp::kGridRows;
    for (int r = 0; r < dp::kGridRows; ++r) {
        const int row = m_listDistance.InsertItem(r, dp::WaveName(0));
        m_listDistance.SetItemText(row, 6, dp::WaveName(1));
        const std::string range = dp::RangeName(r / dp::kPulses);
        const std::string pulse = dp::PulseName(r % dp::kPulses);
        m_listDistance.SetItemText(row, 1, range);
        m_listDistance.SetItemText(row, 7, range);
        m_listDistance.SetItemText(row, 2, pulse);
        m_listDistance.SetItemText(row, 8, pulse);
    }
    m_bCompareView = compareHeadings;
}

// Outside a comparison view the rows stay and so do their old values: the caller must overwrite or
// empty every value cell. ReadGrid empties them first, and OnOpen goes on only with a file that
// holds every entry.
void CDistanceSK7710::PrepareListForFill() {
    m_listDistance.RemoveAllColoredCells();
    if (m_bCompareView) BuildGrid(false);
    m_nRowCount = dp::kGridRows;
}

// Gives each row's code text and positions for the half whose names start at firstColumn. A row
// with an unknown name keeps an empty code text, which MatchRow and MarkDifferences pass over, so
// its positions, some still -1, are not used as indices.
std::vector<CDistanceSK7710::HalfCodes> CDistanceSK7710::CodesOfRows(int firstColumn) const {
    std::vector<HalfCodes> rows(static_cast<size_t>(m_listDistance.GetItemCount()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        DistanceEntry codes;
        HalfCodes& half = rows[r];
        NamesToCodes(m_listDistance.GetItemText(row, firstColumn),
                     m_listDistance.GetItemText(row, firstColumn + 1),
                     m_listDistance.GetItemText(row, firstColumn + 2), &half.w, &half.l, &half.m,
                     &codes);
        if (half.w >= 0 && half.l >= 0 && half.m >= 0)
            half.codes = codes.WaveLength + "|" + codes.Range + "|" + codes.PulseWidth;
    }
    return rows;
}

// Lists the codes a complete table file must hold, taken from the vocabulary and not from the
// list, so the view showing does not matter. The order is row by row, 1310 nm before 1550 nm: row
// 67 gives elements 134 and 135, while EntryIndex gives 67 and 187.
std::vector<DistanceEntry> CDistanceSK7710::GridEntries() const {
    std::vector<DistanceEntry> entries;
    for (int r = 0; r < dp::kGridRows; ++r) {
        for (int wave = 0; wave < 2; ++wave) {
            DistanceEntry codes;
            int w = -1, l = -1, m = -1;
            NamesToCodes(dp::WaveName(wave), dp::RangeName(r / dp::kPulses),
                         dp::PulseName(r % dp::kPulses), &w, &l, &m, &codes);
            entries.push_back(std::move(codes));
        }
    }
    return entries;
}

// Compares the three codes as one exact text: 1550 nm, 10 km and 1us make "1|09|0A". The first
// matching row wins, and -1 means the entry has no row.
int CDistanceSK7710::MatchRow(const std::vector<HalfCodes>& rows, const DistanceEntry& entry) {
    const std::string codes = entry.WaveLength + "|" + entry.Range + "|" + entry.PulseWidth;
    for (size_t r = 0; r < rows.size(); ++r)
        if (!rows[r].codes.empty() && rows[r].codes == codes) return static_cast<int>(r);
    return -1;
}

// Picks the half by the entry's wavelength code and writes the text there, six columns further
// right for 1550 nm. Another wavelength code, or codes without a row, writes nothing and returns
// -1, which callers must test before using the row as an index.
int CDistanceSK7710::PlaceEntry(const DistanceEntry& entry, const std::vector<HalfCodes>& left,
                                const std::vector<HalfCodes>& right, int leftColumn,
                                const std::string& text) {
    int row = -1, col = leftColumn;
    if (entry.WaveLength == "0") {
        row = MatchRow(left, entry);
    } else if (entry.WaveLength == "1") {
        row = MatchRow(right, entry);
        col += 6;
    }
    if (row >= 0) m_listDistance.SetItemText(row, col, text);
    return row;
}

void CDistanceSK7710::OnRead() {
    if (RefuseOtherInstrument(EditorFamily::SK7710)) return;
    if (!ReadGrid()) {
        // ReadGrid has already shown why it failed. The guard gets the cells as they stand now,
        // and OnTransfer later shows it the cells again.
        m_failedRead.ReadFailed(AllCells());
        return;
    }
    m_failedRead.ReadSucceeded();
    LangMessageBox(distancetexts::kReadSuccess);
}

bool CDistanceSK7710::ReadGrid() {
    std::string packSum;
    if (!theApp.m_Command.ReadDistancePacksum(&packSum)) {
        ShowMessage(kPackSumReadFailure);
        return false;
    }
    // The table is four packets: fewer would leave entries unread, whose
    // cells would keep an earlier read's values and go back as the
    // instrument's. Any other count fails before a packet is asked for.
    if (theApp.m_Util.HexToInt(packSum) != dp::kPackets) {
        ShowMessage(kPacketReadFailure);
        return false;
    }
    std::vector<uint8_t> block(dp::kBlockBytes, 0);
    std::string payload;
    if (!theApp.m_Command.ReadDistanceParameter(&payload, block, dp::kPackets)) {
        ShowMessage(kPacketReadFailure);
        return false;
    }
    // The steps that can end the read as failed lie above this line, so a failed read leaves the
    // cells, the kept coefficients and their connection number as they were.
    PrepareListForFill();
    // A cell no entry of this read names holds no value of the instrument's:
    // it is left empty (which "Tran" names and refuses), not with an
    // earlier read's value that "Tran" would send as the instrument's.
    for (int r = 0; r < m_listDistance.GetItemCount(); ++r)
        for (const int col : {int{COL_INTERCEPT_1310}, COL_INTERCEPT_1310 + 6})
            m_listDistance.SetItemText(r, col, "");
    const std::vector<HalfCodes> left = CodesOfRows(0);
    const std::vector<HalfCodes> right = CodesOfRows(6);
    // Like the cells, a coefficient no entry of this read names is not kept
    // from an earlier read.
    m_readCoefficients.fill(std::nullopt);
    // The 240 entries take 2400 of the block's 3000 bytes; the rest is not decoded. If two entries
    // carry the same codes, the later one replaces both the cell and the kept coefficient.
    for (int e = 0; e < 2 * m_nRowCount; ++e) {
        const uint8_t* bytes = block.data() + dp::kEntryBytes * static_cast<size_t>(e);
        const DistanceEntry entry = dp::DecodeEntry(bytes);
        const int row = PlaceEntry(entry, left, right, COL_INTERCEPT_1310, entry.NoiseDataSum);
        if (row < 0) continue;
        // The index comes from the matched row, not from e, so OnTransfer finds the coefficient
        // again when it computes the index from the same row's names.
        const HalfCodes& c = (entry.WaveLength == "0" ? left : right)[static_cast<size_t>(row)];
        m_readCoefficients[static_cast<size_t>(dp::EntryIndex(c.w, c.l, c.m))] =
            dp::EntryCoefficient(bytes);
    }
    m_coefficientsConnection = theApp.m_Socket.ConnectionNumber();
    return true;
}

std::vector<std::string> CDistanceSK7710::AllCells() const {
    std::vector<std::string> cells;
    const int rows = m_listDistance.GetItemCount();
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < COLUMNS; ++col) cells.push_back(m_listDistance.GetItemText(r, col));
    return cells;
}

// Stops at the first intercept that cannot be sent and names it, counting rows from 1 and quoting
// the three name cells to its left: the right half of row 67 is reported as row 68, "1550nm 10 km
// 1us". Without this check EncodeEntry would turn an empty cell into a 0.
bool CDistanceSK7710::CheckCellsForSend() {
    const int rows = m_listDistance.GetItemCount();
    for (int r = 0; r < rows; ++r) {
        for (int col : {COL_INTERCEPT_1310, COL_INTERCEPT_1550}) {
            if (distancetable::IsInterceptText(m_listDistance.GetItemText(r, col))) continue;
            const int first = col - 3;
            distancetexts::ShowCellRefused(r + 1,
                                           m_listDistance.GetItemText(r, first) + " " +
                                               m_listDistance.GetItemText(r, first + 1) + " " +
                                               m_listDistance.GetItemText(r, first + 2),
                                           Heading(kGridHeadings, col));
            return false;
        }
    }
    return true;
}

void CDistanceSK7710::OnTransfer() {
    if (RefuseOtherInstrument(EditorFamily::SK7710)) return;
    const int n = m_listDistance.GetItemCount();
    if (m_bCompareView || n == 0) {
        LangMessageBox(distancetexts::kNoData);
        return;
    }
    // After a failed read the cells hold an earlier read's or a file's
    // values, not the instrument's.
    if (m_failedRead.Refuses(AllCells())) return;
    if (!CheckCellsForSend()) return;

    // After a reconnection the table may go to a different instrument, whose coefficients are not
    // those kept. In that case each entry carries 1.0 instead of the kept bytes.
    const bool ownCoefficients = m_coefficientsConnection == theApp.m_Socket.ConnectionNumber();
    std::vector<uint8_t> block(dp::kBlockBytes, 0);
    for (int r = 0; r < n; ++r) {
        for (int first : {0, 6}) {
            auto cell = [this, r, first](int col) {
                return m_listDistance.GetItemText(r, first + col);
            };
            DistanceEntry entry;
            int k = -1, l = -1, m = -1;
            NamesToCodes(cell(0), cell(1), cell(2), &k, &l, &m, &entry);
            PositionInRange(cell(1), cell(2), &m);
            // Only names the vocabulary knows give a place in the block.
            if (k < 0 || k > 1 || l < 0 || m < 0) continue;
            entry.DistanceAdjust = kSentCoefficient;
            entry.NoiseDataSum = cell(3);
            m_DistanceTable[static_cast<size_t>(k)][static_cast<size_t>(l)]
                           [static_cast<size_t>(m)] = entry;
            // The place in the block follows from the names: 1550 nm, 10 km and 1us give 120 + 12
            // x 5 + 7 = 187, so that entry starts at byte 1870.
            const size_t index = static_cast<size_t>(dp::EntryIndex(k, l, m));
            const std::optional<dp::CoefficientBytes>& read = m_readCoefficients[index];
            dp::EncodeEntry(entry, read && ownCoefficients ? &*read : nullptr,
                            block.data() + dp::kEntryBytes * index);
        }
    }
    if (!theApp.m_Command.WriteDistancePacksum(kWritePackSum)) {
        ShowMessage(kPackSumWriteFailure);
        return;
    }
    // n is the 120 rows of the list, half the number of entries in the block, because each row
    // holds two.
    if (!theApp.m_Command.WriteDistanceParameter(block, n, dp::kPackets)) {
        ShowMessage(kPacketWriteFailure);
        return;
    }
    LangMessageBox(kWriteSuccess);
}

// Writes the intercepts under the same indices OnTransfer uses for the block, with a fixed
// coefficient text in place of the kept bytes. CheckCellsForSend is not called here, so the cell
// texts reach WriteDistance as they stand.
void CDistanceSK7710::OnSave() {
    if (m_bCompareView) {
        LangMessageBox(distancetexts::kNoData);
        return;
    }
    const std::string path = distancetexts::ChooseTableFile(false);
    if (path.empty()) return;

    const std::string file = m_RecordData.TableFile(path);
    platform::ProfileBatch batch(file);
    bool held = true;
    const int rows = m_listDistance.GetItemCount();
    for (int first : {0, 6}) {
        for (int r = 0; r < rows; ++r) {
            auto cell = [this, r, first](int col) {
                return m_listDistance.GetItemText(r, first + col);
            };
            DistanceEntry entry;
            int k = -1, l = -1, m = -1;
            NamesToCodes(cell(0), cell(1), cell(2), &k, &l, &m, &entry);
            PositionInRange(cell(1), cell(2), &m);
            if (k < 0 || k > 1 || l < 0 || m < 0) continue;
            entry.DistanceAdjust = kSavedCoefficient;
            entry.NoiseDataSum = cell(3);
            m_DistanceTable[static_cast<size_t>(k)][static_cast<size_t>(l)]
                           [static_cast<size_t>(m)] = entry;
            // The write stands left of && so that it still runs for the remaining entries after
            // one has failed, while held stays false.
            held = m_RecordData.WriteDistance(entry, dp::EntryIndex(k, l, m), path) && held;
        }
    }
    if (!batch.Commit() || !held) {
        ReportWriteFailure(file);
        return;
    }
    LangMessageBox(distancetexts::kSaveSuccess);
}

// Entries are fetched by index but placed by the codes they hold, so the list must already have
// its name cells. OnOpen passes no table and needs only the cells; OnCompare also collects the
// entries, in slots chosen by the matched row. An entry without a row is skipped and fills no
// slot.
void CDistanceSK7710::ReadTableFile(const std::string& path, int leftColumn, EntryTable* pTable) {
    platform::ProfileBatch batch(m_RecordData.TableFile(path));
    const std::vector<HalfCodes> left = CodesOfRows(0);
    const std::vector<HalfCodes> right = CodesOfRows(6);
    for (int e = 0; e < dp::kEntries; ++e) {
        DistanceEntry entry;
        m_RecordData.ReadDistance(&entry, e, path);
        const int row = PlaceEntry(entry, left, right, leftColumn, entry.NoiseDataSum);
        if (row < 0 || !pTable) continue;
        const HalfCodes& c = (entry.WaveLength == "0" ? left : right)[static_cast<size_t>(row)];
        (*pTable)[static_cast<size_t>(c.w)][static_cast<size_t>(c.l)][static_cast<size_t>(c.m)] =
            entry;
    }
}

void CDistanceSK7710::OnOpen() {
    const std::string path = distancetexts::ChooseTableFile(true);
    if (path.empty()) return;
    // A file that lacks an entry of the grid (a part of a table, another
    // file) would leave those cells as they were and say "success"; it is
    // refused and the list stays as it is.
    if (!distancetexts::HoldsEveryEntry(m_RecordData.TableFile(path), dp::kEntries,
                                        GridEntries())) {
        cellcheck::ReportNotATable(path);
        return;
    }
    PrepareListForFill();
    ReadTableFile(path, COL_INTERCEPT_1310, nullptr);
    // The file holds no coefficients: "Tran" keeps the connected
    // instrument's own as read, but never an earlier connection's.
    m_failedRead.FileOpened();
    LangMessageBox(distancetexts::kOpenSuccess);
}

// Compares the intercepts as text, so "7" and "07" count as different. A slot ReadTableFile never
// filled holds an empty text and so differs from one that holds an intercept.
bool CDistanceSK7710::MarkDifferences(const EntryTable& first, const EntryTable& second) {
    bool differ = false;
    const std::vector<HalfCodes> left = CodesOfRows(0);
    const std::vector<HalfCodes> right = CodesOfRows(6);
    for (size_t r = 0; r < left.size(); ++r) {
        const int row = static_cast<int>(r);
        for (const auto& [half, firstCol] : {std::pair{&left, 3}, std::pair{&right, 9}}) {
            const HalfCodes& c = (*half)[r];
            if (c.codes.empty()) continue;
            const size_t k = static_cast<size_t>(c.w), l = static_cast<size_t>(c.l),
                         m = static_cast<size_t>(c.m);
            if (first[k][l][m].NoiseDataSum == second[k][l][m].NoiseDataSum) continue;
            // Marks the two value columns and the blank-headed one after them, 3 to 5 or 9 to 11;
            // the last also gets an "X". The pause comes once for each marked cell, so many
            // differences take time.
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

// Backing out of the first file choice changes nothing, because the grid is rebuilt only after it.
// The first file's intercepts go to columns 3 and 9, the second's to 4 and 10, so the two values
// of an entry stand side by side. Neither file goes through the completeness check that OnOpen
// makes.
void CDistanceSK7710::OnCompare() {
    const std::string firstPath = distancetexts::ChooseTableFile(true);
    if (firstPath.empty()) return;

    m_listDistance.RemoveAllColoredCells();
    BuildGrid(true);
    m_listDistance.FitColumnWidths();
    EntryTable first{}, second{};
    ReadTableFile(firstPath, 3, &first);

    const std::string secondPath = distancetexts::ChooseTableFile(true);
    if (secondPath.empty()) {
        // The first file's values go, but m_bCompareView stays true, so Tran and Save keep
        // refusing until a successful Read or Open builds the grid again.
        m_listDistance.DeleteAllItems();
        return;
    }
    ReadTableFile(secondPath, 4, &second);

    m_listDistance.Control()->ShowWindow(platform::SW_HIDE);
    const bool differ = MarkDifferences(first, second);
    m_listDistance.Control()->ShowWindow(platform::SW_SHOW);

    const std::string verdict =
        LangText(differ ? distancetexts::kDifferentFiles : distancetexts::kSameFiles);
    platform::MessageBox(verdict);
    // The read-only field keeps the verdict in view after the message box is closed.
    SetItemText(IDC_VERDICT, verdict);
}

// The display-colour editor: its window, the exchange with the instrument,
// colour changes with undo and redo, and colour files.
#include "settings/color.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/cellcheck.h"
#include "core/recorddata.h"
#include "core/writefailure.h"
#include "platform/core/profile.h"
#include "platform/window/colordialog.h"
#include "platform/window/filedialog.h"

using platform::Ctl;

namespace {

// The template is a function-local static, built on the first call and then shared by later
// windows, so the reference handed to the base class in the constructor stays valid for the whole
// run.
const platform::DialogTemplate& ColorTemplate() {
    static const platform::DialogTemplate kTemplate{
        CColor::IDD,
        "颜色选择",
        {459, 335},
        {"Microsoft Sans Serif", 10},
        {
            {CColor::IDC_COLOR_LIST, Ctl::ListCtrl, "", {7, 7, 445, 282}},
            {CColor::IDC_UNDO, Ctl::Button, "<==", {87, 305, 50, 14}},
            {CColor::IDC_REDO, Ctl::Button, "==>", {142, 305, 50, 14}},
            {CColor::IDC_TRAN, Ctl::Button, "传输", {227, 305, 50, 14}},
            {CColor::IDC_READ, Ctl::Button, "读取", {282, 305, 50, 14}},
            {CColor::IDC_SAVE, Ctl::Button, "保存", {347, 305, 50, 14}},
            {CColor::IDC_OPEN, Ctl::Button, "打开", {402, 305, 50, 14}},
        }};
    return kTemplate;
}

// The list takes the whole width change and three quarters of the height
// change; the buttons move by 80 percent of both.
const SLayoutEntry kLayout[] = {
    {CColor::IDC_COLOR_LIST, controls::kLayoutWiden, 100},
    {CColor::IDC_COLOR_LIST, controls::kLayoutHeighten, 75},
    {CColor::IDC_TRAN, controls::kLayoutMoveRightDown, 80},
    {CColor::IDC_OPEN, controls::kLayoutMoveRightDown, 80},
    {CColor::IDC_SAVE, controls::kLayoutMoveRightDown, 80},
    {CColor::IDC_READ, controls::kLayoutMoveRightDown, 80},
    {CColor::IDC_UNDO, controls::kLayoutMoveRightDown, 80},
    {CColor::IDC_REDO, controls::kLayoutMoveRightDown, 80},
};

// Report view with grid lines, full-row selection and flat scroll bars.
constexpr unsigned kListStyle = 0x121;

// A click on the list, handled once the click is over.
constexpr unsigned WM_COLOR_LIST_CLICK = platform::WM_USER + 166;

// Headers of one half of the list; the Content header differs between the
// halves.
constexpr LangTexts kNumHeader{"Num", "序号", "Num"};
constexpr LangTexts kLeftContentHeader{"             Content                          ",
                                       "             内容                          ",
                                       "             Содержание                          "};
constexpr LangTexts kRightContentHeader{"          Content                                 ",
                                        "          内容                                 ",
                                        "             Содержание                          "};
constexpr LangTexts kColorHeader{"Color", "颜色", "Цвет"};
constexpr LangTexts kRedHeader{"RColor", "RColor", "R-цвет"};
constexpr LangTexts kGreenHeader{"GColor", "GColor", "G-цвет"};
constexpr LangTexts kBlueHeader{"BColor", "BColor", "B-цвет"};
constexpr LangTexts kValueHeader{"Value", "生成值", "Ценность"};
const char* const kSeparatorHeader = "    ";

constexpr LangTexts kReadFailure{"Read the failure of the color parameters", "读颜色参数失败",
                                 "Читать провал параметров цвета"};
constexpr LangTexts kReadSuccess{"Read the success of the color parameters", "读颜色参数成功",
                                 "Читать успеха параметров цвета"};
constexpr LangTexts kWriteFailure{"Write the failure of the color parameters", "写颜色参数失败",
                                  "Запись провал параметров цвета"};
constexpr LangTexts kWriteSuccess{"Write the success of the color parameters", "写颜色参数成功",
                                  "Запись успеха параметров цвета"};
constexpr LangTexts kSaveSuccess{"Save the success of the color parameters", "保存颜色参数成功",
                                 "Cохранять успеха параметров цвета"};
constexpr LangTexts kOpenSuccess{"Open the success of the color parameters", "打开颜色参数成功",
                                 "Открыть успеха параметров цвета"};
constexpr LangTexts kOpenFailure{"Failed to open the file: ", "打开文件失败：",
                                 "Не удалось открыть файл: "};

constexpr controls::Colour kWhite = controls::MakeColour(255, 255, 255);
constexpr controls::Colour kBlack = controls::MakeColour(0, 0, 0);

// A channel text (hexadecimal) as the value it stands for: its low 8 bits,
// 0 when empty.
int ChannelValue(const std::string& hex) {
    // The mask bounds the result to 0..255 whatever length the text has: a parsed 0x1FF becomes
    // 0xFF. Decimal3 and MakeColour rely on that range.
    return theApp.m_Util.HexToInt(hex) & 0xFF;
}

// A decimal cell as a channel value: its low 8 bits, 0 when empty.
int CellValue(const std::string& decimal) {
    // Base 10 is given explicitly because the cells carry leading zeros: "010" must read as 10,
    // not as octal 8. A value past 255 wraps, so "300" gives 300 - 256 = 44, and text that does
    // not begin with a number gives 0.
    return static_cast<int>(std::strtol(decimal.c_str(), nullptr, 10)) & 0xFF;
}

// Pads with zeros to three digits, so 7 becomes "007". The callers pass results of ChannelValue,
// at most 255, which fit the buffer easily; CellValue turns the text back into the same number.
std::string Decimal3(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", value);
    return buf;
}

// Exactly two lower-case digits, 10 becoming "0a". The fixed width matters: three results are
// joined into one colour text, and ChannelOf later cuts such texts at positions 0, 2 and 4.
std::string Hex2(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", value & 0xFF);
    return buf;
}

// At least two digits, 5 becoming "05". Used for entry numbers, which run from 0 to 63.
std::string Number2(int value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// Characters pos..pos+1 of a colour text, or what there is of them.
std::string ChannelOf(const std::string& text, size_t pos) {
    // The position is checked first because substr throws when it starts past the end. For "ff8"
    // the position 2 gives "8" and the position 4 gives an empty text, which ChannelValue turns
    // into 0.
    return pos < text.size() ? text.substr(pos, 2) : std::string();
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // Equal lengths are required before the loop, which uses one index for both texts.
    if (a.size() != b.size()) return false;
    // The casts to unsigned char are needed because tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The process's current folder, where the file choosers start.
std::string CurrentFolder() {
    // The error_code overload reports a failure without throwing; an empty folder name then goes
    // to the file chooser instead of an exception leaving the button handler.
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::current_path(ec);
    return ec ? std::string() : dir.string();
}

constexpr const char* kFileFilter = "*.ini|*.ini||";

// The file type is tested first, so a folder or a missing path is refused before the trial
// opening. That opening shows whether this process can read the file; the stream closes again on
// return.
bool IsReadableFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

// A colour file holds every entry's section with all its keys. Any other
// file (a part of a colour file, another table) would empty the entries it
// lacks and lose the colours read from the instrument.
bool HoldsEveryColourEntry(const std::string& file) {
    platform::ProfileBatch batch(file);
    // The first section that is missing or lacks a key settles the answer, so a file with entries
    // 0 to 62 complete and 63 absent is refused as a whole.
    for (int e = 0; e < CColor::kEntryCount; ++e)
        if (!cellcheck::SectionHoldsKeys(file, CRecordData::SectionName("Color", e, 2),
                                         ColorRecord::kKeys))
            return false;
    return true;
}

}  // namespace

CColor::CColor(platform::CWnd* pParent) : CVokDialog(ColorTemplate(), pParent) {
    OnClicked(IDC_READ, [this] { OnReadFromInstrument(); });
    OnClicked(IDC_TRAN, [this] { OnWriteToInstrument(); });
    OnClicked(IDC_SAVE, [this] { OnSaveFile(); });
    OnClicked(IDC_OPEN, [this] { OnOpenFile(); });
    OnClicked(IDC_UNDO, [this] { OnUndo(); });
    OnClicked(IDC_REDO, [this] { OnRedo(); });
    // The message carries the row in its first parameter and the column in its second, in the
    // order in which the mouse hook posts them.
    OnMessage(WM_COLOR_LIST_CLICK, [this](std::uintptr_t row, std::intptr_t col) {
        OnClickColorList(static_cast<int>(row), static_cast<int>(col));
        return 0L;
    });
}

CColor::~CColor() {
    // The hook's callback uses this object and its list control, so it is taken off before any
    // member is destroyed.
    m_clickHook.Reset();
}

bool CColor::OnInitDialog() {
    CVokDialog::OnInitDialog();
    m_listColor.SubclassDlgItem(IDC_COLOR_LIST, this);
    m_listColor.SetExtendedStyle(kListStyle);
    SetLayoutTable(kLayout, static_cast<int>(std::size(kLayout)));
    ShowSizeGrip(1);

    // The columns come before the rows, since the loop below already writes into a column of the
    // right half.
    InsertColumns();
    for (int row = 0; row < kRowCount; ++row) {
        // The row's own text fills column 0, the left number; the right number is a further cell
        // of the same row. Row 0 shows "00" and "32", row 31 shows "31" and "63".
        m_listColor.InsertItem(row, Number2(row));
        m_listColor.SetItemText(row, RIGHT_HALF + COL_NUM, Number2(row + kRowCount));
    }
    // Done once the headings and numbers are in the list, so that there are texts to fit to.
    m_listColor.FitColumnWidths();

    // The list's click reaches the editor after the list has handled the
    // press (the Content cells open their text box there).
    if (platform::CWnd* list = m_listColor.Control()) {
        // The callback posts a message rather than calling OnClickColorList directly: the colour
        // chooser is modal, and opened from here it would run its own message loop in the middle
        // of the list's mouse press.
        m_clickHook = platform::HookMouseDown(*list, [this, list](platform::MouseButton button,
                                                                  platform::Point pt) {
            if (button != platform::MouseButton::Left) return;
            const platform::ListHit hit = platform::ListSubItemHitTest(*list, pt);
            // A negative item means that the press hit no row. It must be dropped here, before the
            // cast to an unsigned parameter.
            if (hit.item < 0) return;
            PostMessage(WM_COLOR_LIST_CLICK, static_cast<std::uintptr_t>(hit.item), hit.subItem);
        });
    }

    // Without an instrument the window opens silently with empty colours.
    if (theApp.m_Command.Handshake()) OnReadFromInstrument();
    return true;
}

// The insertion order fixes the column numbers that the COL_ constants name: seven columns for the
// left half (0 to 6), two separators (7 and 8), seven for the right half (9 to 15).
void CColor::InsertColumns() {
    const LangTexts* left[] = {&kNumHeader,   &kLeftContentHeader, &kColorHeader, &kRedHeader,
                               &kGreenHeader, &kBlueHeader,        &kValueHeader};
    const LangTexts* right[] = {&kNumHeader,   &kRightContentHeader, &kColorHeader, &kRedHeader,
                                &kGreenHeader, &kBlueHeader,         &kValueHeader};
    int col = 0;
    for (const LangTexts* header : left) m_listColor.InsertColumn(col++, LangText(*header));
    // These two separators are why RIGHT_HALF is 9. Adding or removing one shifts the right half,
    // and the constant has to change with it.
    m_listColor.InsertColumn(col++, kSeparatorHeader);
    m_listColor.InsertColumn(col++, kSeparatorHeader);
    m_listColor.AddEditableCell(-1, COL_CONTENT);
    for (const LangTexts* header : right) m_listColor.InsertColumn(col++, LangText(*header));
    m_listColor.AddEditableCell(-1, RIGHT_HALF + COL_CONTENT);
}

// Turns the decimal cells back into hexadecimal channels, "128" becoming "80". The Value text is
// copied as it stands and not rebuilt from the channels, so it keeps the digits' case: Result may
// be "FF8000" while R is "ff".
ColorRecord CColor::EntryFromList(int nEntry) const {
    const int row = RowOf(nEntry), base = BaseOf(nEntry);
    ColorRecord rec;
    rec.ListNum = Number2(nEntry);
    rec.Content = m_listColor.GetItemText(row, base + COL_CONTENT);
    rec.R = Hex2(CellValue(m_listColor.GetItemText(row, base + COL_RED)));
    rec.G = Hex2(CellValue(m_listColor.GetItemText(row, base + COL_GREEN)));
    rec.B = Hex2(CellValue(m_listColor.GetItemText(row, base + COL_BLUE)));
    rec.Result = m_listColor.GetItemText(row, base + COL_VALUE);
    return rec;
}

// Channels "ff", "80", "00" appear as 255, 128 and 000 with an orange swatch. The value text is
// stored unchanged, because ShownValues later takes what is sent from that cell. The Content cell
// is left alone; callers that replace it do so themselves.
void CColor::ShowColour(int nEntry, const std::string& strR, const std::string& strG,
                        const std::string& strB, const std::string& strValue) {
    const int row = RowOf(nEntry), base = BaseOf(nEntry);
    const int r = ChannelValue(strR), g = ChannelValue(strG), b = ChannelValue(strB);
    m_listColor.SetItemText(row, base + COL_RED, Decimal3(r));
    m_listColor.SetItemText(row, base + COL_GREEN, Decimal3(g));
    m_listColor.SetItemText(row, base + COL_BLUE, Decimal3(b));
    m_listColor.SetItemText(row, base + COL_VALUE, strValue);
    m_listColor.SetColoredCell(row, base + COL_SWATCH, kBlack, controls::MakeColour(r, g, b));
}

// The marked state is white on black, the normal state black on white. OnClickColorList sets the
// mark while the chooser is open.
void CColor::MarkNumberCell(int nEntry, bool bMarked) {
    m_listColor.SetColoredCell(RowOf(nEntry), BaseOf(nEntry) + COL_NUM, bMarked ? kWhite : kBlack,
                               bMarked ? kBlack : kWhite);
}

// A successful read overwrites the current state in place instead of adding one, so undo does not
// step back over it, and the position and the end of the redo range stay as they are.
void CColor::OnReadFromInstrument() {
    std::array<std::string, kEntryCount> colors;
    if (!theApp.m_Command.ReadColorData(&colors)) {
        // The guard gets the Value texts on screen at the moment of failure; OnWriteToInstrument
        // later passes it the current ones to decide on a refusal.
        m_failedRead.ReadFailed(ShownValues());
        LangMessageBox(kReadFailure);
        return;
    }
    m_failedRead.ReadSucceeded();
    // Taken after the guard has been told of the success, so the number stored belongs to this
    // read. It has to stay beside the table of the same position, as RestoreSnapshot uses both.
    m_SnapshotConnections[m_nSnapshotPos] = m_failedRead.Connection();
    Table& current = m_ColorSnapshots[m_nSnapshotPos];
    for (int e = 0; e < kEntryCount; ++e) {
        // The text is cut by position: "ff8000" gives R "ff", G "80" and B "00". The whole text is
        // kept as Result, in the case it arrived in.
        const std::string& text = colors[e];
        ColorRecord& rec = current[e];
        rec.R = ChannelOf(text, 0);
        rec.G = ChannelOf(text, 2);
        rec.B = ChannelOf(text, 4);
        rec.Result = text;
        ShowColour(e, rec.R, rec.G, rec.B, text);
    }
    LangMessageBox(kReadSuccess);
}

// The index in the result is the entry number: first the left half from top to bottom, then the
// right half. The write depends on this order and on there being exactly kEntryCount texts.
std::vector<std::string> CColor::ShownValues() const {
    std::vector<std::string> values;
    for (int e = 0; e < kEntryCount; ++e)
        values.push_back(m_listColor.GetItemText(RowOf(e), BaseOf(e) + COL_VALUE));
    return values;
}

void CColor::OnWriteToInstrument() {
    // The colours a failed read left shown (an earlier read's, a file's, none)
    // are not the instrument's; they go out once the user changed or opened
    // them.
    const std::vector<std::string> shown = ShownValues();
    if (m_failedRead.Refuses(shown)) return;
    std::array<std::string, kEntryCount> colors;
    // std::copy does not check the target's size; it fits because ShownValues returns kEntryCount
    // texts, the length of the array.
    std::copy(shown.begin(), shown.end(), colors.begin());
    // Texts that are no colour are refused there, naming the entry.
    if (theApp.m_Command.WriteColorData(colors))
        LangMessageBox(kWriteSuccess);
    else
        LangMessageBox(kWriteFailure);
}

void CColor::OnClickColorList(int nRow, int nCol) {
    if (nRow < 0 || nRow >= kRowCount) return;
    // The Content cells are edited in place; the separator columns belong to
    // no entry.
    int entry;
    // The half is decided by the column: row 5, column 2 is entry 5, while row 5, column 11 (9 +
    // 2) is entry 5 + 32 = 37.
    if (nCol >= COL_NUM && nCol <= COL_VALUE && nCol != COL_CONTENT)
        entry = nRow;
    else if (nCol >= RIGHT_HALF + COL_NUM && nCol <= RIGHT_HALF + COL_VALUE &&
             nCol != RIGHT_HALF + COL_CONTENT)
        entry = nRow + kRowCount;
    else
        return;

    // Shows which entry the chooser is for. Both ways out, cancel and accept, have to take the
    // mark off again.
    MarkNumberCell(entry, true);
    const int row = RowOf(entry), base = BaseOf(entry);
    const int r = CellValue(m_listColor.GetItemText(row, base + COL_RED));
    const int g = CellValue(m_listColor.GetItemText(row, base + COL_GREEN));
    const int b = CellValue(m_listColor.GetItemText(row, base + COL_BLUE));
    platform::CColorDialog dlg(controls::MakeColour(r, g, b), platform::CC_FULLOPEN, this);
    if (dlg.DoModal() != platform::IDOK) {
        MarkNumberCell(entry, false);
        return;
    }
    // The colour value holds red in the low byte, then green, then blue, the reverse of the colour
    // text. 0x0080FF gives red "ff", green "80", blue "00" and the text "ff8000".
    const std::uint32_t chosen = dlg.GetColor();
    const std::string red = Hex2(static_cast<int>(chosen & 0xFF));
    const std::string green = Hex2(static_cast<int>((chosen >> 8) & 0xFF));
    const std::string blue = Hex2(static_cast<int>((chosen >> 16) & 0xFF));

    // The state before the change is the list as it is now.
    ++m_nSnapshotPos;
    // Changing a colour by hand does not alter the connection, so the new state carries the
    // guard's present one.
    m_SnapshotConnections[m_nSnapshotPos] = m_failedRead.Connection();
    Table& snapshot = m_ColorSnapshots[m_nSnapshotPos];
    // All entries are copied from the cells, so descriptions typed since the last state enter this
    // one too. The changed entry is then replaced in the copy.
    for (int e = 0; e < kEntryCount; ++e) snapshot[e] = EntryFromList(e);
    ColorRecord& rec = snapshot[entry];
    rec.R = red;
    rec.G = green;
    rec.B = blue;
    rec.Result = red + green + blue;
    ShowColour(entry, red, green, blue, rec.Result);
    MarkNumberCell(entry, false);

    // Twenty states at most: the oldest goes.
    if (m_nSnapshotPos == kSnapshotCount - 1) {
        // Tables and connections move down together, 1..20 to 0..19, so that each state keeps its
        // own connection. Slot 20 is thus only a temporary place: the position rests at 19 at
        // most, and the increment above cannot run past the array.
        for (int i = 1; i < kSnapshotCount; ++i) {
            m_ColorSnapshots[i - 1] = m_ColorSnapshots[i];
            m_SnapshotConnections[i - 1] = m_SnapshotConnections[i];
        }
        m_nSnapshotPos = kSnapshotCount - 2;
    }
    // A change made after some undos ends the redo range here. With the position at 3 and the last
    // at 7, the new state goes to 4 and the old states 5 to 7 can no longer be reached.
    m_nSnapshotLast = m_nSnapshotPos;
}

void CColor::OnUndo() {
    // At the oldest state the position stays and the restore simply runs again for it; OnRedo does
    // the same at the newest.
    if (m_nSnapshotPos > 0) --m_nSnapshotPos;
    RestoreSnapshot();
}

void CColor::OnRedo() {
    if (m_nSnapshotPos < m_nSnapshotLast) ++m_nSnapshotPos;
    RestoreSnapshot();
}

void CColor::RestoreSnapshot() {
    const Table& snapshot = m_ColorSnapshots[m_nSnapshotPos];
    // The guard must follow the state shown, since a later write asks it whether these colours may
    // go out.
    m_failedRead.ShowsReadOn(m_SnapshotConnections[m_nSnapshotPos]);
    for (int e = 0; e < kEntryCount; ++e) {
        const ColorRecord shown = EntryFromList(e);
        const ColorRecord& saved = snapshot[e];
        // The instrument may send upper-case digits: only a different colour
        // counts. An entry whose colour is unchanged keeps its Content too.
        if (SameIgnoringCase(shown.R, saved.R) && SameIgnoringCase(shown.G, saved.G) &&
            SameIgnoringCase(shown.B, saved.B))
            continue;
        m_listColor.SetItemText(RowOf(e), BaseOf(e) + COL_CONTENT, saved.Content);
        ShowColour(e, saved.R, saved.G, saved.B, saved.Result);
    }
}

void CColor::OnSaveFile() {
    platform::CFileDialog dlg(false, "ini", "",
                              platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                              kFileFilter, this);
    dlg.m_ofn.initialDir = CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    const std::string path = dlg.GetPathName();
    platform::ProfileBatch batch(m_RecordData.TableFile(path));
    bool written = true;
    // WriteColor stands before the && so that it runs for every entry even after one has failed;
    // with the operands swapped, the first failure would skip the rest.
    for (int e = 0; e < kEntryCount; ++e)
        written = m_RecordData.WriteColor(EntryFromList(e), e, path) && written;
    // Commit comes first for the same reason: it runs whatever the earlier results were, and its
    // own failure counts as well.
    written = batch.Commit() && written;
    if (!written) {
        ReportWriteFailure(path);
        return;
    }
    LangMessageBox(kSaveSuccess);
}

void CColor::OnOpenFile() {
    platform::CFileDialog dlg(
        true, "ini", "",
        platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT | platform::OFN_FILEMUSTEXIST,
        kFileFilter, this);
    dlg.m_ofn.initialDir = CurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    const std::string path = dlg.GetPathName();
    // A file that cannot be read leaves the table as it was.
    if (!IsReadableFile(path)) {
        LangMessageBox(kOpenFailure, path, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    if (!HoldsEveryColourEntry(m_RecordData.TableFile(path))) {
        cellcheck::ReportNotATable(path);
        return;
    }
    // The file is read into a local table, and the editor's state and list are changed only after
    // both checks have passed.
    Table opened;
    {
        platform::ProfileBatch batch(m_RecordData.TableFile(path));
        for (int e = 0; e < kEntryCount; ++e) m_RecordData.ReadColor(&opened[e], e, path);
    }
    // Like a read from the instrument, the opened table replaces the current state and adds no
    // undo step.
    m_ColorSnapshots[m_nSnapshotPos] = opened;
    m_failedRead.FileOpened();
    m_SnapshotConnections[m_nSnapshotPos] = m_failedRead.Connection();
    for (int e = 0; e < kEntryCount; ++e) {
        const ColorRecord& rec = opened[e];
        // The Content cell is replaced for each entry here, even where the colour is the same,
        // unlike in RestoreSnapshot.
        m_listColor.SetItemText(RowOf(e), BaseOf(e) + COL_CONTENT, rec.Content);
        ShowColour(e, rec.R, rec.G, rec.B, rec.Result);
    }
    LangMessageBox(kOpenSuccess);
}

// The window is hidden, not destroyed, so the object and its states live on; IsClosed reports the
// flag to the code that holds the object.
void CColor::OnSysClose() {
    m_bClosed = true;
    ShowWindow(platform::SW_HIDE);
}

// The file-transfer dialog: its control table, the folder tree read from the
// instrument, receiving the ticked files and the comparison of two local
// files.
#include "remote/readfile.h"

#include <algorithm>
#include <fstream>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "controls/checkstate.h"
#include "core/writefailure.h"
#include "link/otdrcommand.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/core/timing.h"
#include "platform/window/filedialog.h"
#include "remote/readfilebitmaps.h"

using platform::Ctl;
using platform::HTREEITEM;
namespace Style = platform::Style;

namespace {

// Runs the dialog that lists the instrument's folders and files, receives the ticked files and
// saves them locally. OnInitDialog enables the two read buttons only when the instrument's answer
// allows it. OnReadFileList then builds the tree and m_listedFolders side by side, and each file
// item carries the position of its folder in that list. OnReadFileContent uses this link to select
// the right folder on the instrument before ReceiveFile fetches a file. OnCompareFiles stands
// apart from this and works on local files alone.
const platform::DialogTemplate& ReadFileTemplate() {
    static const platform::DialogTemplate kTemplate{
        CReadFile::IDD,
        "接收OTDR文件",
        {260, 222},
        {"MS Shell Dlg", 8},
        {
            {CReadFile::IDC_TREE, Ctl::TreeCtrl, "", {7, 7, 246, 162}},
            {CReadFile::IDC_READ_LIST, Ctl::Button, "读文件列表", {7, 176, 72, 14}, Style::Default},
            {CReadFile::IDC_READ_CONTENT, Ctl::Button, "读文件", {86, 176, 72, 14}},
            {CReadFile::IDC_COMPARE,
             Ctl::Button,
             "Button1",
             {181, 176, 72, 14},
             Style::Hidden | Style::Disabled},
            {CReadFile::IDC_BLOCK_BAR, Ctl::Progress, "", {7, 197, 246, 10}},
            {CReadFile::IDC_FILE_BAR, Ctl::Progress, "", {7, 210, 246, 6}, Style::Hidden},
        }};
    return kTemplate;
}

constexpr LangTexts kRootText{"OTDR file system", "OTDR 文件系统", "Система файла OTDR"};
constexpr LangTexts kMemoryText{"Memory", "内存", "Памяти"};

// Pauses the instrument needs after a folder selection and after a block.
constexpr int kFolderPauseMs = 1000;
constexpr int kBlockPauseMs = 10;
// Steps of the file bar per received file.
constexpr int kFileBarStep = 20;

// The tree's look.
constexpr int kItemHeight = 20;
constexpr platform::COLORREF kTreeBackground = platform::RGB(210, 220, 255);
// Must equal the white that the pixel maps use for '.', otherwise the pictures would show their
// background.
constexpr platform::COLORREF kTransparent = platform::RGB(255, 255, 255);

constexpr const char* kSorFilter = "*.sor|*.sor||";
constexpr const char* kSorExtension = "(*.sor)";

// The non-empty components of a folder path, split at '/'.
std::vector<std::string> PathComponents(const std::string& path) {
    // Empty parts come from leading, doubled or trailing slashes and are dropped: "/DATA/1/" gives
    // "DATA" and "1". After the last part, at moves past the size, which ends the loop.
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at) parts.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// Length of the UTF-8 character starting at text[at] (1 for a stray byte).
size_t CharLength(const std::string& text, size_t at) {
    // The lead byte tells the length: below 0xC0 is 1, 0xC4 is 2, 0xE6 is 3. The result is cut to
    // what is left, so a character broken off at the end never leads past the text.
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    return std::min(n, text.size() - at);
}

// C0 and C1 control characters and DEL.
bool IsControl(const std::string& text, size_t at) {
    // In UTF-8 the C1 controls are the pairs C2 80 to C2 9F; C2 A0, the no-break space, is not one
    // of them.
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F) return true;
    return c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[at + 1]) <= 0x9F;
}

// Reads at most buffer.size() bytes of path into buffer; what is not read
// stays as it was.
void ReadFirstBytes(const std::string& path, std::vector<uint8_t>& buffer) {
    // A file that is short or does not open causes no error here; the caller's buffer contents
    // stand in for the missing bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
}

}  // namespace

std::string ProposedFileName(const std::string& name) {
    std::string proposed;
    // The search is case-sensitive, so "a.sor" takes the other branch and only loses its trailing
    // fill.
    const size_t sor = name.find(".SOR");
    if (sor != std::string::npos) {
        proposed = name.substr(0, sor + 4);
    } else {
        // The fill after the name: blanks and control characters at its end.
        size_t end = 0;
        // end is moved behind each character that is neither a blank nor a control, so blanks
        // inside a name stay: "a b  " gives end 3.
        for (size_t at = 0; at < name.size(); at += CharLength(name, at))
            if (name[at] != ' ' && !IsControl(name, at)) end = at + CharLength(name, at);
        proposed = name.substr(0, end);
    }
    std::string safe;
    for (size_t at = 0; at < proposed.size(); at += CharLength(proposed, at)) {
        // Separators and controls go before the dots are examined, because removing them can
        // create a new pair: "./." becomes "..", which the next loop then erases.
        if (IsControl(proposed, at) || proposed[at] == '/' || proposed[at] == '\\') continue;
        safe.append(proposed, at, CharLength(proposed, at));
    }
    for (size_t dots = safe.find(".."); dots != std::string::npos; dots = safe.find(".."))
        safe.erase(dots, 2);
    return safe;
}

CReadFile::CReadFile(platform::CWnd* pParent) : CVokDialog(ReadFileTemplate(), pParent) {
    OnClicked(IDC_READ_LIST, [this] { OnReadFileList(); });
    OnClicked(IDC_READ_CONTENT, [this] { OnReadFileContent(); });
    OnClicked(IDC_COMPARE, [this] { OnCompareFiles(); });
}

bool CReadFile::OnInitDialog() {
    ShowSizeGrip(1);
    CVokDialog::OnInitDialog();

    std::string strPackSum;
    if (!theApp.m_Command.ReadZeroRespondPacksum(&strPackSum)) {
        LangMessageBox(kConnectFailedText);
        strPackSum.clear();
    }
    // Only the instruments that count one package serve their files here.
    const bool serves = theApp.m_Util.HexToInt(strPackSum) == 1;
    // Both read buttons follow the same answer, so a failed query leaves a dialog that can only be
    // closed.
    EnableItem(IDC_READ_LIST, serves);
    EnableItem(IDC_READ_CONTENT, serves);

    // The strip's order sets the image numbers: 0 is the closed and 1 the open folder, as
    // InsertBoxedItem uses them. The cell widths 16 and 13 match the picture sizes in
    // ReadFileBitmap.
    m_imageList.Create(ReadFileBitmap(IDB_FOLDERS), 16, 1, kTransparent);
    m_stateImageList.Create(ReadFileBitmap(IDB_CHECKS), 13, 1, kTransparent);
    // The tree object must be attached to the dialog's control before any of the calls below can
    // reach it.
    m_tree.SubclassDlgItem(IDC_TREE, this);
    m_tree.SetImageList(m_imageList, platform::TVSIL_NORMAL);
    m_tree.SetImageList(m_stateImageList, platform::TVSIL_STATE);
    m_tree.SetItemHeight(kItemHeight);
    m_tree.SetBkColor(kTreeBackground);
    m_tree.DeleteAllItems();
    return true;
}

HTREEITEM CReadFile::InsertBoxedItem(const std::string& text, HTREEITEM parent, bool folder) {
    HTREEITEM item = folder ? m_tree.InsertItem(text, 0, 1, parent, platform::TVI_LAST)
                            : m_tree.InsertItem(text, parent, platform::TVI_LAST);
    // The mask limits the change to the check box bits, leaving the item's other state alone.
    m_tree.SetItemState(item, platform::INDEXTOSTATEIMAGEMASK(controls::kUnchecked),
                        platform::TVIS_STATEIMAGEMASK);
    return item;
}

HTREEITEM CReadFile::FolderChild(HTREEITEM parent, const std::string& text) {
    // Paths with a common beginning share items through this search: "A/B" followed by "A/C" gives
    // one A with two children.
    for (HTREEITEM child = m_tree.GetChildItem(parent); child;
         child = m_tree.GetNextSiblingItem(child))
        if (m_tree.GetItemText(child) == text) return child;
    return InsertBoxedItem(text, parent, true);
}

void CReadFile::OnReadFileList() {
    m_tree.DeleteAllItems();
    // Tree and list are cleared together, since the items' data are positions in this list.
    m_listedFolders.clear();
    HTREEITEM root = InsertBoxedItem(LangText(kRootText), platform::TVI_ROOT, true);
    // State image 0 takes the box off the root again; only Memory and what lies below it can be
    // ticked.
    m_tree.SetItemState(root, 0, platform::TVIS_STATEIMAGEMASK);
    m_hMemoryItem = InsertBoxedItem(LangText(kMemoryText), root, false);

    m_nFolderCount = 0;
    if (!theApp.m_Command.ReadFilePathSum(kMemory, &m_nFolderCount)) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    for (int i = 0; i < m_nFolderCount; ++i) {
        std::string path;
        // A failure in this loop ends the listing but keeps the folders already shown, and their
        // files can still be received.
        if (!theApp.m_Command.ReadFilePathContent(kMemory, i, &path)) {
            LangMessageBox(kConnectFailedText);
            return;
        }
        const std::vector<std::string> parts = PathComponents(path);
        if (parts.empty()) continue;
        // A component is looked for only among the current item's own
        // children, so equal names in other places stay apart.
        HTREEITEM current = m_hMemoryItem;
        for (const std::string& part : parts) current = FolderChild(current, part);
        // The instrument's own index is stored because positions can differ: if folder 1 has an
        // empty path, folder 2 becomes entry 1 here. The entry must exist before the file names
        // are read, as they refer to it.
        m_listedFolders.push_back({i, path});
        // Selects the folder on the instrument. The file count and list commands carry only the
        // location, so without this step they could not tell which folder is meant.
        if (!theApp.m_Command.SendFilePath(kMemory, i, path)) {
            LangMessageBox(kConnectFailedText);
            return;
        }
        platform::Sleep(kFolderPauseMs);
        ReadFolderFileNames(kMemory, current, m_listedFolders.size() - 1);
    }
    m_tree.Expand(m_hMemoryItem, platform::TVE_EXPAND);
    m_tree.EnsureVisible(m_hMemoryItem);
}

void CReadFile::ReadFolderFileNames(int location, HTREEITEM folder, std::size_t listed) {
    int files = 0;
    int pages = 0;
    if (!theApp.m_Command.ReadFileSum(location, &files, &pages)) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    // Names are gathered from all pages before the first item is inserted. A failure therefore
    // leaves this folder without files, while the caller goes on with the next folder.
    std::vector<std::string> names;
    for (int p = 0; p < pages; ++p) {
        if (!theApp.m_Command.ReadFileList(location, p, &names)) {
            LangMessageBox(kConnectFailedText);
            return;
        }
    }
    // Fewer names than the instrument counted: a page came cut short (a
    // pause on a slow link ends a reply of no fixed length), and a part of
    // the folder must not pass for all of it.
    if (names.size() < static_cast<size_t>(std::max(files, 0))) {
        LangMessageBox(kConnectFailedText);
        return;
    }
    for (const std::string& name : names) {
        HTREEITEM item = InsertBoxedItem(name, folder, false);
        // The position is stored plus one so that 0 stays free for items that are not files.
        m_tree.SetItemData(item, listed + 1);
    }
}

int CReadFile::CollectCheckedFiles(HTREEITEM start, std::vector<CheckedFile>& files) const {
    int count = 0;
    for (HTREEITEM child = m_tree.GetChildItem(start); child;
         child = m_tree.GetNextSiblingItem(child)) {
        // For a file from the first listed folder the data is 1, which leads to m_listedFolders[0]
        // below.
        const std::uintptr_t data = m_tree.GetItemData(child);
        // File items only: a folder whose listing gave no files has no
        // folder to ask for them.
        if (data != 0 && data <= m_listedFolders.size() && !m_tree.GetChildItem(child) &&
            controls::IndexFromState(m_tree.GetItemState(child, platform::TVIS_STATEIMAGEMASK)) ==
                controls::kChecked) {
            files.push_back({m_tree.GetItemText(child), m_listedFolders[data - 1]});
            ++count;
        }
        // Goes deeper whether or not this item is ticked, so a ticked file under an unticked
        // folder is found too.
        count += CollectCheckedFiles(child, files);
    }
    return count;
}

void CReadFile::OnReadFileContent() {
    // Without a listing, or with nothing under Memory, the button does nothing.
    if (!m_hMemoryItem || !m_tree.GetChildItem(m_hMemoryItem)) return;
    std::vector<CheckedFile> selected;
    const int iFileSelectedBound = CollectCheckedFiles(m_hMemoryItem, selected);
    SetProgressRange(IDC_FILE_BAR, 0, kFileBarStep * iFileSelectedBound);
    SetProgressPos(IDC_FILE_BAR, 0);
    SetProgressPos(IDC_BLOCK_BAR, 0);
    for (int i = 0; i < iFileSelectedBound; ++i) {
        const CheckedFile& file = selected[static_cast<size_t>(i)];
        // The folder is selected anew for each file, since neighbours in the selection may come
        // from different folders. A failure here ends the whole run.
        if (!theApp.m_Command.SendFilePath(kMemory, file.folder.index, file.folder.path)) {
            LangMessageBox(kConnectFailedText);
            return;
        }
        platform::Sleep(kFolderPauseMs);
        // The result is not used: a file that fails or whose chooser is cancelled does not keep
        // the next ones from being received.
        ReceiveFile(kMemory, file.name);
        SetProgressPos(IDC_FILE_BAR, kFileBarStep * (i + 1));
    }
}

int CReadFile::ReceiveFile(int location, const std::string& name) {
    long lFileSize = 0;
    int iFilePackSum = 0;
    // The size is refused when the blocks cannot hold it.
    if (!theApp.m_Command.ReadFileSize(location, name, &lFileSize, &iFilePackSum)) {
        LangMessageBox(kConnectFailedText);
        return 0;
    }
    // Room for whole blocks, because each read fills one block. A file of 2500 bytes in 3 blocks
    // of 1024 takes 3072 bytes here, and only its 2500 are written at the end.
    std::vector<uint8_t> data(static_cast<size_t>(iFilePackSum) * COTDRCommand::FILE_BLOCK_BYTES);
    SetProgressRange(IDC_BLOCK_BAR, 0, iFilePackSum);
    SetProgressPos(IDC_BLOCK_BAR, 0);
    for (int b = 0; b < iFilePackSum; ++b) {
        if (!theApp.m_Command.ReadFileContent(
                location, name, b,
                data.data() + static_cast<size_t>(b) * COTDRCommand::FILE_BLOCK_BYTES)) {
            LangMessageBox(kConnectFailedText);
            return 0;
        }
        platform::Sleep(kBlockPauseMs);
        SetProgressPos(IDC_BLOCK_BAR, b);
    }

    const std::string strInitFileName = ProposedFileName(name);
    platform::CFileDialog dlg(false, kSorExtension, strInitFileName,
                              platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT,
                              kSorFilter, this);
    dlg.m_ofn.initialDir = platform::CurrentFolder();
    // The chooser opens only after the last block has arrived; cancelling it drops the received
    // data and counts as not received.
    if (dlg.DoModal() != platform::IDOK) return 0;
    const std::string path = dlg.GetPathName();
    if (!theApp.m_Command.SaveFile(path, data.data(), static_cast<uint32_t>(lFileSize))) {
        ReportWriteFailure(path);
        return 0;
    }
    return 1;
}

void CReadFile::OnCompareFiles() {
    // Zero filling matters for files shorter than the compared range: their missing bytes count as
    // zeros.
    std::vector<uint8_t> first(kCompareBytes, 0);
    std::vector<uint8_t> second(kCompareBytes, 0);
    for (std::vector<uint8_t>* buffer : {&first, &second}) {
        platform::CFileDialog dlg(true, kSorExtension, "",
                                  platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT |
                                      platform::OFN_FILEMUSTEXIST,
                                  kSorFilter, this);
        dlg.m_ofn.initialDir = platform::CurrentFolder();
        // Cancelling either chooser ends the comparison and leaves the button's text unchanged.
        if (dlg.DoModal() != platform::IDOK) return;
        ReadFirstBytes(dlg.GetPathName(), *buffer);
    }
    // The button names the last block that differs.
    int last = -1;
    // Later differences overwrite earlier ones. If the last one is at byte 2050, the result is
    // 2050 / 1024 = block 2; with no difference the button keeps its text.
    for (size_t at = 0; at < kCompareBytes; ++at)
        if (first[at] != second[at]) last = static_cast<int>(at / COTDRCommand::FILE_BLOCK_BYTES);
    if (last >= 0) SetItemText(IDC_COMPARE, platform::Format("%d", last));
}

// The batch printing dialog: its control table, the two lists, the import
// from a multi-selection file chooser and the print buttons.
#include "report/batchprint.h"

#include <algorithm>

#include "appstate/langtext.h"
#include "appstate/tracewindow.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "platform/core/paths.h"
#include "platform/core/text.h"
#include "platform/window/filedialog.h"

using platform::Ctl;
namespace Style = platform::Style;

namespace {

// The remembered folder as the dialog shows it and the chooser starts from
// it: one that does not exist here (the default names a Windows drive) is
// the user's home folder; the INI keeps what it holds.
std::string FolderOnThisMachine(const std::string& folder) {
    // An empty folder stays empty, so that the label shows nothing before a first import.
    if (folder.empty() || platform::DirectoryExists(folder)) return folder;
    const std::string home = platform::HomeFolder();
    // Without a home folder the stored text is returned unchanged rather than lost.
    return home.empty() ? folder : home;
}

// Used as the format for the number of chosen files, so each language's text must keep exactly one
// %d.
constexpr LangTexts kSelectCount{"Select  %d  file\n", "成功选中  %d  文件\n",
                                 "Открывать  %d  файла\n"};
constexpr LangTexts kBufferTooSmall{"Buffer too samll!", "缓冲太小", "Буфер слишком мал"};
constexpr LangTexts kAlreadyImported{"The file has been imported", "该文件已经导入",
                                     "Файл был импортирован"};
constexpr LangTexts kNoFile{"No file!", "没有待打印的文件", "Нет документов для печати"};
constexpr LangTexts kTwoFiles{"At least select  two files!", "至少需要选择2个文件",
                              "По крайней мере, выбрать два файла!"};
constexpr LangTexts kFourFiles{"At least select four files!", "至少需要选择4个文件",
                               "А нужно всего лишь выбрать четыре файлы"};

constexpr unsigned kListStyle = Style::MultipleSel | Style::HScrollBar | Style::VScrollBar;
constexpr int kHorizontalExtent = 1000;

}  // namespace

const platform::DialogTemplate& CBatchPrint::Template() {
    // One table for all instances. PressEnter reads it too, to learn which controls are buttons,
    // so a button missing here would not react to Enter.
    static const platform::DialogTemplate kTemplate{
        IDD,
        "批量打印",
        {577, 342},
        {"Microsoft Sans Serif", 8},
        {
            {IDC_GROUP, Ctl::GroupBox, "批量打印", {7, 5, 563, 330}},
            {IDC_PATH_LABEL, Ctl::Static, "上次路径", {16, 22, 60, 10}},
            {IDC_PATH, Ctl::Static, "", {80, 20, 480, 13}, Style::Sunken},
            {IDC_IMPORT_LABEL, Ctl::Static, "导入文件列表", {16, 42, 120, 10}},
            {IDC_IMPORT_LIST, Ctl::ListBox, "", {16, 54, 240, 228}, kListStyle},
            {IDC_MOVE_RIGHT, Ctl::Button, ">", {266, 110, 36, 16}},
            {IDC_MOVE_LEFT, Ctl::Button, "<", {266, 134, 36, 16}},
            {IDC_MOVE_ALL_RIGHT, Ctl::Button, ">>", {266, 170, 36, 16}},
            {IDC_MOVE_ALL_LEFT, Ctl::Button, "<<", {266, 194, 36, 16}},
            {IDC_PRINT_LABEL, Ctl::Static, "打印文件列表", {312, 42, 120, 10}},
            {IDC_PRINT_LIST, Ctl::ListBox, "", {312, 54, 248, 228}, kListStyle},
            {IDC_IMPORT_FILE, Ctl::Button, "导入文件", {16, 290, 70, 16}},
            {IDC_CLEAR, Ctl::Button, "清除", {94, 290, 70, 16}},
            {IDC_ADD_FILE, Ctl::Button, "添加文件", {172, 290, 70, 16}},
            {IDC_DELETE_FILE, Ctl::Button, "删除文件", {250, 290, 70, 16}},
            {IDC_PRINT_ONE, Ctl::Button, "批量打印", {16, 312, 90, 16}},
            {IDC_PRINT_TWO, Ctl::Button, "一页打印两个图", {114, 312, 110, 16}},
            {IDC_PRINT_FOUR, Ctl::Button, "一页打印四个图", {232, 312, 110, 16}},
            {IDC_EXIT, Ctl::Button, "退出", {490, 312, 70, 16}},
        }};
    return kTemplate;
}

// The add button and ">" end in the same code, as do the delete button and "<".
CBatchPrint::CBatchPrint(platform::CWnd* parent) : CDialog(Template(), parent) {
    OnClicked(IDC_IMPORT_FILE, [this] { OnImportFile(); });
    OnClicked(IDC_CLEAR, [this] { OnClear(); });
    OnClicked(IDC_ADD_FILE, [this] { OnAddFile(); });
    OnClicked(IDC_MOVE_RIGHT, [this] { OnMoveRight(); });
    OnClicked(IDC_DELETE_FILE, [this] { OnDeleteFile(); });
    OnClicked(IDC_MOVE_LEFT, [this] { OnMoveLeft(); });
    OnClicked(IDC_MOVE_ALL_RIGHT, [this] { OnMoveAllRight(); });
    OnClicked(IDC_MOVE_ALL_LEFT, [this] { OnMoveAllLeft(); });
    OnClicked(IDC_PRINT_ONE, [this] { OnPrintOnePerPage(); });
    OnClicked(IDC_PRINT_TWO, [this] { OnPrintTwoPerPage(); });
    OnClicked(IDC_PRINT_FOUR, [this] { OnPrintFourPerPage(); });
    OnClicked(IDC_EXIT, [this] { OnExit(); });
}

bool CBatchPrint::OnInitDialog() {
    CDialog::OnInitDialog();
    std::string path;
    m_RecordData.ReadBatchPrint(&path);
    // Only the label gets the replaced folder; the stored one is not written back here.
    SetItemText(IDC_PATH, FolderOnThisMachine(path));
    // Kept so that OnOK can make this slot current again, whatever happened to it while the dialog
    // was open.
    m_byStartSlot = theApp.m_byCurSlot;
    // Gives both lists a scroll range, so that long paths can be read to their end.
    SetHorizontalExtent(IDC_IMPORT_LIST, kHorizontalExtent);
    SetHorizontalExtent(IDC_PRINT_LIST, kHorizontalExtent);
    // The callback holds this, so the hook must not outlive the dialog.
    m_keyHook = platform::HookKeyMessages(
        *this, [this](unsigned msg, unsigned code) { return PreTranslateMessage(msg, code); });
    return true;
}

bool CBatchPrint::PreTranslateMessage(unsigned msg, unsigned code) {
    // A key-down carries the virtual key code, which for a letter is its capital, with or without
    // Shift.
    if (msg != platform::WM_KEYDOWN || code != 'A') return false;
    // GetKeyState is negative while the key is held down.
    if (platform::GetKeyState(platform::VK_CONTROL) >= 0) return false;
    // Index -1 stands for all entries of the list.
    SetSel(IDC_IMPORT_LIST, -1, true);
    // A focused list's own select-all would select the print list too.
    return true;
}

void CBatchPrint::OnOK() {
    // The close box, the exit button and Enter outside a button all come through here, so the slot
    // is restored in this one place.
    theApp.m_byCurSlot = m_byStartSlot;
    EndDialog(platform::IDOK);
}

void CBatchPrint::OnSysClose() {
    OnOK();
}

void CBatchPrint::OnExit() {
    OnOK();
}

void CBatchPrint::PressEnter() {
    const int focused = FocusedItem();
    // Enter presses the focused button if there is one. With the focus in a list, or nowhere (0),
    // the loop finds no match and the dialog closes.
    for (const auto& ct : Template().controls) {
        if (ct.id == focused && focused != 0 && ct.kind == Ctl::Button) {
            Click(focused);
            return;
        }
    }
    OnOK();
}

// --- Lists -----------------------------------------------------------------------

std::vector<std::string> CBatchPrint::Entries(int id) const {
    // A copy of the texts, so a caller can change the lists while it walks through the result.
    std::vector<std::string> out;
    const int n = GetCount(id);
    for (int i = 0; i < n; ++i) out.push_back(GetLBText(id, i));
    return out;
}

bool CBatchPrint::Holds(int id, const std::string& path) const {
    const int n = GetCount(id);
    // Paths are compared character by character: two spellings of the same file count as two
    // entries.
    for (int i = 0; i < n; ++i)
        if (GetLBText(id, i) == path) return true;
    return false;
}

void CBatchPrint::OnImportFile() {
    std::string folder;
    m_RecordData.ReadBatchPrint(&folder);
    const std::string current = platform::CurrentFolder();

    platform::CFileDialog dlg(true, "(*.sor)", {},
                              platform::OFN_FILEMUSTEXIST | platform::OFN_HIDEREADONLY |
                                  platform::OFN_ALLOWMULTISELECT | platform::OFN_OVERWRITEPROMPT,
                              "*.sor|*.sor||");
    // A multiple selection returns all its paths through one buffer, so the size is raised to
    // kNameBuffer; a selection that still does not fit is reported below.
    dlg.m_ofn.nMaxFile = kNameBuffer;
    // With no remembered folder the chooser starts in the current one.
    dlg.m_ofn.initialDir = folder.empty() ? current : FolderOnThisMachine(folder);
    // Stays empty when the chooser is cancelled: the loop below does nothing and the folder just
    // read is written back as it was.
    std::vector<std::string> chosen;
    if (dlg.DoModal() == platform::IDOK) {
        chosen = dlg.GetPathNames();
        if (HasLangText(theApp.m_nLanguage))
            platform::MessageBox(
                platform::Format(LangText(kSelectCount).c_str(), static_cast<int>(chosen.size())));
        else
            platform::MessageBox("");
    }
    // Asked whatever DoModal returned, since a buffer that is too small is reported as an error
    // and not as a choice. The list is cleared so that no part of such a selection is imported.
    if (dlg.CommDlgExtendedError() == platform::FNERR_BUFFERTOOSMALL) {
        LangMessageBox(kBufferTooSmall);
        chosen.clear();
    }

    TraceWindow* view = theApp.m_pTraceWindow;
    for (size_t i = 0; i < chosen.size(); ++i) {
        const std::string& path = chosen[i];
        // Without a trace window no file can be checked, so none is imported.
        if (!view || !view->CheckSorFile(path)) continue;
        // Only the last chosen file sets the folder, and only if it passed the check. If the third
        // of three files fails, the earlier folder stays, although the first two are imported.
        if (i + 1 == chosen.size()) {
            // "/data/a.sor" gives "/data"; a path without a slash gives an empty folder.
            const size_t slash = path.find_last_of('/');
            folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
            SetItemText(IDC_PATH, folder);
        }
        // Each duplicate brings its own message, and the rest of the selection is still imported.
        if (Holds(IDC_IMPORT_LIST, path))
            LangMessageBox(kAlreadyImported);
        else
            AddString(IDC_IMPORT_LIST, path);
    }
    if (!m_RecordData.WriteBatchPrint(folder)) ReportWriteFailure(m_RecordData.GetIniPath());
}

void CBatchPrint::OnClear() {
    ResetContent(IDC_IMPORT_LIST);
    ResetContent(IDC_PRINT_LIST);
}

void CBatchPrint::OnAddFile() {
    // Entries are copied, not moved. The import list does not change in the loop, so the selected
    // indexes stay right.
    for (int i : GetSelItems(IDC_IMPORT_LIST)) {
        const std::string path = GetLBText(IDC_IMPORT_LIST, i);
        if (!Holds(IDC_PRINT_LIST, path)) AddString(IDC_PRINT_LIST, path);
    }
}

void CBatchPrint::OnMoveRight() {
    OnAddFile();
}

void CBatchPrint::OnMoveAllRight() {
    for (const std::string& path : Entries(IDC_IMPORT_LIST))
        if (!Holds(IDC_PRINT_LIST, path)) AddString(IDC_PRINT_LIST, path);
}

void CBatchPrint::RemoveFromPrintList(const std::vector<int>& indexes) {
    std::vector<int> down = indexes;
    // Highest index first, because a deletion moves up the entries after it: with 1 and 3
    // selected, deleting 1 first would turn 3 into 2, and the wrong entry would go.
    std::sort(down.rbegin(), down.rend());
    for (int i : down) {
        // The text is read before the entry is deleted, as the index then belongs to the next one.
        // A path the import list still holds is not added again.
        const std::string path = GetLBText(IDC_PRINT_LIST, i);
        if (!Holds(IDC_IMPORT_LIST, path)) AddString(IDC_IMPORT_LIST, path);
        DeleteString(IDC_PRINT_LIST, i);
    }
}

void CBatchPrint::OnDeleteFile() {
    RemoveFromPrintList(GetSelItems(IDC_PRINT_LIST));
}

void CBatchPrint::OnMoveLeft() {
    OnDeleteFile();
}

void CBatchPrint::OnMoveAllLeft() {
    // A negative count is raised to 0; cast to size_t it would ask for an enormous vector.
    std::vector<int> all(static_cast<size_t>(std::max(0, GetCount(IDC_PRINT_LIST))));
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
    RemoveFromPrintList(all);
}

// --- Printing ----------------------------------------------------------------------

std::vector<std::string> CBatchPrint::PrintListOf(int nMin) {
    // An empty result means that the list was too short and the user has been told. As the callers
    // ask for 1, 2 or 4, a list that passes is not empty.
    if (GetCount(IDC_PRINT_LIST) < nMin) {
        LangMessageBox(nMin == 1 ? kNoFile : nMin == 2 ? kTwoFiles : kFourFiles);
        return {};
    }
    return Entries(IDC_PRINT_LIST);
}

void CBatchPrint::OnPrintOnePerPage() {
    std::vector<std::string> paths = PrintListOf(1);
    // PrintListOf runs first, so its message comes even when there is no trace window to print
    // with.
    if (!paths.empty() && theApp.m_pTraceWindow) theApp.m_pTraceWindow->BatchPrint(paths, 1);
}

void CBatchPrint::OnPrintTwoPerPage() {
    // Two is the least number, not a divisor: three files are handed on as three.
    std::vector<std::string> paths = PrintListOf(2);
    if (!paths.empty() && theApp.m_pTraceWindow) theApp.m_pTraceWindow->BatchPrint(paths, 2);
}

void CBatchPrint::OnPrintFourPerPage() {
    // Four files are required even though more may follow; five are passed on as they are, in list
    // order.
    std::vector<std::string> paths = PrintListOf(4);
    if (!paths.empty() && theApp.m_pTraceWindow) theApp.m_pTraceWindow->BatchPrint(paths, 4);
}

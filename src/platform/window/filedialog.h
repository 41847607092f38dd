#pragma once
// File and folder choosers. Like message boxes they go through a hook: tests
// answer them with a path (or a cancel); the program shows the real chooser.
#include <functional>
#include <string>
#include <vector>

#include "platform/window/msgbox.h"

namespace platform {

class CWnd;

// Chooser flags the program passes (others are accepted and ignored).
constexpr unsigned OFN_OVERWRITEPROMPT = 0x00000002;
constexpr unsigned OFN_HIDEREADONLY = 0x00000004;
constexpr unsigned OFN_ALLOWMULTISELECT = 0x00000200;
constexpr unsigned OFN_PATHMUSTEXIST = 0x00000800;
constexpr unsigned OFN_FILEMUSTEXIST = 0x00001000;

struct FileDialogCall {
    bool open = true;     // open (true) or save-as chooser
    bool folder = false;  // a folder chooser
    std::string title;
    std::string defExt;      // added to a typed name that has no extension
    std::string fileName;    // initial name
    std::string filter;      // "Text (*.txt)|*.txt|All files (*.*)|*.*||"
    std::string initialDir;  // empty: the chooser's own choice
    unsigned flags = 0;
    // The characters the chosen names may take, as a Windows name buffer
    // holds them (0: no limit): with several names the folder and every
    // name, each ending with one character, and one more at the end.
    int nMaxFile = 0;
};

struct FileDialogResult {
    int result = IDCANCEL;  // IDOK or IDCANCEL
    std::vector<std::string> paths;
    // The chosen names did not fit nMaxFile: no path is taken.
    bool bBufferTooSmall = false;
};

// The error a chooser reports after it ended (CommDlgExtendedError).
constexpr unsigned FNERR_BUFFERTOOSMALL = 0x3003;

// The characters the paths take in a Windows name buffer (see nMaxFile).
size_t FileNameBufferLength(const std::vector<std::string>& paths);

// The pattern that matches the same names as pattern whatever their letters'
// case ("*.sor" also offers "A.SOR"), as Windows choosers match.
std::string CaseBlindPattern(const std::string& pattern);

using FileDialogHandler = std::function<FileDialogResult(const FileDialogCall&)>;
// Installs a script (tests); returns the one it replaces.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
// What runs when no script is installed and real dialogs are off.
FileDialogHandler SetUnscriptedFileDialogHandler(FileDialogHandler handler);
// Runs one chooser (script, real chooser, unscripted handler, else cancel).
FileDialogResult RunFileDialog(const FileDialogCall& call);

// The "|"-separated filter as pairs of description and patterns.
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter);

class CFileDialog {
public:
    CFileDialog(bool openFileDialog, std::string defExt = {}, std::string fileName = {},
                unsigned flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, std::string filter = {},
                CWnd* parent = nullptr);

    int DoModal();
    // The chosen file's full path, its name, its extension (without the dot)
    // and its name without extension.
    std::string GetPathName() const;
    std::string GetFileName() const;
    std::string GetFileExt() const;
    std::string GetFileTitle() const;
    // Every chosen path (multi-selection).
    const std::vector<std::string>& GetPathNames() const { return m_paths; }
    // FNERR_BUFFERTOOSMALL when the names did not fit, else 0.
    unsigned CommDlgExtendedError() const { return m_nError; }

    FileDialogCall m_ofn;

private:
    std::vector<std::string> m_paths;
    unsigned m_nError = 0;
};

// A folder chooser; empty when cancelled.
std::string BrowseForFolder(const std::string& title, const std::string& initialDir = {});

}  // namespace platform

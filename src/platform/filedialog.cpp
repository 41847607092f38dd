/*
 * Answers requests for a file or folder by one of three routes: an installed handler, Qt's own
 * choosers, or a fallback handler. CFileDialog and BrowseForFolder both fill a FileDialogCall and
 * pass it to RunFileDialog, which picks the route and returns a result code with the chosen paths.
 * The two handlers are shared by the whole process and guarded by one mutex. DoModal keeps the
 * paths, and the name getters only cut pieces out of the first one, so they give empty strings
 * until a dialog has succeeded.
 */
#include "platform/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <mutex>

#include "platform/modal.h"

namespace platform {
namespace {
// Guards both handlers below; it is held only while they are swapped or copied, not while one
// runs.
std::mutex g_mutex;
FileDialogHandler g_script;
FileDialogHandler g_unscripted;

// Turns "Bitmaps|*.bmp;*.dib||" into "Bitmaps (*.bmp *.dib)", as Qt wants patterns separated by
// spaces and entries by ";;".
QString QtFilter(const std::string& filter) {
    QStringList entries;
    for (const auto& [desc, patterns] : ParseFileFilter(filter)) {
        QString pats = QString::fromStdString(patterns);
        pats.replace(';', ' ');
        entries << QString::fromStdString(desc) + " (" + pats + ")";
    }
    return entries.join(";;");
}

FileDialogResult RealChooser(const FileDialogCall& call) {
    FileDialogResult r;
    QWidget* parent = QApplication::activeWindow();
    const QString title = QString::fromStdString(call.title);
    QString start = QString::fromStdString(call.initialDir);
    // Directory "docs" and name "a.txt" start the chooser at "docs/a.txt"; without a directory the
    // name stands alone.
    if (!call.fileName.empty())
        start = start.isEmpty() ? QString::fromStdString(call.fileName)
                                : start + "/" + QString::fromStdString(call.fileName);
    QStringList chosen;
    if (call.folder) {
        QString dir = QFileDialog::getExistingDirectory(parent, title, start);
        if (!dir.isEmpty()) chosen << dir;
    } else if (call.open && (call.flags & OFN_ALLOWMULTISELECT)) {
        chosen = QFileDialog::getOpenFileNames(parent, title, start, QtFilter(call.filter));
    } else if (call.open) {
        QString f = QFileDialog::getOpenFileName(parent, title, start, QtFilter(call.filter));
        if (!f.isEmpty()) chosen << f;
    } else {
        QFileDialog::Options options;
        // Qt asks before overwriting by default, so the question has to be switched off when the
        // flag is absent.
        if (!(call.flags & OFN_OVERWRITEPROMPT)) options |= QFileDialog::DontConfirmOverwrite;
        QString f = QFileDialog::getSaveFileName(parent, title, start, QtFilter(call.filter),
                                                 nullptr, options);
        if (!f.isEmpty()) {
            // A default extension may come as "bmp", "*.bmp" or "(*.bmp)".
            QString ext = QString::fromStdString(call.defExt);
            ext.remove('(').remove(')').remove('*');
            while (ext.startsWith('.')) ext.remove(0, 1);
            // With "*.bmp" reduced to "bmp", "photo" becomes "photo.bmp", while "photo.png" keeps
            // the suffix the user typed.
            if (!ext.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += "." + ext;
            chosen << f;
        }
    }
    // Qt reports a cancelled chooser as an empty string or list, so IDOK is set only when
    // something was chosen.
    if (!chosen.isEmpty()) {
        r.result = IDOK;
        for (const QString& c : chosen) r.paths.push_back(c.toStdString());
    }
    return r;
}
}  // namespace

// Returns the handler it replaces, so a caller can put it back afterwards; an empty handler
// removes the script.
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    FileDialogHandler old = std::move(g_script);
    g_script = std::move(handler);
    return old;
}

FileDialogHandler SetUnscriptedFileDialogHandler(FileDialogHandler handler) {
    std::lock_guard<std::mutex> lock(g_mutex);
    FileDialogHandler old = std::move(g_unscripted);
    g_unscripted = std::move(handler);
    return old;
}

FileDialogResult RunFileDialog(const FileDialogCall& call) {
    FileDialogHandler script, unscripted;
    {
        // The handlers are copied so that they run unlocked: one that installs another handler
        // would otherwise deadlock on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_script;
        unscripted = g_unscripted;
    }
    if (script) return script(call);
    if (RealDialogsEnabled()) return RealChooser(call);
    if (unscripted) return unscripted(call);
    std::fprintf(stderr, "file chooser \"%s\" cancelled: no window to show it in\n",
                 call.title.c_str());
    return {};
}

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Keeps a last part that has no closing bar.
    if (!cur.empty()) parts.push_back(cur);
    std::vector<std::pair<std::string, std::string>> out;
    // Parts are taken in twos: "Text|*.txt||" splits into "Text", "*.txt" and "", and the unpaired
    // empty part is dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

CFileDialog::CFileDialog(bool openFileDialog, std::string defExt, std::string fileName,
                         unsigned flags, std::string filter, CWnd*) {
    m_ofn.open = openFileDialog;
    m_ofn.defExt = std::move(defExt);
    m_ofn.fileName = std::move(fileName);
    m_ofn.flags = flags;
    m_ofn.filter = std::move(filter);
}

// An IDOK without paths counts as cancelled, and a cancelled run clears the paths of an earlier
// one.
int CFileDialog::DoModal() {
    FileDialogResult r = RunFileDialog(m_ofn);
    m_paths = r.result == IDOK ? r.paths : std::vector<std::string>{};
    return r.result == IDOK && !m_paths.empty() ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetPathName() const {
    return m_paths.empty() ? std::string() : m_paths.front();
}

std::string CFileDialog::GetFileName() const {
    std::string path = GetPathName();
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes what follows the last dot: "a.tar.gz" gives "gz", and a name without a dot gives an empty
// string.
std::string CFileDialog::GetFileExt() const {
    std::string name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The counterpart of GetFileExt: "a.tar.gz" gives "a.tar", and a name without a dot is returned
// whole.
std::string CFileDialog::GetFileTitle() const {
    std::string name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Returns an empty string when the choice is cancelled.
std::string BrowseForFolder(const std::string& title, const std::string& initialDir) {
    FileDialogCall call;
    call.folder = true;
    call.title = title;
    call.initialDir = initialDir;
    FileDialogResult r = RunFileDialog(call);
    return r.result == IDOK && !r.paths.empty() ? r.paths.front() : std::string();
}

}  // namespace platform

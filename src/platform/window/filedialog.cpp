/*
 * Runs file and folder choosers and hands back the chosen paths. CFileDialog and BrowseForFolder
 * both fill a FileDialogCall and pass it to RunFileDialog, which picks who answers: the installed
 * script, the real Qt chooser, the unscripted handler, or a plain cancel. The answer is then
 * checked against the caller's name buffer limit, whoever gave it. The remaining functions
 * translate Windows-style filters, extensions and buffer sizes into what Qt and the callers need.
 */
#include "platform/window/filedialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <mutex>

#include "platform/window/modal.h"

namespace platform {
namespace {
// Guards both handlers below; they are copied or swapped under it but called without it.
std::mutex g_mutex;
FileDialogHandler g_script;
FileDialogHandler g_unscripted;

// Turns "Text|*.txt;*.log||" into "Text (*.[tT][xX][tT] *.[lL][oO][gG])". Qt wants spaces between
// patterns and ";;" between entries.
QString QtFilter(const std::string& filter) {
    QStringList entries;
    for (const auto& [desc, patterns] : ParseFileFilter(filter)) {
        QString pats = QString::fromStdString(CaseBlindPattern(patterns));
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
    // Qt takes the folder and the suggested name as one path, so "/data" and "a.sor" become
    // "/data/a.sor".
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
        // Qt asks before overwriting unless told not to, so the option is set when the flag is
        // absent.
        if (!(call.flags & OFN_OVERWRITEPROMPT)) options |= QFileDialog::DontConfirmOverwrite;
        QString f = QFileDialog::getSaveFileName(parent, title, start, QtFilter(call.filter),
                                                 nullptr, options);
        if (!f.isEmpty()) {
            // A default extension may come as "bmp", "*.bmp" or "(*.bmp)".
            QString ext = QString::fromStdString(call.defExt);
            // "(*.bmp)" loses its brackets and star to become ".bmp", and the loop below strips
            // the dot to leave "bmp".
            ext.remove('(').remove(')').remove('*');
            while (ext.startsWith('.')) ext.remove(0, 1);
            // "plot" becomes "plot.bmp", while "plot.png" keeps its own suffix.
            if (!ext.isEmpty() && QFileInfo(f).suffix().isEmpty()) f += "." + ext;
            chosen << f;
        }
    }
    // A cancelled chooser leaves the list empty, so the result keeps its default, IDCANCEL.
    if (!chosen.isEmpty()) {
        r.result = IDOK;
        for (const QString& c : chosen) r.paths.push_back(c.toStdString());
    }
    return r;
}
}  // namespace

// The previous handler is returned so that the caller can put it back afterwards.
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
        // Copying lets the lock go before a handler runs. A handler that opens another chooser or
        // installs a new handler would otherwise block on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(g_mutex);
        script = g_script;
        unscripted = g_unscripted;
    }
    FileDialogResult r;
    if (script) {
        r = script(call);
    } else if (RealDialogsEnabled()) {
        r = RealChooser(call);
    } else if (unscripted) {
        r = unscripted(call);
    } else {
        std::fprintf(stderr, "file chooser \"%s\" cancelled: no window to show it in\n",
                     call.title.c_str());
        return {};
    }
    // Names that do not fit turn an IDOK into a cancel with the flag set, so callers see no
    // partial list. A limit of 0 skips the check.
    if (call.nMaxFile > 0 && r.result == IDOK &&
        FileNameBufferLength(r.paths) > static_cast<size_t>(call.nMaxFile)) {
        r.result = IDCANCEL;
        r.paths.clear();
        r.bBufferTooSmall = true;
    }
    return r;
}

namespace {
size_t Characters(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

// For "/a/b.txt" and "/a/c.txt" the folder takes 2+1, each name 5+1 and the end 1, giving 16. A
// single path is counted whole, plus 2. The folder is read from the first path only, so the paths
// are taken to share it.
size_t FileNameBufferLength(const std::vector<std::string>& paths) {
    if (paths.empty()) return 0;
    if (paths.size() == 1) return Characters(paths.front()) + 2;
    const std::string& first = paths.front();
    const size_t slash = first.find_last_of('/');
    size_t n = (slash == std::string::npos ? 0 : Characters(first.substr(0, slash))) + 1;
    for (const std::string& p : paths) {
        const size_t s = p.find_last_of('/');
        n += Characters(s == std::string::npos ? p : p.substr(s + 1)) + 1;
    }
    return n + 1;
}

// "*.sor" becomes "*.[sS][oO][rR]". Only ASCII letters are expanded; digits, wildcards and the
// bytes of other letters are copied as they are.
std::string CaseBlindPattern(const std::string& pattern) {
    if (pattern.find('[') != std::string::npos) return pattern;  // has its own classes
    std::string out;
    for (char c : pattern) {
        const bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z';
        if (!lower && !upper) {
            out += c;
            continue;
        }
        const char other =
            lower ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a');
        out += '[';
        out += c;
        out += other;
        out += ']';
    }
    return out;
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
    // The last part needs no closing bar. "Text|*.txt||" splits into "Text", "*.txt" and an empty
    // part, which has no partner and is dropped by the pair loop.
    if (!cur.empty()) parts.push_back(cur);
    std::vector<std::pair<std::string, std::string>> out;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;
        out.emplace_back(parts[i], parts[i + 1]);
    }
    return out;
}

// The parent argument is ignored; the real chooser opens over the active window. The public m_ofn
// can still be adjusted before DoModal, for example to set a title or nMaxFile.
CFileDialog::CFileDialog(bool openFileDialog, std::string defExt, std::string fileName,
                         unsigned flags, std::string filter, CWnd*) {
    m_ofn.open = openFileDialog;
    m_ofn.defExt = std::move(defExt);
    m_ofn.fileName = std::move(fileName);
    m_ofn.flags = flags;
    m_ofn.filter = std::move(filter);
}

int CFileDialog::DoModal() {
    FileDialogResult r = RunFileDialog(m_ofn);
    // Each run replaces the paths, so a cancel also clears those of an earlier run.
    m_paths = r.result == IDOK ? r.paths : std::vector<std::string>{};
    m_nError = r.bBufferTooSmall ? FNERR_BUFFERTOOSMALL : 0;
    // An IDOK that came without a path is reported as IDCANCEL, so after IDOK GetPathName has a
    // path to return.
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

// The last dot decides: "a.tar.gz" has the extension "gz" and the title "a.tar". For ".profile"
// the extension is "profile" and the title is empty.
std::string CFileDialog::GetFileExt() const {
    std::string name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const {
    std::string name = GetFileName();
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Goes through RunFileDialog, so installed handlers answer folder requests too and can tell them
// by call.folder.
std::string BrowseForFolder(const std::string& title, const std::string& initialDir) {
    FileDialogCall call;
    call.folder = true;
    call.title = title;
    call.initialDir = initialDir;
    FileDialogResult r = RunFileDialog(call);
    return r.result == IDOK && !r.paths.empty() ? r.paths.front() : std::string();
}

}  // namespace platform

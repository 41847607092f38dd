#include "platform/core/savefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace platform {
namespace {

// The file a symbolic link names (followed to its end), so that a save
// replaces that file and leaves the link in place; `path` otherwise.
std::string FinalTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return path;
    return resolved;
}

// A name beside the target that nothing else uses: hidden, with the process
// id and a counter, created exclusively so two writers never share one.
int CreateTemporaryBeside(const std::string& target, std::string& tempPath) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = dir + "." + name + ".tmp" + std::to_string(getpid()) + "-" +
                   std::to_string(counter.fetch_add(1));
        // 0666 so that a new file gets the mode the user's umask gives any
        // file; an existing target's mode is copied over afterwards.
        int fd = open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

CFileReplacement::CFileReplacement(const std::string& path) {
    if (path.empty()) return;
    m_target = FinalTarget(path);
    struct stat old {};
    m_existed = stat(m_target.c_str(), &old) == 0;
    // A folder or a device is never replaced by a file.
    if (m_existed && !S_ISREG(old.st_mode)) return;
    m_mode = old.st_mode & 07777;
    m_fd = CreateTemporaryBeside(m_target, m_temp);
}

CFileReplacement::~CFileReplacement() {
    Discard();
}

bool CFileReplacement::Write(const void* data, std::size_t length) {
    if (m_fd < 0 || (length > 0 && !data)) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t put = 0;
    while (put < length) {
        ssize_t n = write(m_fd, bytes + put, length - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<size_t>(n);
    }
    return true;
}

bool CFileReplacement::Commit() {
    if (m_fd < 0) return false;
    bool ok = !m_existed || fchmod(m_fd, m_mode) == 0;
    // The bytes must be on the disk before the rename makes them the file:
    // otherwise a crash right after could leave an empty file in its place.
    if (ok) ok = fsync(m_fd) == 0;
    if (close(m_fd) != 0) ok = false;
    m_fd = -1;
    if (ok) ok = rename(m_temp.c_str(), m_target.c_str()) == 0;
    if (!ok) unlink(m_temp.c_str());
    m_temp.clear();
    return ok;
}

void CFileReplacement::Discard() {
    if (m_fd < 0) return;
    close(m_fd);
    m_fd = -1;
    unlink(m_temp.c_str());
    m_temp.clear();
}

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t length) {
    if (path.empty() || (length > 0 && !data)) return false;
    CFileReplacement file(path);
    return file.Write(data, length) && file.Commit();
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    return ReplaceFileContents(path, bytes.data(), bytes.size());
}

}  // namespace platform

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

bool WriteAll(int fd, const char* data, size_t length) {
    size_t put = 0;
    while (put < length) {
        ssize_t n = write(fd, data + put, length - put);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        put += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t length) {
    if (path.empty() || (length > 0 && !data)) return false;
    const std::string target = FinalTarget(path);
    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    // A folder or a device is never replaced by a file.
    if (existed && !S_ISREG(old.st_mode)) return false;

    std::string temp;
    int fd = CreateTemporaryBeside(target, temp);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, static_cast<const char*>(data), length);
    if (ok && existed) ok = fchmod(fd, old.st_mode & 07777) == 0;
    // The bytes must be on the disk before the rename makes them the file:
    // otherwise a crash right after could leave an empty file in its place.
    if (ok) ok = fsync(fd) == 0;
    if (close(fd) != 0) ok = false;
    if (ok) ok = rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes) {
    return ReplaceFileContents(path, bytes.data(), bytes.size());
}

}  // namespace platform

/*
 * Answers where the program, its INI file and the user's folders are by asking the system at each
 * call. Only the test override is kept between calls, guarded by a mutex. ProgramDir builds on
 * ProgramPath, so the override moves the program folder as well.
 */
#include "platform/core/paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
std::string g_override;
}  // namespace

std::string ProgramPath() {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (!g_override.empty()) return g_override;
    }
    char buf[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./Brenvale";
    return std::string(buf, static_cast<size_t>(n));
}

std::string ProgramDir() {
    std::string path = ProgramPath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "./";
    return path.substr(0, slash + 1);
}

std::string IniPathFor(const std::string& programPath) {
    size_t slash = programPath.rfind('/');
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = programPath.rfind('.');
    // A dot counts only inside the file name and not as its first character: "/a.d/prog" gives
    // "/a.d/prog.ini", and "/a/.prog" gives "/a/.prog.ini".
    if (dot != std::string::npos && dot > nameStart) return programPath.substr(0, dot) + ".ini";
    return programPath + ".ini";
}

void SetProgramPathForTests(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_override = path;
}

std::string CurrentFolder() {
    char buf[PATH_MAX] = {};
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? std::string(pw->pw_dir) : std::string();
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectory(const std::string& path) {
    // mkdir also fails when the folder is already there, which still counts as success.
    if (mkdir(path.c_str(), 0755) == 0) return true;
    return DirectoryExists(path);
}

}  // namespace platform

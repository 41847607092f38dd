/*
 * Lists a folder through readdir and removes a file through unlink.
 */
#include "platform/core/dirlist.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::vector<DirEntry> ListDirectory(const std::string& dir) {
    std::vector<DirEntry> out;
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool isDir = e->d_type == DT_DIR;
        // A link or an entry of unknown type needs stat, which follows the link: a link to a
        // folder counts as a folder, a dangling one does not.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st {};
            isDir = stat((dir + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        out.push_back(DirEntry{name, isDir});
    }
    closedir(d);
    return out;
}

bool RemoveFile(const std::string& path) {
    // A name that is already gone also counts as removed.
    return unlink(path.c_str()) == 0 || access(path.c_str(), F_OK) != 0;
}

}  // namespace platform

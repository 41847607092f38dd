#pragma once
// Folder listings in the order the file system gives them, and file removal.
#include <string>
#include <vector>

namespace platform {

struct DirEntry {
    std::string name;
    bool isDirectory = false;
};

// The entries of a folder ("." and ".." left out), in the file system's
// order; empty when the folder cannot be read.
std::vector<DirEntry> ListDirectory(const std::string& dir);
// Removes one file; false when it is still there.
bool RemoveFile(const std::string& path);

}  // namespace platform

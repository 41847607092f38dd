#pragma once
// Where the program lives. The program folder is the executable's folder; the
// program INI file sits beside it. Tests point both at a temporary folder.
#include <string>

namespace platform {

// Full path of the executable (or the test override).
std::string ProgramPath();
// The program's folder, ending in '/'.
std::string ProgramDir();
// The program path with the extension of the file's own name replaced by
// ".ini", or ".ini" appended when the name has none.
std::string IniPathFor(const std::string& programPath);
// Test hook: make ProgramPath() answer `path` (empty: back to the real one).
void SetProgramPathForTests(const std::string& path);

// The process's current folder (where the file choosers start); empty when
// it cannot be told.
std::string CurrentFolder();

// The user's home folder; empty when it cannot be told.
std::string HomeFolder();

bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
// Creates one folder; true when it exists afterwards.
bool CreateDirectory(const std::string& path);

}  // namespace platform

#pragma once
// A temporary program folder: ProgramPath() points at "<folder>/Brenvale" for
// the fixture's life, so the program's INI and table files land there.
#include <string>

class TempProgramFolder {
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    // The folder, ending in '/'.
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& name) const { return dir_ + name; }
    std::string IniPath() const { return dir_ + "Brenvale.ini"; }
    // One key of the program's INI file, "<none>" where the file has none.
    std::string IniValue(const std::string& section, const std::string& key) const;
    // Writes one key of the program's INI file; false when it cannot.
    bool SetIniValue(const std::string& section, const std::string& key,
                     const std::string& value) const;

    // Whole-file helpers for tests.
    static std::string ReadFile(const std::string& path);
    static bool WriteFile(const std::string& path, const std::string& bytes);

private:
    std::string dir_;
};

#include "support/tempfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/paths.h"
#include "platform/core/profile.h"

TempProgramFolder::TempProgramFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "brenvale-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    dir_ = std::string(made ? made : tmpl.c_str()) + "/";
    platform::SetProgramPathForTests(dir_ + "Brenvale");
    platform::FlushProfileCache();
}

TempProgramFolder::~TempProgramFolder() {
    // A folder that took this one's place (`folder = make_unique<...>()`
    // makes the new one first) keeps the program path: left at the test
    // program's own, a start would write its files beside it, where every
    // test program running at the same time would share them.
    if (platform::ProgramPath() == dir_ + "Brenvale") platform::SetProgramPathForTests("");
    platform::FlushProfileCache();
    std::error_code ec;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir_, ec);
}

std::string TempProgramFolder::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempProgramFolder::WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string TempProgramFolder::IniValue(const std::string& section, const std::string& key) const {
    return platform::GetPrivateProfileString(section, key, "<none>", IniPath());
}

bool TempProgramFolder::SetIniValue(const std::string& section, const std::string& key,
                                    const std::string& value) const {
    return platform::WritePrivateProfileString(section, key.c_str(), value.c_str(), IniPath());
}

// Language files: the Language folder rebuilt from the built-in files, the
// choice of the language file by the language it names, and text lookups by
// key.
#include <cstdio>
#include <fstream>

#include "app/ownerdata.h"
#include "appstate/langfile.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "platform/core/dirlist.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/savefile.h"
#include "platform/core/text.h"

namespace {

// The language files, in the order they are written. The two last ones name
// each other's language; files are found by the language they name.
struct LanguageResource {
    uint16_t id;
    const char* fileName;
};
constexpr LanguageResource kLanguageFiles[] = {
    {150, "Multi_eng.ini"}, {189, "Multi_ch.ini"},  {190, "Multi_rus.ini"},
    {192, "Multi_fre.ini"}, {191, "Multi_por.ini"},
};
constexpr uint16_t kEnglishResource = 150;
constexpr const char* kEnglishFile = "Multi_eng.ini";

std::string LanguageDir() {
    return theApp.m_strExeDir + "Language";
}

bool IsIniName(const std::string& name) {
    return name.size() >= 4 &&
           platform::EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".ini");
}

std::string_view BuiltInBytes(uint16_t id) {
    std::string_view bytes;
    return FindOwnerData(id, &bytes) ? bytes : std::string_view{};
}

// The built-in language file that names language, or null.
const LanguageResource* BuiltInNaming(const std::string& language) {
    for (const auto& f : kLanguageFiles)
        if (platform::GetProfileStringFromText("Setting", "Language", "", BuiltInBytes(f.id)) ==
            language)
            return &f;
    return nullptr;
}

bool CanRead(const std::string& path) {
    return std::ifstream(path, std::ios::binary).is_open() && platform::FileExists(path);
}

}  // namespace

int CVerdanex10App::ExtractResourceFile(uint16_t resourceId, const std::string& path) {
    std::string_view bytes;
    if (!FindOwnerData(resourceId, &bytes)) return 0;
    // A file that could not be written is a failure, not a success, and the
    // file that was there stays as it was.
    return platform::ReplaceFileContents(path, bytes) ? 1 : 0;
}

void CVerdanex10App::SelectLanguage(const std::string& language) {
    const std::string dir = LanguageDir();
    // The folder holds exactly the built-in files afterwards: every language
    // file in it goes first, also one a user placed there.
    for (const auto& e : platform::ListDirectory(dir))
        if (!e.isDirectory && IsIniName(e.name)) platform::RemoveFile(dir + "/" + e.name);
    if (!platform::CreateDirectory(dir)) {
        ReportWriteFailureOnce(dir);
    } else {
        for (const auto& f : kLanguageFiles) {
            const std::string path = dir + "/" + f.fileName;
            if (!ExtractResourceFile(f.id, path)) ReportWriteFailureOnce(path);
        }
    }

    std::string requested = language.empty()
                                ? ReadLangProfile("Setting", "Language", "English", m_strIniFile)
                                : language;

    bool found = false;
    SetLanguageStandIn({}, {});
    for (const auto& e : platform::ListDirectory(dir)) {
        if (e.isDirectory || !IsIniName(e.name)) continue;
        const std::string path = dir + "/" + e.name;
        const std::string named = ReadLangProfile("Setting", "Language", "", path);
        if (!named.empty() && named == requested) {
            m_strLangFile = path;
            found = true;
            break;
        }
    }
    if (!found) {
        // The folder holds every built-in language, so one named only by a
        // built-in file is one the folder could not give: its built-in copy
        // stands in for the file.
        if (const LanguageResource* r = BuiltInNaming(requested)) {
            m_strLangFile = dir + "/" + r->fileName;
            SetLanguageStandIn(m_strLangFile, BuiltInBytes(r->id));
            found = true;
        }
    }
    if (!found) {
        const std::string path = dir + "/" + kEnglishFile;
        if (platform::CreateDirectory(dir) && !ExtractResourceFile(kEnglishResource, path))
            ReportWriteFailureOnce(path);
        m_strLangFile = path;
        if (!CanRead(path)) SetLanguageStandIn(path, BuiltInBytes(kEnglishResource));
    }
    // Only a language chosen by name, and one there is a file for, is kept:
    // the stored name (whatever it is, a missing one too) stays as it was
    // until the user chooses, so a language file the user means to add later
    // is not forgotten by a start in English.
    if (language.empty() || !found) return;
    if (!platform::WritePrivateProfileString("Setting", "Language", requested.c_str(),
                                             m_strIniFile))
        ReportWriteFailureOnce(m_strIniFile);
}

std::string CVerdanex10App::GetLangString(const std::string& key) {
    std::string text = ReadLanguageText(key, "Not found");
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

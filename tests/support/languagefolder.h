#pragma once
// A temporary program folder that the application's paths point at, with the
// built-in language files written into its Language folder by the program's
// own language selection. Header-only: test programs that use it link
// brenvale_app.
#include <gtest/gtest.h>

#include <string>

#include "appstate/verdanex.h"
#include "support/tempfolder.h"

class LanguageFolder : public TempProgramFolder {
public:
    // The first language, setting.ini in the folder, no language file yet.
    LanguageFolder() {
        theApp.m_nLanguage = 0;
        theApp.m_strExeDir = Dir();
        theApp.m_strIniFile = Path("setting.ini");
        theApp.m_strLangFile.clear();
    }
    // The same, then language ("English", "Chinese", ...) selected.
    explicit LanguageFolder(const std::string& language) : LanguageFolder() { Select(language); }

    // Rebuilds the Language folder and makes language the current one.
    void Select(const std::string& language) { theApp.SelectLanguage(language); }
    std::string LangDir() const { return Path("Language/"); }
};

// A test case with a language folder and no language selected yet.
class LanguageTest : public ::testing::Test {
protected:
    LanguageFolder folder;
    std::string LangDir() const { return folder.LangDir(); }
};

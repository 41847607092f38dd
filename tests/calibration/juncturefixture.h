#pragma once
// The splice parameter editor run modally in a temporary program folder,
// driven by a script of the user's actions, with every message box recorded.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "appstate/verdanex.h"
#include "calibration/juncture.h"
#include "platform/core/profile.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/tempfolder.h"

namespace jt {

using namespace juncture;

// Runs the editor; script acts in it once it has initialised, then the
// dialog ends unless the script ended it. The dialog's result.
inline int RunJuncture(const std::function<void(CJuncture&)>& script) {
    ModalDriver driver;
    driver.Then([&](platform::CDialog& d) { script(static_cast<CJuncture&>(d)); });
    CJuncture dlg;
    return dlg.DoModal();
}

// The user types text into an edit and moves on.
inline void Leave(platform::CWnd& d, int id, const std::string& text) {
    d.SetItemText(id, text);
    d.KillFocus(id);
}

inline bool Checked(const platform::CWnd& d, int id) {
    return d.GetCheck(id) == platform::BST_CHECKED;
}

inline std::vector<std::string> Items(const platform::CWnd& d, int id) {
    std::vector<std::string> out;
    for (int i = 0; i < d.GetCount(id); ++i) out.push_back(d.GetLBText(id, i));
    return out;
}

inline std::string SelectedText(const platform::CWnd& d, int id) {
    const int sel = d.GetCurSel(id);
    return sel < 0 ? std::string("<none>") : d.GetLBText(id, sel);
}

// A temporary program folder with its INI, the messages and English.
struct JunctureSetUp {
    JunctureSetUp() { theApp.m_nLanguage = 0; }
    void Ini(const char* section, const char* key, const std::string& value) const {
        ASSERT_TRUE(folder.SetIniValue(section, key, value));
    }
    // [TEST] for a 1550 nm measurement at refractive index n.
    void Test1550(const std::string& n, const std::string& range = "10 km") const {
        Ini("TEST", "WAVELENGTH", "1550");
        Ini("TEST", "REFRACTIVEINDEX1550", n);
        Ini("TEST", "DISTANCERANGE", range);
    }
    std::string IniValue(const char* section, const char* key) const {
        return folder.IniValue(section, key);
    }
    std::string ProfileFile() const { return folder.Path("RespondSK7710.ini"); }
    std::string Profile(const char* section, const char* key) const {
        return platform::GetPrivateProfileString(section, key, "<none>", ProfileFile());
    }

    TempProgramFolder folder;
    MessageLog messages;
};

}  // namespace jt

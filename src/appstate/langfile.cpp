// Dialog captions and control texts applied by id from the language file.
#include "appstate/langfile.h"

#include "appstate/verdanex.h"
#include "platform/core/profile.h"
#include "platform/core/text.h"
#include "platform/window/dialog.h"

namespace {

// The profile functions read into buffers of this many characters (one is
// the terminating zero).
constexpr size_t kTextBuffer = 1000;

// A profile text as it fits a buffer of kTextBuffer code page 936 bytes.
std::string FitBuffer(const std::string& utf8) {
    std::string ansi = platform::ToAnsi(utf8);
    if (ansi.size() < kTextBuffer) return utf8;
    size_t cut = 0;
    while (cut < kTextBuffer - 1) {
        const auto c = static_cast<unsigned char>(ansi[cut]);
        const size_t width = c >= 0x81 && c <= 0xFE ? 2 : 1;
        if (cut + width > kTextBuffer - 1) break;
        cut += width;
    }
    return platform::FromAnsi(std::string_view(ansi).substr(0, cut));
}

}  // namespace

std::string ReadLangProfile(const char* section, const std::string& key, const char* def,
                            const std::string& file) {
    return FitBuffer(platform::GetPrivateProfileString(section, key, def, file));
}

namespace {

// The built-in copy that stands in for a language file the program folder
// could not give (a read-only install): the file's path and the copy.
struct StandIn {
    std::string path;
    std::string_view bytes;
};
StandIn g_standIn;

}  // namespace

void SetLanguageStandIn(const std::string& path, std::string_view bytes) {
    g_standIn = {path, bytes};
}

std::string ReadLanguageText(const std::string& key, const char* def) {
    if (!g_standIn.path.empty() && g_standIn.path == theApp.m_strLangFile)
        return platform::GetProfileStringFromText("String", key, def, g_standIn.bytes);
    return ReadLangProfile("String", key, def, theApp.m_strLangFile);
}

void InstallDialogTexts() {
    platform::SetDialogTextSource(
        [](platform::CWnd& dialog, int dialogId) { theApp.ApplyDialogLanguage(dialog, dialogId); });
}

void CVerdanex10App::ApplyDialogLanguage(platform::CWnd& wnd, int dialogId) {
    const std::string title = ReadLanguageText(platform::Format("IDD%d_Title", dialogId), "");
    if (!title.empty()) wnd.SetWindowText(title);
    // Direct children only, in their order; a key that is missing or empty
    // keeps the control's own text.
    for (platform::CWnd* child : wnd.GetChildren()) {
        const std::string key = platform::Format("IDD%d_%d", dialogId, child->GetDlgCtrlID());
        const std::string text = ReadLanguageText(key, "");
        if (!text.empty()) child->SetWindowText(text);
    }
}

void CVerdanex10App::ReapplyDialogLanguage(platform::CWnd& wnd, int dialogId) {
    ApplyDialogLanguage(wnd, dialogId);
}

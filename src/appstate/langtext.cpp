#include "appstate/langtext.h"

#include "appstate/verdanex.h"

bool HasLangText(int lang) {
    return lang >= 0 && lang <= 2;
}

std::string LangText(const LangTexts& texts, int lang) {
    if (!HasLangText(lang)) return {};
    const char* const byLang[] = {texts.en, texts.zh, texts.ru};
    // A language a text has no variant for (null) has none to show.
    return byLang[lang] ? byLang[lang] : std::string();
}

std::string LangText(const LangTexts& texts) {
    return LangText(texts, theApp.m_nLanguage);
}

void LangMessageBox(const LangTexts& texts, const std::string& tail, unsigned type) {
    const std::string text = LangText(texts);
    if (text.empty()) return;
    platform::MessageBox(text + tail, {}, type);
}

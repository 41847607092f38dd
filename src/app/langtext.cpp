/*
 * Picks a text by language index: 0 English, 1 Chinese, 2 Russian. Any other index gives an empty
 * string, and LangMessageBox then shows no box, not even the tail.
 */
#include "app/langtext.h"

#include "app/verdanex.h"

bool HasLangText(int lang) {
    return lang >= 0 && lang <= 2;
}

std::string LangText(const LangTexts& texts, int lang) {
    if (!HasLangText(lang)) return {};
    const char* const byLang[] = {texts.en, texts.zh, texts.ru};
    return byLang[lang];
}

std::string LangText(const LangTexts& texts) {
    return LangText(texts, theApp.m_nLanguage);
}

void LangMessageBox(const LangTexts& texts, const std::string& tail, unsigned type) {
    if (!HasLangText(theApp.m_nLanguage)) return;
    platform::MessageBox(LangText(texts) + tail, {}, type);
}

/*
 * Titles the event-table window's document by the current language, not by the caller's title.
 */
#include "events/eventdoc.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

bool CEventDoc::OnNewDocument() {
    return platform::CDocument::OnNewDocument();
}

std::string CEventDoc::TitleFor(int language) {
    return LangText(kEventWindowTitle, language);
}

void CEventDoc::SetTitle(const std::string& title) {
    const std::string byLanguage = TitleFor(theApp.m_nLanguage);
    // The caller's title stands only where the language has no text.
    platform::CDocument::SetTitle(byLanguage.empty() ? title : byLanguage);
}

void CEventDoc::Serialize(bool) {}

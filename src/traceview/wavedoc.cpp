/*
 * Gives the trace document its caption: SetTitle asks TitleFor for the current language's text and
 * falls back on the proposed title when that is empty.
 */
#include "traceview/wavedoc.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

bool CWaveDoc::OnNewDocument() {
    return platform::CDocument::OnNewDocument();
}

std::string CWaveDoc::TitleFor(int language) {
    return LangText(kTraceWindowTitle, language);
}

void CWaveDoc::SetTitle(const std::string& title) {
    const std::string byLanguage = TitleFor(theApp.m_nLanguage);
    platform::CDocument::SetTitle(byLanguage.empty() ? title : byLanguage);
}

void CWaveDoc::Serialize(bool) {}

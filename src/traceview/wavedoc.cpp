#include "traceview/wavedoc.h"

#include "app/verdanex.h"

bool CWaveDoc::OnNewDocument() {
    return platform::CDocument::OnNewDocument();
}

std::string CWaveDoc::TitleFor(int language) {
    switch (language) {
        case 0:
            return "Trace";
        case 1:
            return "迹线";
        case 2:
            return "волна";
        default:
            return {};
    }
}

void CWaveDoc::SetTitle(const std::string& title) {
    const std::string byLanguage = TitleFor(theApp.m_nLanguage);
    platform::CDocument::SetTitle(byLanguage.empty() ? title : byLanguage);
}

void CWaveDoc::Serialize(bool) {}

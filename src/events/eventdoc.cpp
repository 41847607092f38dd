#include "events/eventdoc.h"

#include "app/verdanex.h"

bool CEventDoc::OnNewDocument() {
    return platform::CDocument::OnNewDocument();
}

std::string CEventDoc::TitleFor(int language) {
    switch (language) {
        case 0:
            return "Event";
        case 1:
            return "事件";
        case 2:
            return "Событие";
        default:
            return {};
    }
}

void CEventDoc::SetTitle(const std::string& title) {
    const std::string byLanguage = TitleFor(theApp.m_nLanguage);
    platform::CDocument::SetTitle(byLanguage.empty() ? title : byLanguage);
}

void CEventDoc::Serialize(bool) {}

#pragma once
// The event-table window's document: no data of its own; its title is the
// window's caption in the current language.
#include <string>

#include "platform/shell/docview.h"

class CEventDoc : public platform::CDocument {
public:
    bool OnNewDocument() override;
    void SetTitle(const std::string& title) override;
    void Serialize(bool storing) override;

    // The title for a language index; empty for any other index.
    static std::string TitleFor(int language);
};

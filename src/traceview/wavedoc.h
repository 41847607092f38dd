#pragma once
// The trace window's document. It holds no data: every trace lives in the
// application's trace slots. Its title is the trace window's caption, in the
// current language.
#include <string>

#include "platform/shell/docview.h"

class CWaveDoc : public platform::CDocument {
public:
    bool OnNewDocument() override;
    // Replaces the proposed title by the word for "trace" in the current
    // language; with a language index outside 0..2 the proposed title stays.
    void SetTitle(const std::string& title) override;
    // A trace document is never saved or loaded.
    void Serialize(bool storing) override;

    // The title for a language index; empty for any other index.
    static std::string TitleFor(int language);
};

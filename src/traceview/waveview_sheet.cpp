// The Setup command: the sheet with the test page of the model the program
// talks to (the connected instrument's, else the current trace's) and the
// system page.
#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/models.h"
#include "settings/pagesystem.h"
#include "settings/pagetest.h"
#include "settings/pagetestsk7710.h"
#include "settings/pageversion.h"
#include "settings/sheet.h"
#include "traceview/waveview.h"

namespace {

constexpr LangTexts kSetupTitle{"Setup", "设置", "установка"};
constexpr LangTexts kTestTitle{"Test Setup", "测试设置", "Параметры установки"};
constexpr LangTexts kSystemTitle{"System Setup", "系统设置", "Настройки системы"};
constexpr LangTexts kVersionTitle{"Version Information", "版本信息", "Информация о версии"};

// The page's tab text in the program's language; a language without texts
// keeps the page's own caption.
void TitlePage(platform::CPropertyPage& page, const LangTexts& title) {
    if (HasLangText(theApp.m_nLanguage)) page.SetTitle(LangText(title));
}

}  // namespace

void CWaveView::OnSheet() {
    Csheet sheet("Setup", this, 0);
    if (HasLangText(theApp.m_nLanguage)) sheet.SetTitle(LangText(kSetupTitle));

    // All four pages live for the run; the version page is titled but not
    // added, so it never shows.
    Cpagetest pageTest;
    CPagetestSK7710 pageTestSK7710;
    Cpagesystem pageSystem;
    Cpageversion pageVersion;

    platform::CPropertyPage& testPage = IsSkModel(theApp.ExchangeModel())
                                            ? static_cast<platform::CPropertyPage&>(pageTestSK7710)
                                            : pageTest;
    sheet.AddPage(&testPage);
    sheet.AddPage(&pageSystem);
    TitlePage(testPage, kTestTitle);
    TitlePage(pageSystem, kSystemTitle);
    TitlePage(pageVersion, kVersionTitle);

    sheet.DoModal();
}

// The Tool menu's Print OTDR Screen command opens the dialog of the connected
// instrument's model.
#include <memory>

#include "app/mainfrm.h"
#include "platform/shell/winapp.h"
#include "screenfixture.h"
#include "support/startedprogram.h"

namespace {

TEST(ScreenCommand, ModelChoosesTheDialog) {
    LanguageFolder folder("English");
    CurrentFolderIn cwd(folder.Dir());
    std::unique_ptr<platform::CWinApp> gui;
    ResetApp();
    ASSERT_TRUE(StartProgram(gui));
    MessageLog messages;
    struct Case {
        const char* model;
        int dialog;
    };
    for (const Case& c : {Case{"SK7710", 210}, Case{"RM5400", 210}, Case{"sk7710", 133},
                          Case{"RM6100", 133}, Case{"", 133}}) {
        theApp.m_strModel = c.model;
        ModalDriver driver;
        driver.Then([](platform::CDialog&) {});
        theApp.m_pMainWnd->RouteCommand(32774);
        ASSERT_EQ(driver.SeenIds().size(), 1u) << c.model;
        EXPECT_EQ(driver.SeenIds()[0], c.dialog) << c.model;
    }
    EXPECT_EQ(messages.Count(), 0u);  // no connection: both open silently
    gui.reset();
    ResetApp();
}

}  // namespace

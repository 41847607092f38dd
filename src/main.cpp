// The program: the GUI session, the application's start-up, the message loop.
#include <cstdlib>

#include "app/verdanex.h"
#include "platform/winapp.h"

int main(int argc, char** argv) {
    platform::GuiSession session(argc, argv, "OTDR Quorlix");
    platform::CWinApp app;
    if (!theApp.InitInstance()) return 1;
    // For the whole-program tests: leave through the File menu's Exit as soon
    // as start-up is done.
    if (std::getenv("BRENVALE_TEST_EXIT_AFTER_START")) app.PostCommand(platform::ID_APP_EXIT);
    return app.Run();
}

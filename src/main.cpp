// The program: the GUI session, the application's start-up, the message loop.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/commandline.h"
#include "appstate/verdanex.h"
#include "platform/shell/winapp.h"
#include "traceview/wavewindow.h"

int main(int argc, char** argv) {
    // The usage text needs no display. An option the program does not know
    // ends it before anything opens: a mistyped one would otherwise start the
    // program without what it asked for.
    const CommandLine given = ParseCommandLine(argc, argv);
    if (!given.unknown.empty()) {
        std::fprintf(stderr, "Brenvale: unknown option %s\n", given.unknown.c_str());
        std::fputs(UsageText().c_str(), stderr);
        return 2;
    }
    if (given.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    // The window system reads its options from its own copy of the arguments
    // before "--"; the files come from the whole command line.
    std::vector<char*> windowArgs = WindowSystemArguments(argc, argv);
    int windowArgc = static_cast<int>(windowArgs.size()) - 1;
    platform::GuiSession session(windowArgc, windowArgs.data(), "OTDR Quorlix");
    platform::CWinApp app;
    const CommandLine cmd = TakeCommandLine(argc, argv);
    if (!theApp.InitInstance()) return 1;
    // SOR files named on the command line open after the plain start, as the
    // File menu's open would.
    OpenSorFilesFromCommandLine(cmd.files);
    // For the whole-program tests: leave through the File menu's Exit as soon
    // as start-up is done.
    if (std::getenv("BRENVALE_TEST_EXIT_AFTER_START")) app.PostCommand(platform::ID_APP_EXIT);
    return app.Run();
}

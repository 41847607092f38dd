// The main of every test program: an offscreen QApplication, the C locale for
// numbers, and a message-box handler that fails the test when a box appears
// that no test has scripted.
#include <gtest/gtest.h>

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "appstate/langfile.h"
#include "platform/core/thread.h"
#include "platform/window/msgbox.h"
#include "support/guiscript.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 1);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    platform::SetMessageBoxGuiHandler([](const platform::MessageBoxCall& call) {
        ADD_FAILURE() << "Unexpected message box: " << call.text;
        return platform::DefaultAnswer(call.type);
    });
    InstallUnscriptedGuiFailures();
    // Windows and message boxes belong to the GUI thread alone.
    platform::SetOffGuiThreadHandler(
        [](const char* what) { ADD_FAILURE() << "A " << what << " call ran off the GUI thread"; });
    // Dialogs take their texts from the language file, as at start-up.
    InstallDialogTexts();
    return RUN_ALL_TESTS();
}

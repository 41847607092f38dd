#pragma once
// Modal loops go through one place so that tests can answer them. A modal
// dialog (or a common dialog such as printer set-up) runs the test's script
// when one is installed; else the real window when real dialogs are enabled
// (the program enables them at start); else the unscripted handler (tests
// install one that fails the test at once); else it is cancelled at once.
#include <functional>
#include <string>

namespace platform {

class CDialog;

struct ModalCall {
    CDialog* dialog = nullptr;  // the dialog, for dialogs built from templates
    std::string kind;           // "dialog", "print-setup", ...
    std::string title;
    int dialogId = 0;
};
using ModalHandler = std::function<int(ModalCall&)>;

// Installs a script (tests); returns the one it replaces.
ModalHandler SetModalHandler(ModalHandler handler);
// What runs when no script is installed and real dialogs are off.
ModalHandler SetUnscriptedModalHandler(ModalHandler handler);
// The program shows real modal windows, file choosers and message boxes.
void EnableRealDialogs(bool on);
bool RealDialogsEnabled();

// Runs one modal loop; realRun shows the real window and returns its result.
int RunModal(ModalCall& call, const std::function<int()>& realRun);

}  // namespace platform

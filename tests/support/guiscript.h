#pragma once
// Scripts for the window layer's modal loops, so that tests answer them the
// way a user would and never wait for a click.
//
// ModalDriver: each modal dialog that opens takes the next script: the
// script's function runs once the dialog has initialised (it reads and sets
// controls, clicks buttons); the dialog then ends with the script's result
// unless the function ended it. A modal dialog with no script left fails the
// test at once, and so does a script no dialog took.
//
// FileChooser: each file or folder chooser takes the next scripted answer
// (a path, several paths, or a cancel); an unanswered chooser fails the test.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/filedialog.h"
#include "platform/modal.h"

class ModalDriver {
public:
    using Script = std::function<void(platform::CDialog&)>;

    ModalDriver();
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    // The next modal dialog runs fn, then ends with endWith unless fn ended it.
    ModalDriver& Then(Script fn, int endWith = platform::IDCANCEL);
    // The next modal (a dialog or a common dialog) is answered with result
    // at once.
    ModalDriver& ThenAnswer(int result);

    // The dialog ids (0 for common dialogs) and kinds seen so far.
    const std::vector<int>& SeenIds() const { return seenIds_; }
    const std::vector<std::string>& SeenKinds() const { return seenKinds_; }
    size_t Pending() const { return scripts_.size(); }

private:
    struct Step {
        Script fn;
        int endWith;
    };
    int Run(platform::ModalCall& call);

    std::deque<Step> scripts_;
    std::vector<int> seenIds_;
    std::vector<std::string> seenKinds_;
    platform::ModalHandler previous_;
};

class FileChooser {
public:
    FileChooser();
    ~FileChooser();
    FileChooser(const FileChooser&) = delete;
    FileChooser& operator=(const FileChooser&) = delete;

    FileChooser& Answer(const std::string& path);
    FileChooser& AnswerMany(const std::vector<std::string>& paths);
    FileChooser& Cancel();

    const std::vector<platform::FileDialogCall>& Calls() const { return calls_; }
    size_t Pending() const { return answers_.size(); }

private:
    std::deque<platform::FileDialogResult> answers_;
    std::vector<platform::FileDialogCall> calls_;
    platform::FileDialogHandler previous_;
};

// Makes a modal dialog or chooser that no script answers fail the test at
// once (test_main installs this for every test program).
void InstallUnscriptedGuiFailures();

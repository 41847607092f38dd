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
//
// ColorChooser: the same for colour choosers (a colour or a cancel); Calls()
// shows the colour each chooser started at.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/colordialog.h"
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

class ColorChooser {
public:
    ColorChooser();
    ~ColorChooser();
    ColorChooser(const ColorChooser&) = delete;
    ColorChooser& operator=(const ColorChooser&) = delete;

    // The next chooser ends with OK and the colour (r, g, b).
    ColorChooser& Answer(int r, int g, int b);
    ColorChooser& Cancel();

    const std::vector<platform::ColorDialogCall>& Calls() const { return calls_; }
    size_t Pending() const { return answers_.size(); }

private:
    std::deque<platform::ColorDialogResult> answers_;
    std::vector<platform::ColorDialogCall> calls_;
    platform::ColorDialogHandler previous_;
};

// Makes a modal dialog or chooser that no script answers fail the test at
// once (test_main installs this for every test program).
void InstallUnscriptedGuiFailures();

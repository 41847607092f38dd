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

#include "platform/print/printjob.h"
#include "platform/window/colordialog.h"
#include "platform/window/dialog.h"
#include "platform/window/filedialog.h"
#include "platform/window/modal.h"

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

// PrinterDialog: each printer dialog takes the next scripted answer (a PDF
// file with its paper, orientation, resolution and margins, or a cancel); an
// unanswered one fails the test.
class PrinterDialog {
public:
    PrinterDialog();
    ~PrinterDialog();
    PrinterDialog(const PrinterDialog&) = delete;
    PrinterDialog& operator=(const PrinterDialog&) = delete;

    // atOk runs as the dialog closes with the answer, before the job starts.
    PrinterDialog& Answer(const platform::PrintDialogResult& result,
                          std::function<void()> atOk = {});
    // A PDF file at 600 dpi with margins of a quarter inch.
    PrinterDialog& AnswerPdf(const std::string& path, const std::string& paper = "A4",
                             int orientation = platform::DMORIENT_PORTRAIT, int dpi = 600);
    PrinterDialog& Cancel();

    const std::vector<platform::PrintDialogCall>& Calls() const { return calls_; }
    size_t Pending() const { return answers_.size(); }

private:
    std::deque<platform::PrintDialogResult> answers_;
    std::deque<std::function<void()>> atOk_;
    std::vector<platform::PrintDialogCall> calls_;
    platform::PrintDialogHandler previous_;
};

// PreviewScript: each print preview that opens runs the next script, which
// shows pages and presses Print or Close; one it does not end is closed.
class PreviewScript {
public:
    using Script = std::function<void(platform::CPrintPreview&)>;
    PreviewScript();
    ~PreviewScript();
    PreviewScript(const PreviewScript&) = delete;
    PreviewScript& operator=(const PreviewScript&) = delete;

    PreviewScript& Then(Script fn);
    int Opened() const { return opened_; }

private:
    std::deque<Script> scripts_;
    int opened_ = 0;
    platform::PreviewHandler previous_;
};

// Makes a modal dialog or chooser that no script answers fail the test at
// once (test_main installs this for every test program).
void InstallUnscriptedGuiFailures();

/*
 * Answers modal dialogs, choosers, printer dialogs and print previews from queues that a test
 * fills beforehand. Each class installs a handler in its constructor, keeps the one it displaced
 * and puts that back in its destructor, so objects of one class must end in reverse order of
 * creation. A handler takes the front entry of its queue; with the queue empty it records a
 * failure and, where a result is due, returns a cancel. Entries left at destruction are failures
 * too. ADD_FAILURE does not throw or return, so the calling code runs on after it.
 */
#include "support/guiscript.h"

#include <gtest/gtest.h>

ModalDriver::ModalDriver() {
    // The handler holds this, so the driver must stay at one address for as long as it is
    // installed.
    previous_ = platform::SetModalHandler([this](platform::ModalCall& call) { return Run(call); });
}

ModalDriver::~ModalDriver() {
    platform::SetModalHandler(std::move(previous_));
    if (!scripts_.empty())
        ADD_FAILURE() << scripts_.size() << " scripted modal dialog(s) never opened";
}

ModalDriver& ModalDriver::Then(Script fn, int endWith) {
    scripts_.push_back(Step{std::move(fn), endWith});
    return *this;
}

ModalDriver& ModalDriver::ThenAnswer(int result) {
    // A step without a function: Run shows the dialog and ends it with result straight away.
    scripts_.push_back(Step{nullptr, result});
    return *this;
}

int ModalDriver::Run(platform::ModalCall& call) {
    // Recorded before the queue is looked at, so an unscripted modal is listed as well.
    seenIds_.push_back(call.dialogId);
    seenKinds_.push_back(call.kind);
    if (scripts_.empty()) {
        ADD_FAILURE() << "Unscripted modal " << call.kind << " " << call.dialogId << " \""
                      << call.title << "\"";
        // Ended here because no script will do it.
        if (call.dialog) call.dialog->EndDialog(platform::IDCANCEL);
        return platform::IDCANCEL;
    }
    // The step leaves the queue before its function runs: a modal opened from inside that function
    // re-enters Run and must get the next step, not this one again.
    Step step = std::move(scripts_.front());
    scripts_.pop_front();
    // A modal without a dialog object has nothing to hand to a script, so a function queued for it
    // is dropped and only its result is used.
    if (!call.dialog) return step.endWith;
    call.dialog->ShowWindow(platform::SW_SHOW);
    if (step.fn) step.fn(*call.dialog);
    // A script that ended the dialog itself, say by clicking OK, keeps its own result; endWith
    // applies only otherwise.
    if (!call.dialog->IsEnded()) call.dialog->EndDialog(step.endWith);
    return call.dialog->ModalResult();
}

FileChooser::FileChooser() {
    previous_ = platform::SetFileDialogHandler([this](const platform::FileDialogCall& call) {
        calls_.push_back(call);
        if (answers_.empty()) {
            ADD_FAILURE() << "Unscripted file chooser \"" << call.title << "\"";
            return platform::FileDialogResult{};
        }
        platform::FileDialogResult r = answers_.front();
        answers_.pop_front();
        return r;
    });
}

FileChooser::~FileChooser() {
    platform::SetFileDialogHandler(std::move(previous_));
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted file chooser answer(s) never used";
}

FileChooser& FileChooser::Answer(const std::string& path) {
    return AnswerMany({path});
}

// One call queues one answer, which a single chooser consumes whole, however many paths it holds.
FileChooser& FileChooser::AnswerMany(const std::vector<std::string>& paths) {
    answers_.push_back(platform::FileDialogResult{platform::IDOK, paths});
    return *this;
}

FileChooser& FileChooser::Cancel() {
    answers_.push_back(platform::FileDialogResult{});
    return *this;
}

ColorChooser::ColorChooser() {
    previous_ = platform::SetColorDialogHandler([this](const platform::ColorDialogCall& call) {
        calls_.push_back(call);
        if (answers_.empty()) {
            ADD_FAILURE() << "Unscripted colour chooser";
            return platform::ColorDialogResult{};
        }
        platform::ColorDialogResult r = answers_.front();
        answers_.pop_front();
        return r;
    });
}

ColorChooser::~ColorChooser() {
    platform::SetColorDialogHandler(std::move(previous_));
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted colour chooser answer(s) never used";
}

ColorChooser& ColorChooser::Answer(int r, int g, int b) {
    // Red goes in the lowest byte and blue in the third, so (255, 128, 0) becomes 0x0080FF. Each
    // component is cut to its low eight bits.
    const auto colour =
        static_cast<std::uint32_t>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
    answers_.push_back(platform::ColorDialogResult{platform::IDOK, colour});
    return *this;
}

ColorChooser& ColorChooser::Cancel() {
    answers_.push_back(platform::ColorDialogResult{});
    return *this;
}

PrinterDialog::PrinterDialog() {
    previous_ = platform::SetPrintDialogHandler([this](const platform::PrintDialogCall& call) {
        calls_.push_back(call);
        if (answers_.empty()) {
            ADD_FAILURE() << "Unscripted printer dialog";
            return platform::PrintDialogResult{};
        }
        platform::PrintDialogResult r = answers_.front();
        answers_.pop_front();
        // atOk_ runs parallel to answers_, so both must be popped together or later answers would
        // get the wrong callback.
        std::function<void()> atOk = std::move(atOk_.front());
        atOk_.pop_front();
        // Runs after both queues have moved on, so the callback may queue further answers without
        // disturbing this one.
        if (atOk) atOk();
        return r;
    });
}

PrinterDialog::~PrinterDialog() {
    platform::SetPrintDialogHandler(std::move(previous_));
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " scripted printer dialog answer(s) never used";
}

PrinterDialog& PrinterDialog::Answer(const platform::PrintDialogResult& result,
                                     std::function<void()> atOk) {
    answers_.push_back(result);
    atOk_.push_back(std::move(atOk));
    return *this;
}

PrinterDialog& PrinterDialog::AnswerPdf(const std::string& path, const std::string& paper,
                                        int orientation, int dpi) {
    platform::PrintDialogResult r;
    r.result = platform::IDOK;
    r.strPdfPath = path;
    r.strPaper = paper;
    r.nOrientation = orientation;
    r.nResolution = dpi;
    // Millimetres: 25.4 / 4 = 6.35.
    r.margins = {6.35, 6.35, 6.35, 6.35};
    return Answer(r);
}

PrinterDialog& PrinterDialog::Cancel() {
    // Goes through Answer so that an empty callback is queued too and the two queues stay the same
    // length.
    return Answer(platform::PrintDialogResult{});
}

PreviewScript::PreviewScript() {
    previous_ = platform::SetPreviewHandler([this](platform::CPrintPreview& preview) {
        // Counts unscripted previews as well.
        ++opened_;
        if (scripts_.empty()) {
            ADD_FAILURE() << "Unscripted print preview";
            return;
        }
        Script fn = std::move(scripts_.front());
        scripts_.pop_front();
        if (fn) fn(preview);
    });
}

PreviewScript::~PreviewScript() {
    platform::SetPreviewHandler(std::move(previous_));
    if (!scripts_.empty())
        ADD_FAILURE() << scripts_.size() << " scripted print preview(s) never opened";
}

PreviewScript& PreviewScript::Then(Script fn) {
    scripts_.push_back(std::move(fn));
    return *this;
}

// These handlers capture nothing, so they can stay installed for the whole run without depending
// on an object's lifetime. They occupy slots separate from those the scripting classes set and
// restore.
void InstallUnscriptedGuiFailures() {
    platform::SetUnscriptedPrintDialogHandler([](const platform::PrintDialogCall&) {
        ADD_FAILURE() << "Unscripted printer dialog";
        return platform::PrintDialogResult{};
    });
    platform::SetUnscriptedPreviewHandler(
        [](platform::CPrintPreview&) { ADD_FAILURE() << "Unscripted print preview"; });

    platform::SetUnscriptedModalHandler([](platform::ModalCall& call) {
        ADD_FAILURE() << "Unscripted modal " << call.kind << " " << call.dialogId << " \""
                      << call.title << "\"";
        return static_cast<int>(platform::IDCANCEL);
    });
    platform::SetUnscriptedFileDialogHandler([](const platform::FileDialogCall& call) {
        ADD_FAILURE() << "Unscripted file chooser \"" << call.title << "\"";
        return platform::FileDialogResult{};
    });
    platform::SetUnscriptedColorDialogHandler([](const platform::ColorDialogCall&) {
        ADD_FAILURE() << "Unscripted colour chooser";
        return platform::ColorDialogResult{};
    });
}

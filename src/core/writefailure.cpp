/*
 * Tells the user, in the current language, that a file could not be saved or a printer refused a
 * job.
 */
#include "core/writefailure.h"

#include <mutex>
#include <set>

#include "appstate/langtext.h"
#include "platform/core/text.h"
#include "platform/window/msgbox.h"

void ReportWriteFailure(const std::string& path) {
    LangMessageBox({"Failed to save the file: ", "保存文件失败：", "Не удалось сохранить файл: "},
                   path, platform::MB_OK | platform::MB_ICONERROR);
}

void ReportWriteFailureOnce(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The path is recorded before its report, so a repeat returns here even while the first
        // message is open.
        if (!reported.insert(path).second) return;
    }
    // The lock is already released, so other threads need not wait for the message.
    ReportWriteFailure(path);
}

void ReportPrinterRefused(const std::string& printer) {
    static constexpr LangTexts kRefused{
        "The printer %s refused the job: nothing was printed.",
        "打印机 %s 拒绝了打印作业，未打印任何内容。",
        "Принтер %s отказался принять задание: ничего не напечатано."};
    const std::string text = LangText(kRefused);
    if (!text.empty()) platform::MessageBox(platform::Format(text.c_str(), printer.c_str()));
}

#include "core/writefailure.h"

#include <mutex>
#include <set>

#include "appstate/langtext.h"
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
        if (!reported.insert(path).second) return;
    }
    ReportWriteFailure(path);
}

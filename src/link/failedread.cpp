/*
 * Refuses a write when the values equal those of a failed read or carry another connection's
 * number.
 */
#include "link/failedread.h"

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

namespace {

constexpr LangTexts kReadAgainText{
    "The last read from the instrument failed: these values are not the instrument's. Read "
    "again, or change or open the values, before writing them.",
    "上次从仪器读取失败：这些数值不是仪器中的数值。请重新读取，或修改、打开数值后再写入。",
    "Последнее чтение из прибора не удалось: эти значения не те, что хранит прибор. Прочитайте "
    "снова или измените либо откройте значения, прежде чем записывать их."};

}  // namespace

void FailedReadGuard::ReadSucceeded() {
    Clear();
    // Clear leaves m_connection as it was, so a read must set it here.
    m_connection = theApp.m_Socket.ConnectionNumber();
}

bool FailedReadGuard::ReadOnEarlierConnection() const {
    // Values read on connection 1 give true once 2 is open; 0 (a file, the defaults) gives false.
    return m_connection != kNoConnection && m_connection != theApp.m_Socket.ConnectionNumber();
}

bool FailedReadGuard::Refuses(const std::vector<std::string>& shown) const {
    // One changed cell ends the first condition but not the second.
    if (!Holds(shown) && !ReadOnEarlierConnection()) return false;
    LangMessageBox(kReadAgainText, {}, platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}

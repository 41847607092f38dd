/*
 * Keeps texts by number in one map behind a mutex and hands out copies, so a later change does not
 * touch strings already returned.
 */
#include "platform/core/resstrings.h"

#include <map>
#include <mutex>

namespace platform {
namespace {
std::mutex g_mutex;
// Built on first use, so it is ready even for a call made during static initialisation.
std::map<int, std::string>& Table() {
    static std::map<int, std::string> table;
    return table;
}
}  // namespace

void SetResourceString(int id, const std::string& text) {
    std::lock_guard<std::mutex> lock(g_mutex);
    Table()[id] = text;
}

std::string LoadResourceString(int id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Table().find(id);
    return it == Table().end() ? std::string() : it->second;
}

std::string ResourceStringLine(int id, int line) {
    std::string text = LoadResourceString(id);
    size_t start = 0;
    for (int i = 0; i < line; ++i) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) return {};
        start = nl + 1;
    }
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace platform

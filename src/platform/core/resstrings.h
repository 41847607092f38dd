#pragma once
// The string table: texts by numeric id. A command's string holds its
// status-bar prompt, then "\n" and its tooltip.
#include <string>

namespace platform {

void SetResourceString(int id, const std::string& text);
// The text of id, or empty.
std::string LoadResourceString(int id);
// Line n (0-based, split at "\n") of string id, or empty.
std::string ResourceStringLine(int id, int line);

}  // namespace platform

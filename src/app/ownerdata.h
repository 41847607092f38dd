#pragma once
// The default files built into the program (resource type "OWNER_DATA"):
// setting.ini (151), Brenvale.ini (206) and the language files (150, 189, 190,
// 191, 192), each byte for byte as it is written: code page 936, CR LF.
#include <string_view>

// The bytes of resource id; false when the program has no such resource.
bool FindOwnerData(int id, std::string_view* bytes);

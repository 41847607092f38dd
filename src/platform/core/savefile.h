#pragma once
// Writing a whole file so that a failure never costs the old one: the bytes go
// to a temporary file in the target's folder and replace the target by a
// rename only once every byte is on the disk. A full disk, a file-size limit
// or a vanished folder leaves the old file byte for byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Replaces (or creates) `path` with `bytes`; true when the file now holds
// them. On false the target is as it was and no temporary file is left.
// A target that is a symbolic link has the file it points to replaced.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t length);

}  // namespace platform

#pragma once
// Writing a whole file so that a failure never costs the old one: the bytes go
// to a temporary file in the target's folder and replace the target by a
// rename only once every byte is on the disk. A full disk, a file-size limit
// or a vanished folder leaves the old file byte for byte.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Replaces (or creates) `path` with `bytes`; true when the file now holds
// them. On false the target is as it was and no temporary file is left.
// A target that is a symbolic link has the file it points to replaced.
bool ReplaceFileContents(const std::string& path, std::string_view bytes);
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t length);

// The temporary file of one replacement, for a writer that takes a file name
// rather than bytes (a PDF printer): the writer writes TemporaryPath(), and
// Commit makes that file the target. A replacement not committed removes its
// temporary, so the target stays as it was.
class CFileReplacement {
public:
    // Makes the temporary beside `path` (beside the file a link names). A
    // target that is a folder or a device gets none.
    explicit CFileReplacement(const std::string& path);
    ~CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    const std::string& TemporaryPath() const { return m_temp; }
    // Writes bytes at the temporary's end; false when not all of them got there.
    bool Write(const void* data, std::size_t length);
    // Puts the temporary's bytes on the disk and renames it over the target,
    // which keeps its mode; true when the target now holds them. Either way
    // no temporary is left.
    bool Commit();
    // Removes the temporary; the target is as it was.
    void Discard();

private:
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_existed = false;
    mode_t m_mode = 0;
};

}  // namespace platform

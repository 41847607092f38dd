// Local file helpers of the command object: writing a buffer to a file and
// reading a whole file, for the SOR reader and writer and the file transfer.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include "appstate/verdanex.h"
#include "link/otdrcommand.h"
#include "platform/core/savefile.h"
#include "platform/core/timing.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Pause after every file operation, as the instrument's file tools expect.
constexpr int kFilePauseMs = 10;

}  // namespace

int COTDRCommand::SaveFile(std::string path, const uint8_t* data, uint32_t length) {
    // The old file stays whole until the new one is complete: a full disk
    // reports a failure and costs nothing that was there.
    const bool ok = platform::ReplaceFileContents(path, data, length);
    platform::Sleep(kFilePauseMs);
    return ok ? 1 : 0;
}

int COTDRCommand::LoadWholeFile(std::string path, std::vector<uint8_t>& data) {
    // Only a regular file is read: a folder or a device has no length to take.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return 0;
    std::FILE* raw = std::fopen(path.c_str(), "rb");
    if (!raw) return 0;
    FilePtr file(raw);
    // The buffer grows to the file: there is no fixed capacity to overrun. A
    // read that comes up short (the file shrank) or a file too large for
    // memory leaves everything as it was.
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return 0;
    } catch (const std::length_error&) {
        return 0;
    }
    if (!bytes.empty() && std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
        return 0;
    file.reset();
    platform::Sleep(kFilePauseMs);
    data.swap(bytes);
    theApp.CurrentSlot().nFileLength = static_cast<int64_t>(size);
    return size != 0 ? 1 : 0;
}

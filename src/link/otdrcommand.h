#pragma once
// The instrument command object: one operation per instrument command. It
// also reads whole local files and writes buffers to files.
#include <cstdint>
#include <string>
#include <vector>

class COTDRCommand {
public:
    // Writes length bytes of data to path (created or emptied). 1 or 0.
    int SaveFile(std::string path, const uint8_t* data, uint32_t length);
    // Reads the whole of path into data and records its length in the current
    // trace slot. 1 or 0 (an empty file gives 0 with the length set to 0).
    int LoadWholeFile(std::string path, std::vector<uint8_t>& data);
};

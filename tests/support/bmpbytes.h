#pragma once
// Bitmap files built byte by byte for the reader's tests: a small picture
// whose pixel (x, y) (y counted from the top) has a known colour, written
// with or without the file header, with a 40- or 12-byte header.
#include <cstdint>
#include <functional>
#include <vector>

namespace bmptest {

struct BmpSpec {
    int width = 4;
    int height = 3;
    int bits = 8;  // 8 (palette of 256) or 24
    bool fileHeader = true;
    bool coreHeader = false;
    std::uint32_t clrUsed = 0;         // written into the info header
    std::uint32_t tableEntries = 256;  // colour entries written (8 bits)
};

// The colour of palette entry i and of pixel (x, y), as 0xRRGGBB.
inline std::uint32_t PaletteColor(int i) {
    return static_cast<std::uint32_t>(((i * 7) & 0xFF) << 16 | ((255 - i) & 0xFF) << 8 |
                                      ((i * 3) & 0xFF));
}
inline int PixelIndex(int x, int y) {
    return (x * 5 + y * 11) & 0xFF;
}

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline std::vector<std::uint8_t> MakeBmp(const BmpSpec& s) {
    std::vector<std::uint8_t> header, table, pixels;
    const int rowBytes = ((s.bits * s.width + 31) / 32) * 4;
    if (s.coreHeader) {
        Put32(header, 12);
        Put16(header, static_cast<std::uint32_t>(s.width));
        Put16(header, static_cast<std::uint32_t>(s.height));
        Put16(header, 1);
        Put16(header, static_cast<std::uint32_t>(s.bits));
    } else {
        Put32(header, 40);
        Put32(header, static_cast<std::uint32_t>(s.width));
        Put32(header, static_cast<std::uint32_t>(s.height));
        Put16(header, 1);
        Put16(header, static_cast<std::uint32_t>(s.bits));
        Put32(header, 0);  // BI_RGB
        Put32(header, 0);  // image size: computed
        Put32(header, 3780);
        Put32(header, 3780);
        Put32(header, s.clrUsed);
        Put32(header, 0);
    }
    const std::uint32_t entries = s.bits == 8 ? s.tableEntries : s.clrUsed;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint32_t c = PaletteColor(static_cast<int>(i));
        table.push_back(c & 0xFF);
        table.push_back((c >> 8) & 0xFF);
        table.push_back((c >> 16) & 0xFF);
        if (!s.coreHeader) table.push_back(0);
    }
    for (int row = s.height - 1; row >= 0; --row) {  // bottom row first
        std::vector<std::uint8_t> line;
        for (int x = 0; x < s.width; ++x) {
            const int i = PixelIndex(x, row);
            if (s.bits == 8) {
                line.push_back(static_cast<std::uint8_t>(i));
            } else {
                const std::uint32_t c = PaletteColor(i);
                line.push_back(c & 0xFF);
                line.push_back((c >> 8) & 0xFF);
                line.push_back((c >> 16) & 0xFF);
            }
        }
        line.resize(static_cast<size_t>(rowBytes), 0);
        pixels.insert(pixels.end(), line.begin(), line.end());
    }
    std::vector<std::uint8_t> out;
    if (s.fileHeader) {
        const std::uint32_t off = 14 + static_cast<std::uint32_t>(header.size() + table.size());
        out.push_back('B');
        out.push_back('M');
        Put32(out, off + static_cast<std::uint32_t>(pixels.size()));
        Put32(out, 0);
        Put32(out, off);
    }
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace bmptest

#pragma once
// Device-independent bitmap files (.bmp), read by one checked reader: every
// header value (header size, colour count, dimensions, image size, offset of
// the bits) is checked against the file before it is used, and a file that
// does not hold what its headers promise is refused whole. The file header
// (14 bytes starting "BM") is optional: without it the bitmap starts at the
// first byte. Headers of 12 bytes (core) and 40 bytes (info) are read; a core
// header is widened to the info form and its colour triples become quads.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/draw/drawcontext.h"

namespace platform {

constexpr std::uint32_t BI_RGB = 0;

struct BITMAPINFOHEADER {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // negative: rows stored top-down
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = BI_RGB;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

struct RGBQUAD {
    std::uint8_t rgbBlue = 0;
    std::uint8_t rgbGreen = 0;
    std::uint8_t rgbRed = 0;
    std::uint8_t rgbReserved = 0;
};

// A bitmap as read: the header in its 40-byte form (a zero image size and a
// zero colour count filled in), the colour table and the pixel rows, each
// padded to 4 bytes.
struct Dib {
    BITMAPINFOHEADER header;
    std::vector<RGBQUAD> colors;
    std::vector<std::uint8_t> bits;

    int Width() const { return header.biWidth; }
    int Height() const { return header.biHeight < 0 ? -header.biHeight : header.biHeight; }
};

// Colours of the table: for a core header by the bit count; for an info
// header a non-zero biClrUsed (its low 16 bits), else by the bit count.
// 1 bit: 2, 4 bits: 16, 8 bits: 256, other counts: 0.
int DibColorCount(const BITMAPINFOHEADER& header, bool coreHeader = false);
// Bytes of one row of pixels: bit count x width rounded up to 4 bytes.
std::uint64_t DibRowBytes(const BITMAPINFOHEADER& header);

// Reads a bitmap from the bytes of a file. Uncompressed bitmaps of 1, 4, 8,
// 16, 24 and 32 bits are accepted; anything else gives nothing.
std::optional<Dib> ParseDib(std::span<const std::uint8_t> file);
// Reads a bitmap file; nothing when it cannot be read or is refused.
std::optional<Dib> ReadDibFile(const std::string& strPath);

// The bitmap's pixels as a memory bitmap (top row first).
CBitmap DibToBitmap(const Dib& dib);

// A memory bitmap made from the rows of a bitmap described by bmih (1 to 32
// bits, BI_RGB; bottom-up for a positive height, so the first row in bits is
// the picture's bottom row). Empty when bits holds fewer rows than bmih
// describes.
CBitmap CreateDIBitmap(const BITMAPINFOHEADER& bmih, std::span<const std::uint8_t> bits);

// Reads scanLines rows of bitmap, from row startScan, into bits in the
// format bmih describes: 16 bits (5 bits each of red, green and blue, blue
// lowest, bit 15 zero), 24 or 32 bits, BI_RGB, each row padded to 4 bytes.
// Rows count from the bottom for a positive height, from the top for a
// negative one; what lies beyond the bitmap stays zero. The number of rows
// read; 0 when the format is not one of these or bits is too small.
int GetDIBits(const CBitmap& bitmap, int startScan, int scanLines, std::span<std::uint8_t> bits,
              const BITMAPINFOHEADER& bmih);

}  // namespace platform

// Pixel maps of the file-transfer dialog's bitmaps.
#include "remote/readfilebitmaps.h"

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/dib.h"

namespace {

// One character per pixel.
struct PaletteEntry {
    // The character that stands for this colour in the pixel maps below.
    char key;
    std::uint8_t r, g, b;
};
// Each character used in the maps needs an entry here. One without an entry would come out black,
// because the bitmap's bytes start as zeros.
constexpr PaletteEntry kPalette[] = {
    {'.', 255, 255, 255},  // white: transparent in the image lists
    {'k', 128, 96, 0},     // folder outline
    {'y', 255, 204, 0},    // folder yellow
    {'Y', 255, 240, 150},  // folder highlight
    {'g', 128, 128, 128},  // box border
    {'l', 192, 192, 192},  // grey box of a partly ticked item
    {'r', 255, 0, 0},      // tick
};

// FromPixelMaps reads exactly 16 characters from each of 16 rows without looking for a string's
// end, so no row may be shorter.
const char* const kClosedFolder[16] = {
    "................", "................", "..kkkkk.........", ".kYYYYYk........",
    "kkkkkkkkkkkkkkk.", "kYYYYYYYYYYYYYk.", "kYyyyyyyyyyyyyk.", "kYyyyyyyyyyyyyk.",
    "kYyyyyyyyyyyyyk.", "kYyyyyyyyyyyyyk.", "kYyyyyyyyyyyyyk.", "kYyyyyyyyyyyyyk.",
    "kYyyyyyyyyyyyyk.", "kkkkkkkkkkkkkkk.", "................", "................",
};
const char* const kOpenFolder[16] = {
    "................", "................", "..kkkkk.........", ".kYYYYYk........",
    "kYYYYYYYkkkkkk..", "kYYYYYYYYYYYYk..", "kYYkkkkkkkkkkkkk", "kYkyyyyyyyyyyyyk",
    "kYkyyyyyyyyyyyk.", "kkyyyyyyyyyyyyk.", "kkyyyyyyyyyyyk..", "kyyyyyyyyyyyyk..",
    "kyyyyyyyyyyyk...", "kkkkkkkkkkkkk...", "................", "................",
};

// Stands first in the strip so that state image 0, which the tree's root gets, shows nothing.
const char* const kNoBox[13] = {
    ".............", ".............", ".............", ".............", ".............",
    ".............", ".............", ".............", ".............", ".............",
    ".............", ".............", ".............",
};
const char* const kEmptyBox[13] = {
    "ggggggggggggg", "g...........g", "g...........g", "g...........g", "g...........g",
    "g...........g", "g...........g", "g...........g", "g...........g", "g...........g",
    "g...........g", "g...........g", "ggggggggggggg",
};
// The grey inside is a colour of its own, whereas the '.' inside the other boxes is transparent
// and lets the tree's background through.
const char* const kPartlyTicked[13] = {
    "ggggggggggggg", "glllllllllllg", "glllllllllllg", "glllllllllrlg", "gllllllllrrlg",
    "gllrllllrrrlg", "gllrrllrrrllg", "gllrrrrrrlllg", "glllrrrrllllg", "gllllrrlllllg",
    "glllllllllllg", "glllllllllllg", "ggggggggggggg",
};
const char* const kTicked[13] = {
    "ggggggggggggg", "g...........g", "g...........g", "g.........r.g", "g........rr.g",
    "g..r....rrr.g", "g..rr..rrr..g", "g..rrrrrr...g", "g...rrrr....g", "g....rr.....g",
    "g...........g", "g...........g", "ggggggggggggg",
};

// A 24-bit top-down bitmap of the pictures side by side.
platform::CBitmap FromPixelMaps(const std::vector<const char* const*>& pictures, int size) {
    const int width = size * static_cast<int>(pictures.size());
    platform::BITMAPINFOHEADER header;
    header.biWidth = width;
    // A negative height means that the first row in memory is the top one, so the maps can be
    // copied in reading order.
    header.biHeight = -size;
    header.biBitCount = 24;
    // Bitmap rows must fill whole groups of 4 bytes: 13 pixels take 39 bytes and are rounded up to
    // 40, while the four boxes with 52 pixels take 156 as they are.
    const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint8_t> bits(row * static_cast<size_t>(size), 0);
    for (int y = 0; y < size; ++y)
        for (size_t p = 0; p < pictures.size(); ++p)
            for (int x = 0; x < size; ++x) {
                const char key = pictures[p][y][x];
                for (const PaletteEntry& e : kPalette)
                    if (e.key == key) {
                        // Picture p starts p * size pixels into the row. For the boxes, p 2, x 1
                        // and y 3 give 3 * 156 + 27 * 3 = byte 549.
                        std::uint8_t* px = bits.data() + static_cast<size_t>(y) * row +
                                           (p * static_cast<size_t>(size) + x) * 3;
                        // A 24-bit bitmap stores blue first, then green, then red.
                        px[0] = e.b;
                        px[1] = e.g;
                        px[2] = e.r;
                    }
            }
    return platform::CreateDIBitmap(header, bits);
}

}  // namespace

platform::CBitmap ReadFileBitmap(int id) {
    if (id == IDB_FOLDERS) return FromPixelMaps({kClosedFolder, kOpenFolder}, 16);
    // The order here decides which box a state number shows, so it must stay in step with the
    // check states the tree uses.
    if (id == IDB_CHECKS) return FromPixelMaps({kNoBox, kEmptyBox, kPartlyTicked, kTicked}, 13);
    // An unknown id gives an empty bitmap object.
    return {};
}

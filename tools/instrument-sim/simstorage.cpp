/*
 * Builds the data the simulated instrument starts with: screen picture, folders of files,
 * calibration tables and colours. MakeStorage puts it all together from the generators above it,
 * which keep no state and give the same bytes for the same arguments. The two default-row
 * functions are not used there; the 3020 and 3120 handlers call them when no row is stored under a
 * key. Tables are packed strings without separators, so readers depend on each entry having its
 * exact width.
 */
#include "simstorage.h"

#include <bit>
#include <cstdio>

#include "commandtable.h"
#include "platform/core/text.h"

namespace otdrsim {

std::string ScreenPattern(int width, int height, int bytesPerPixel) {
    std::string image;
    // The scaling below divides by width - 1 and height - 1, so a side of 1 would divide by zero;
    // such a picture is returned empty.
    if (width < 2 || height < 2) return image;
    image.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) *
                  static_cast<size_t>(bytesPerPixel));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 makes the last column reach exactly 31, the largest 5-bit
            // value; green reaches 63 in the last row in the same way.
            unsigned r = static_cast<unsigned>(x * 31 / (width - 1));
            unsigned g = static_cast<unsigned>(y * 63 / (height - 1));
            unsigned b = static_cast<unsigned>((x + y) % 32);
            if (bytesPerPixel == 4) {
                // The shifts bring the 5- and 6-bit values up to 8 bits, so full red is 248 and
                // full green 252.
                image += static_cast<char>(b << 3);
                image += static_cast<char>(g << 2);
                image += static_cast<char>(r << 3);
                image += '\0';
            } else {
                // At 320 x 240 the top right pixel has red 31, green 0 and blue 319 % 32 = 31.
                // That gives 0xF81F, sent as 1F F8.
                uint16_t pixel = static_cast<uint16_t>((r << 11) | (g << 5) | b);
                image += static_cast<char>(pixel & 0xFF);
                image += static_cast<char>(pixel >> 8);
            }
        }
    }
    return image;
}

std::string FileBytes(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // A xorshift generator can't leave the state 0, so a seed equal to this constant would give
    // nothing but zero bytes. The seeds used here are small numbers.
    uint32_t x = 2463534242u ^ seed;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

std::string DefaultRespondRow(const std::string& key) {
    std::string row = key;
    // G1 and the four F switches have two settings, G2 to G4 four: each
    // stage gives G1-G4 0, 1, 2, 3 and F1-F4 0, 1, 0, 1.
    for (int i = 0; i < 32; ++i) {
        const int sw = i % 8;
        row += static_cast<char>('0' + (sw < 4 ? sw : sw % 2));
    }
    // With a 3-character key the parts add up to 3 + 32 + 18 + 15 + 1 = 69, the only length the
    // 3010 handler stores.
    for (int i = 0; i < 6; ++i) row += Hex(static_cast<unsigned>(0x800 + i), 3);
    for (int i = 0; i < 3; ++i) row += Hex(static_cast<unsigned>(0xa0 * (i + 1)), 5);
    row += '3';
    return row;
}

std::string DefaultSpliceSet(const std::string& key) {
    std::string set = key;
    // Option digits within their lists: G1 to G4 of a level 0 to 7, F1 to
    // F4 0 or 1.
    for (int i = 0; i < 48; ++i) set += static_cast<char>('0' + (i % 8 < 4 ? i % 5 : i % 2));
    // 24 digits here and 25 below bring a 5-character key and its 48 options to 102.
    for (int i = 0; i < 8; ++i) set += Hex(static_cast<unsigned>(0x700 + i), 3);
    for (int i = 0; i < 5; ++i) set += Hex(static_cast<unsigned>(0x100 * (i + 1)), 5);
    return set;
}

std::string DistanceEntryBytes(const std::string& codes, float coefficient, uint8_t intercept) {
    // The coefficient and intercept are raw bytes and may be 0, so the table has to be handled by
    // its length, not as a C string.
    return codes + FloatBytes(coefficient) + static_cast<char>(intercept);
}

namespace {

// 0.999 + 0.00001 x p as the float nearest to that six-decimal number, so
// the editor's "%1.6f" text of it turns back into the same four bytes.
float SixDecimalCoefficient(int p) {
    // The sum is made in double and rounded to float once, at the end.
    return static_cast<float>(0.999 + 0.00001 * p);
}

}  // namespace

std::string DistanceLayoutBlock(int rows) {
    // Pulse codes of each range code 0 to 9.
    static const char* const shortOrder[10] = {"012", "123", "234", "456", "678",
                                               "9AB", "AB",  "AB",  "012", "012"};
    static const char* const longOrder[10] = {"0123456",  "01234567", "23456789", "3456789A",
                                              "456789AB", "6789AB",   "789AB",    "89AB",
                                              "012",      "012345"};
    // The short lists hold 28 codes, and leaving out the last two ranges of 3 codes each gives 22;
    // the long lists hold 63. Any other row count gets the 28-entry table.
    const char* const* order = rows == 63 ? longOrder : shortOrder;
    const int ranges = rows == 22 ? 8 : 10;
    std::string block;
    for (int w = 0; w < 2; ++w) {
        // Numbers the entries across all ranges and starts again for the second wavelength. The
        // highest intercept is 62 + 100 = 162, which still fits its byte.
        int p = 0;
        for (int g = 0; g < ranges; ++g) {
            for (const char* u = order[g]; *u; ++u, ++p) {
                std::string codes{static_cast<char>('0' + w), static_cast<char>('0' + g), *u};
                block += DistanceEntryBytes(codes, SixDecimalCoefficient(p),
                                            static_cast<uint8_t>(p + 100 * w));
            }
        }
    }
    return block;
}

std::string DistancePacketTable() {
    static const char* const rangeCodes[10] = {"00", "02", "03", "05", "07",
                                               "09", "0B", "0D", "0F", "12"};
    static const char* const pulseCodes[12] = {"01", "02", "03", "05", "06", "07",
                                               "09", "0A", "0B", "0D", "0E", "10"};
    std::string table;
    // 240 entries of 10 bytes make 2400, the four packets of 600 bytes that distancePackCount
    // starts with.
    for (int e = 0; e < 240; ++e) {
        // Entry 133 gives i = 13: wavelength '1', range position 1 ("02"), pulse position 1 ("02")
        // and intercept 133.
        const int i = e % 120;
        table += static_cast<char>('0' + e / 120);
        table += rangeCodes[i / 12];
        table += pulseCodes[i % 12];
        table += FloatBytes(1.0f);
        table += static_cast<char>(static_cast<uint8_t>(e));
    }
    return table;
}

StorageState MakeStorage() {
    StorageState s;
    // A 320 x 240 picture of 16-bit pixels: 150 packets.
    s.screen.image = ScreenPattern(320, 240, 2);

    SimFolder traces{"/mnt/sdcard/OTDR", {}};
    traces.files.push_back({"T3000.SOR", FileBytes(3000, 1)});
    traces.files.push_back({"T1024.SOR", FileBytes(1024, 2)});
    traces.files.push_back({"EMPTY.SOR", ""});
    // Twelve files of 100 to 507 bytes. With the three above, the folder lists 15 names, which
    // takes two pages at the starting 10 names per page.
    for (int i = 0; i < 12; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.SOR", i);
        traces.files.push_back({name, FileBytes(static_cast<size_t>(100 + 37 * i), 10u + i)});
    }
    s.files.folders.push_back(std::move(traces));
    // Names and a folder that try to leave the folder they are saved in.
    SimFolder hostile{"/mnt/sdcard/hostile", {}};
    for (const char* name : {"../x", "../../etc/passwd", "/tmp/abs.sor", "sub/inner.sor",
                             "..\\win.sor", "C:\\boot.sor", ".."})
        hostile.files.push_back({name, FileBytes(64, 99)});
    hostile.files.push_back({platform::ToAnsi("曲线.sor"), FileBytes(200, 7)});
    s.files.folders.push_back(std::move(hostile));
    s.files.folders.push_back({"../../outside", {{"escape.sor", FileBytes(10, 5)}}});

    for (int i = 0; i < 256; ++i) {
        // 2 + 4 + 4 + 4 digits make the 14 characters of an entry, and 256 entries fill four
        // packets of 64.
        s.zeroEntries.push_back(
            Hex(static_cast<unsigned>(i), 2) + Hex(static_cast<unsigned>(0x0a00 + i), 4) +
            Hex(static_cast<unsigned>(0x0100 + i), 4) + Hex(static_cast<unsigned>(900 + i), 4));
    }
    // Thirteen values of three digits, 10 to 130, make the 39 characters.
    for (int k = 0; k < 13; ++k) s.temperature += Hex(static_cast<unsigned>(10 * (k + 1)), 3);

    // The 28-entry table of the plain instruments and the packet grid of the
    // SK7710 family, each entry at the place its editor shows and writes it.
    s.distanceBlock = DistanceLayoutBlock(28);
    s.distancePackets = DistancePacketTable();

    // Red climbs from 0 to 252 while green falls from 255 to 3 and blue is the index, so no two
    // colours are equal. Entry 1 is 0x04FB01.
    for (int i = 0; i < 64; ++i)
        s.colors.push_back(Hex(static_cast<unsigned>((i * 4) << 16 | (255 - i * 4) << 8 | i), 6));
    return s;
}

}  // namespace otdrsim

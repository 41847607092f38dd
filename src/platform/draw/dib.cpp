// The checked bitmap-file reader. Every offset and length below is compared
// with the bytes that are there before anything is read, so a short or lying
// file is refused whole instead of being read past its end.
#include "platform/draw/dib.h"

#include <QImage>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/draw/drawcontext_qt.h"

namespace platform {

namespace {

// Reads uncompressed bitmaps into a Dib, turns a Dib into a memory bitmap, and writes memory
// bitmaps back out as rows. ReadDibFile loads the bytes, ParseDib checks them and copies out
// header, colours and rows, and DibToBitmap expands the pixels one by one through PixelAt.
// CreateDIBitmap joins that path with a header and rows from the caller, while GetDIBits goes the
// opposite way. They share the row length from DibRowBytes and the rule that a positive height
// puts the bottom row first.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kInfoHeaderSize = 40;
// Larger files are not bitmaps a report prints.
constexpr std::uintmax_t kMaxFileSize = 256u * 1024u * 1024u;

// Lowest byte first: 0x34 0x12 reads as 0x1234. The span does not check its index, so the caller
// must have made sure that both bytes exist.
std::uint16_t Le16(std::span<const std::uint8_t> f, std::size_t at) {
    return static_cast<std::uint16_t>(f[at] | (f[at + 1] << 8));
}

std::uint32_t Le32(std::span<const std::uint8_t> f, std::size_t at) {
    // The bytes are widened before shifting, as a high byte moved up by 24 could otherwise run
    // into the sign bit of an int.
    return static_cast<std::uint32_t>(f[at]) | (static_cast<std::uint32_t>(f[at + 1]) << 8) |
           (static_cast<std::uint32_t>(f[at + 2]) << 16) |
           (static_cast<std::uint32_t>(f[at + 3]) << 24);
}

bool KnownBitCount(int bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// A colour of the table, black for an index the table does not hold.
QRgb TableColor(const std::vector<RGBQUAD>& colors, unsigned index) {
    if (index >= colors.size()) return qRgb(0, 0, 0);
    const RGBQUAD& q = colors[index];
    return qRgb(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Expects x within the width and a row of DibRowBytes length; neither is checked here.
QRgb PixelAt(const Dib& dib, const std::uint8_t* row, int x) {
    switch (dib.header.biBitCount) {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted down by 5.
            return TableColor(dib.colors, (row[x / 8] >> (7 - x % 8)) & 1);
        case 4:
            // Even pixels take the high half of the byte, odd ones the low half.
            return TableColor(dib.colors, (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
        case 8:
            return TableColor(dib.colors, row[x]);
        case 16: {
            const unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
            const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
            // Five bits become eight by repeating the top three below them, so 31 gives 255 and
            // not 248, and 16 gives 132.
            return qRgb(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
        }
        case 24:
            return qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case 32:
            // Blue comes first, as with 24 bits; the fourth byte is ignored.
            return qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
        default:
            return qRgb(0, 0, 0);
    }
}

}  // namespace

int DibColorCount(const BITMAPINFOHEADER& header, bool coreHeader) {
    // The mask holds the count to 65535 at most, which bounds the table that ParseDib allocates.
    if (!coreHeader && header.biClrUsed != 0) return static_cast<int>(header.biClrUsed & 0xFFFF);
    switch (header.biBitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

std::uint64_t DibRowBytes(const BITMAPINFOHEADER& header) {
    // Worked out in 64 bits so that a large width cannot overflow. Ten pixels of 24 bits are 240
    // bits, which round up to 8 units of 4 bytes, 32 in all. The width must be positive, since the
    // cast turns a negative one into a huge number.
    const std::uint64_t bits =
        static_cast<std::uint64_t>(header.biBitCount) * static_cast<std::uint32_t>(header.biWidth);
    return (bits + 31) / 32 * 4;
}

std::optional<Dib> ParseDib(std::span<const std::uint8_t> f) {
    // The file header is optional: without "BM" the bitmap starts at once.
    std::size_t at = 0;
    std::uint32_t offBits = 0;
    if (f.size() >= kFileHeaderSize && f[0] == 'B' && f[1] == 'M') {
        // Counted from the start of the file, so it includes the 14 bytes of the file header.
        offBits = Le32(f, 10);
        at = kFileHeaderSize;
    }
    if (f.size() < at + 4) return std::nullopt;
    const std::uint32_t headerSize = Le32(f, at);
    if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize) return std::nullopt;
    // From here on the table's start is known to lie within the file, so the subtraction at the
    // table check cannot wrap.
    if (f.size() < at + headerSize) return std::nullopt;
    const bool core = headerSize == kCoreHeaderSize;

    Dib dib;
    BITMAPINFOHEADER& h = dib.header;
    if (core) {
        // Core dimensions are unsigned 16-bit values, so such a bitmap is never top-down.
        h.biWidth = Le16(f, at + 4);
        h.biHeight = Le16(f, at + 6);
        h.biPlanes = Le16(f, at + 8);
        h.biBitCount = Le16(f, at + 10);
    } else {
        h.biWidth = static_cast<std::int32_t>(Le32(f, at + 4));
        h.biHeight = static_cast<std::int32_t>(Le32(f, at + 8));
        h.biPlanes = Le16(f, at + 12);
        h.biBitCount = Le16(f, at + 14);
        h.biCompression = Le32(f, at + 16);
        h.biSizeImage = Le32(f, at + 20);
        h.biXPelsPerMeter = static_cast<std::int32_t>(Le32(f, at + 24));
        h.biYPelsPerMeter = static_cast<std::int32_t>(Le32(f, at + 28));
        h.biClrUsed = Le32(f, at + 32);
        h.biClrImportant = Le32(f, at + 36);
    }
    // INT32_MIN has no positive counterpart, so Height() could not negate it.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return std::nullopt;
    if (h.biPlanes != 1 || !KnownBitCount(h.biBitCount) || h.biCompression != BI_RGB)
        return std::nullopt;

    // The colour table lies behind the header: triples for a core header.
    const int count = DibColorCount(h, core);
    const std::size_t entry = core ? 3 : 4;
    const std::size_t tableAt = at + headerSize;
    const std::size_t tableBytes = static_cast<std::size_t>(count) * entry;
    if (f.size() - tableAt < tableBytes) return std::nullopt;
    dib.colors.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t e = tableAt + static_cast<std::size_t>(i) * entry;
        // The file's order of blue, green, red matches the fields of RGBQUAD; a fourth byte in the
        // file is dropped.
        dib.colors[static_cast<std::size_t>(i)] = {f[e], f[e + 1], f[e + 2], 0};
    }
    if (core) {
        h.biSize = kInfoHeaderSize;
        h.biClrUsed = h.biClrImportant = static_cast<std::uint32_t>(count);
    } else if (h.biClrUsed == 0) {
        h.biClrUsed = static_cast<std::uint32_t>(count);
    }

    // The pixel rows: where the file header says, else behind the table.
    const std::uint64_t row = DibRowBytes(h);
    if (row == 0 || row > f.size()) return std::nullopt;
    const std::uint64_t need = row * static_cast<std::uint64_t>(dib.Height());
    // A size of zero is filled in from the dimensions and must fit the 32-bit field.
    if (h.biSizeImage == 0) {
        if (need > UINT32_MAX) return std::nullopt;
        h.biSizeImage = static_cast<std::uint32_t>(need);
    }
    // A stated size may exceed the rows but not fall short of them. Three by two pixels of 24 bits
    // need 2 x 12 = 24 bytes: 26 passes if the file holds that many, 20 is refused.
    if (h.biSizeImage < need) return std::nullopt;
    const std::uint64_t bitsAt = offBits != 0 ? offBits : tableAt + tableBytes;
    // The offset is compared with the file's size before it is subtracted from it, so the
    // remainder cannot wrap.
    if (bitsAt < at + headerSize || bitsAt > f.size() || f.size() - bitsAt < h.biSizeImage)
        return std::nullopt;
    // Copies the rows alone, without surplus bytes that a larger stated size covers.
    dib.bits.assign(f.begin() + static_cast<std::ptrdiff_t>(bitsAt),
                    f.begin() + static_cast<std::ptrdiff_t>(bitsAt + need));
    return dib;
}

std::optional<Dib> ReadDibFile(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The file was opened at its end, so this position is its size; a failure gives -1, which the
    // next test refuses.
    const std::streamoff size = in.tellg();
    if (size <= 0 || static_cast<std::uintmax_t>(size) > kMaxFileSize) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return ParseDib(bytes);
}

CBitmap DibToBitmap(const Dib& dib) {
    const int w = dib.Width(), h = dib.Height();
    const std::uint64_t row = DibRowBytes(dib.header);
    // Checked again because a Dib can also be filled in by hand, and PixelAt trusts the rows to be
    // there.
    if (w <= 0 || h <= 0 || dib.bits.size() < row * static_cast<std::uint64_t>(h)) return {};
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull()) return {};
    // The image wants its top row first, so with three bottom-up rows y = 0 reads row 2.
    const bool bottomUp = dib.header.biHeight > 0;
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src =
            dib.bits.data() + row * static_cast<std::uint64_t>(bottomUp ? h - 1 - y : y);
        QRgb* dst = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) dst[x] = PixelAt(dib, src, x);
    }
    return BitmapFromImage(image);
}

CBitmap CreateDIBitmap(const BITMAPINFOHEADER& bmih, std::span<const std::uint8_t> bits) {
    Dib dib;
    dib.header = bmih;
    if (dib.Width() <= 0 || dib.Height() <= 0 || !KnownBitCount(bmih.biBitCount) ||
        bmih.biCompression != BI_RGB)
        return {};
    // The need comes from the dimensions alone; biSizeImage is not consulted.
    const std::uint64_t need = DibRowBytes(bmih) * static_cast<std::uint64_t>(dib.Height());
    if (bits.size() < need) return {};
    dib.bits.assign(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(need));
    return DibToBitmap(dib);
}

int GetDIBits(const CBitmap& bitmap, int startScan, int scanLines, std::span<std::uint8_t> bits,
              const BITMAPINFOHEADER& bmih) {
    const int bpp = bmih.biBitCount;
    if ((bpp != 16 && bpp != 24 && bpp != 32) || bmih.biCompression != BI_RGB ||
        bmih.biWidth <= 0 || bmih.biHeight == 0 || bmih.biHeight == INT32_MIN || startScan < 0 ||
        scanLines <= 0)
        return 0;
    const std::uint64_t row = DibRowBytes(bmih);
    // The buffer needs room for all the rows asked for, even those that lie beyond the bitmap.
    if (bits.size() < row * static_cast<std::uint64_t>(scanLines)) return 0;
    const QImage image = BitmapToImage(bitmap).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return 0;
    const bool bottomUp = bmih.biHeight > 0;
    const int height = bottomUp ? bmih.biHeight : -bmih.biHeight;
    const int width = std::min(bmih.biWidth, image.width());
    // Cleared first because skipped rows, row padding, columns past the picture and the fourth
    // byte of 32-bit pixels are not written below.
    std::fill(bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(row * scanLines), 0);
    for (int r = 0; r < scanLines; ++r) {
        const int line = startScan + r;
        // The picture's row that this line of the described bitmap shows.
        const int y = bottomUp ? height - 1 - line : line;
        // A skipped row still counts in the returned number.
        if (y < 0 || y >= image.height() || line >= height) continue;
        const QRgb* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint8_t* dst = bits.data() + row * static_cast<std::uint64_t>(r);
        for (int x = 0; x < width; ++x) {
            const QRgb p = src[x];
            if (bpp == 16) {
                const unsigned v =
                    ((qRed(p) >> 3) << 10) | ((qGreen(p) >> 3) << 5) | (qBlue(p) >> 3);
                // Low byte first: pure red is 31 << 10 = 0x7C00, stored as 0x00 0x7C.
                dst[2 * x] = static_cast<std::uint8_t>(v & 0xFF);
                dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                std::uint8_t* d = dst + x * (bpp / 8);
                d[0] = static_cast<std::uint8_t>(qBlue(p));
                d[1] = static_cast<std::uint8_t>(qGreen(p));
                d[2] = static_cast<std::uint8_t>(qRed(p));
            }
        }
    }
    return scanLines;
}

}  // namespace platform

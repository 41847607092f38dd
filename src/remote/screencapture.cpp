/*
 * Fetches the instrument's screen as packets and turns its pixels into a form a bitmap can take.
 * The packet loop fills a work buffer, a row routine reorders that buffer in place, and a
 * converter writes one byte per colour into a second buffer. The row routines are given the row
 * length in bytes, so the reordering and the conversion must agree on which pixel size is in the
 * buffer. The routines work on the caller's spans; only the global packet and picture buffers
 * outlive a capture.
 */
#include "remote/screencapture.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"

std::array<std::uint8_t, SCREEN_PACKET_BUF_BYTES> g_ScreenPacketBuf{};
std::array<std::uint8_t, SCREEN_PACKET_BUF_BYTES> g_ScreenPacketBufSK7730{};
std::array<std::uint8_t, SCREEN_BGR640_BYTES> g_ScreenBgr640{};
std::array<std::uint8_t, SCREEN_BGR320_BYTES> g_ScreenBgr320{};

namespace {

// Pictures beyond this are no screen and would only exhaust memory.
constexpr int kMaxPictureSide = 8192;
// This is 16,777,216 pixels, a limit on the area as well as the sides: 8192 x 2048 just passes,
// while 8192 x 2049 is refused.
constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

}  // namespace

int Rgb565ToBgr24(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst) {
    std::size_t out = 0;
    // A pixel needs two source bytes and three free output bytes, so an odd last byte is ignored
    // and no pixel is written in part.
    for (std::size_t at = 0; at + 1 < src.size() && out + 3 <= dst.size(); at += 2) {
        // Pure red arrives as the bytes 00 F8, which makes v = 0xF800 and the output 00 00 F8.
        const unsigned v = src[at] | (src[at + 1] << 8);
        dst[out++] = static_cast<std::uint8_t>((v & 0x1F) << 3);
        dst[out++] = static_cast<std::uint8_t>(((v >> 5) & 0x3F) << 2);
        dst[out++] = static_cast<std::uint8_t>((v >> 11) << 3);
    }
    return 1;
}

int Rgb555ToBgr24(std::span<const std::uint16_t> src, std::span<std::uint8_t> dst, int columns,
                  int rows) {
    if (columns <= 0 || rows <= 0) return 0;
    const std::size_t perRow = static_cast<std::size_t>(columns);
    int done = 0;
    for (int r = 0; r < rows; ++r) {
        const std::size_t first = perRow * static_cast<std::size_t>(r);
        // Only whole rows are converted. src counts pixels but dst counts bytes, hence the factor
        // 3: at 320 columns a dst of 230,400 bytes takes 240 rows.
        if (first + perRow > src.size() || (first + perRow) * 3 > dst.size()) break;
        for (std::size_t c = 0; c < perRow; ++c) {
            const unsigned v = src[first + c];
            std::uint8_t* d = dst.data() + (first + c) * 3;
            d[0] = static_cast<std::uint8_t>((v & 0x1F) << 3);
            d[1] = static_cast<std::uint8_t>(((v >> 5) & 0x1F) << 3);
            d[2] = static_cast<std::uint8_t>(((v >> 10) & 0x1F) << 3);
        }
        ++done;
    }
    return done;
}

int Xrgb32ToRgb565Bytes(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst) {
    std::size_t out = 0;
    for (std::size_t at = 0; at + 3 < src.size() && out + 3 <= dst.size(); at += 4) {
        const std::uint32_t v = static_cast<std::uint32_t>(src[at]) |
                                (static_cast<std::uint32_t>(src[at + 1]) << 8) |
                                (static_cast<std::uint32_t>(src[at + 2]) << 16) |
                                (static_cast<std::uint32_t>(src[at + 3]) << 24);
        // The three values stay in the low bits of separate bytes and are not packed into 16 bits:
        // v = 0x00FF8040 gives 1F, 20, 08.
        dst[out++] = static_cast<std::uint8_t>((v >> 19) & 0x1F);
        dst[out++] = static_cast<std::uint8_t>((v >> 10) & 0x3F);
        dst[out++] = static_cast<std::uint8_t>((v >> 3) & 0x1F);
    }
    return 1;
}

void SwapScreenRows(std::span<std::uint8_t> buf, std::size_t rowBytes, int rows) {
    // A buffer too short for all the rows is left untouched; bytes beyond the last row are never
    // moved.
    if (rows <= 0 || rowBytes * static_cast<std::size_t>(rows) > buf.size()) return;
    std::vector<std::uint8_t> temp(rowBytes);
    // Stopping at half matters, because going on would swap every pair back. With 480 rows the
    // last pair is 239 and 240; with an odd count the middle row stays.
    for (int r = 0; r < rows / 2; ++r) {
        std::uint8_t* a = buf.data() + rowBytes * static_cast<std::size_t>(r);
        std::uint8_t* b = buf.data() + rowBytes * static_cast<std::size_t>(rows - 1 - r);
        std::memcpy(temp.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, temp.data(), rowBytes);
    }
}

void MirrorScreenRows(std::span<std::uint8_t> buf, std::size_t rowBytes, int rows,
                      std::size_t pixelBytes) {
    if (rows <= 0 || pixelBytes == 0 || rowBytes * static_cast<std::size_t>(rows) > buf.size())
        return;
    const std::size_t pixels = rowBytes / pixelBytes;
    std::vector<std::uint8_t> row(rowBytes), mirrored(rowBytes);
    for (int r = 0; r < rows; ++r) {
        std::uint8_t* at = buf.data() + rowBytes * static_cast<std::size_t>(r);
        std::memcpy(row.data(), at, rowBytes);
        // Whole pixels are moved, so the bytes inside a pixel keep their order; reversing single
        // bytes would spoil 16-bit colours.
        for (std::size_t k = 0; k < pixels; ++k)
            std::memcpy(mirrored.data() + k * pixelBytes,
                        row.data() + (pixels - 1 - k) * pixelBytes, pixelBytes);
        // Bytes left over at the end of a row, when rowBytes is no multiple of pixelBytes, keep
        // their place.
        std::memcpy(at, mirrored.data(), pixels * pixelBytes);
    }
}

bool ReceiveScreenPackets(int count, std::span<std::uint8_t, SCREEN_PACKET_BUF_BYTES> packetBuf,
                          std::span<std::uint8_t> work) {
    // Every picture is whole packets of the same length: a packet of
    // another length would put the rest of the picture out of place.
    if (count <= 0 || work.size() % static_cast<std::size_t>(count) != 0) return false;
    // Both picture sizes give 1024 here: 153,600 / 150 and 614,400 / 600.
    const std::size_t packetBytes = work.size() / static_cast<std::size_t>(count);
    for (int i = 0; i < count; ++i) {
        const std::string packNo = theApp.m_Util.IntToStrA(i, 16, 4);
        std::string strData;
        int iPackNum = 0;
        if (!theApp.m_Command.ReadImageDataEx(packNo, packetBuf.data(), &strData, &iPackNum))
            return false;
        const std::size_t n = static_cast<std::size_t>(iPackNum);
        // The first test keeps each copy inside work, the second inside packetBuf, since 35 + 1024
        // = 1059. A negative length becomes a huge n and fails as well.
        if (n != packetBytes || n > SCREEN_PACKET_DATA_BYTES) return false;
        std::memcpy(work.data() + static_cast<std::size_t>(i) * n,
                    packetBuf.data() + SCREEN_PACKET_DATA_AT, n);
    }
    return true;
}

platform::BITMAPINFOHEADER ScreenBitmapHeader(int width, int height, int bitCount) {
    platform::BITMAPINFOHEADER bmih;
    bmih.biSize = 40;
    bmih.biWidth = width;
    // A positive height marks the rows as bottom-up, so received rows must be in that order before
    // they meet this header.
    bmih.biHeight = height;
    bmih.biPlanes = 1;
    bmih.biBitCount = static_cast<std::uint16_t>(bitCount);
    bmih.biCompression = platform::BI_RGB;
    return bmih;
}

platform::CBitmap LoadScreenBitmapFile(const std::string& path) {
    const std::optional<platform::Dib> dib = platform::ReadDibFile(path);
    if (!dib) return {};
    const int w = dib->Width(), h = dib->Height();
    if (w > kMaxPictureSide || h > kMaxPictureSide ||
        static_cast<long long>(w) * h > kMaxPicturePixels)
        return {};
    return platform::DibToBitmap(*dib);
}

std::string ScreenCurrentFolder() {
    std::error_code ec;
    // The error_code overload reports a failed lookup without throwing, and the caller then gets
    // an empty string.
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : cwd.string();
}

void ScreenConnectionMessage() {
    LangMessageBox(kConnectFailedText);
}

platform::DialogTemplate ScreenDialogTemplate(int idd) {
    using platform::Ctl;
    namespace Style = platform::Style;
    // Only the id differs between the dialogs, so a change to a control here reaches both. Buttons
    // 1027 and 1147 start hidden and disabled.
    return {
        idd,
        "屏幕截屏",
        {519, 382},
        {"Microsoft Sans Serif", 8},
        {
            {1073, Ctl::Static, "OTDR Screen", {150, 15, 133, 12}, Style::Center},
            {1029, Ctl::Static, "", {46, 35, 16, 14}},
            {1025, Ctl::Button, "屏幕截屏", {232, 351, 113, 14}, Style::Default},
            {1028, Ctl::Button, "保存", {357, 351, 58, 14}},
            {1027, Ctl::Button, "打印", {427, 351, 58, 14}, Style::Hidden | Style::Disabled},
            {1147, Ctl::Button, "打开并传送", {15, 350, 58, 14}, Style::Hidden | Style::Disabled},
        }};
}

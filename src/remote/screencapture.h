#pragma once
// The instrument's screen taken over the command protocol: the buffers that
// outlive a capture, the pixel conversions, the row reordering and the
// packet loop the two screen-capture dialogs share, and their one dialog
// template. Everything here works without a window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/draw/dib.h"
#include "platform/draw/drawcontext.h"
#include "platform/window/dlgtemplate.h"

// The raw bytes of the latest screen packet reply (or upload packet) of each
// dialog class.
constexpr std::size_t SCREEN_PACKET_BUF_BYTES = 1059;
// Where a packet's picture bytes begin in a packet reply.
constexpr std::size_t SCREEN_PACKET_DATA_AT = 35;
constexpr std::size_t SCREEN_PACKET_DATA_BYTES = 1024;
extern std::array<std::uint8_t, SCREEN_PACKET_BUF_BYTES> g_ScreenPacketBuf;
extern std::array<std::uint8_t, SCREEN_PACKET_BUF_BYTES> g_ScreenPacketBufSK7730;

// The converted pictures (blue, green, red per pixel, bottom row first).
constexpr std::size_t SCREEN_BGR640_BYTES = 640 * 480 * 3;
constexpr std::size_t SCREEN_BGR320_BYTES = 320 * 240 * 3;
extern std::array<std::uint8_t, SCREEN_BGR640_BYTES> g_ScreenBgr640;
extern std::array<std::uint8_t, SCREEN_BGR320_BYTES> g_ScreenBgr320;

// The work buffers of one capture: the raw pictures as the instrument sends
// them.
constexpr std::size_t BMP_BUF_600_BYTES = 640 * 480 * 2;
constexpr std::size_t BMP_BUF_150_BYTES = 320 * 240 * 2;
constexpr std::size_t BMP_BUF_510_BYTES = 480 * 272 * 4;

// Packet counts of the instrument's pictures.
constexpr int SCREEN_PACKETS_320 = 150;
constexpr int SCREEN_PACKETS_640 = 600;
constexpr int SCREEN_PACKETS_480 = 510;

// RGB565 pixels (low byte first) to blue, green, red bytes, each colour's
// bits moved to the top of its byte with the low bits 0 (white 0xFFFF gives
// F8 FC F8). Stops at the end of either buffer; always 1.
int Rgb565ToBgr24(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst);
// 16-bit pixels of 5 bits per colour (blue lowest) to blue, green, red bytes,
// rows x columns pixels row by row; the number of rows converted (only as
// many as both buffers hold).
int Rgb555ToBgr24(std::span<const std::uint16_t> src, std::span<std::uint8_t> dst, int columns,
                  int rows);
// 4-byte pixels (read as little-endian words v) to three bytes each:
// (v >> 19) & 0x1F, (v >> 10) & 0x3F, (v >> 3) & 0x1F; stops at the end of
// either buffer; always 1.
int Xrgb32ToRgb565Bytes(std::span<const std::uint8_t> src, std::span<std::uint8_t> dst);

// Swaps row r with row rows - 1 - r (rows of rowBytes bytes).
void SwapScreenRows(std::span<std::uint8_t> buf, std::size_t rowBytes, int rows);
// Reverses the order of the pixels within each row, the rows staying in
// order.
void MirrorScreenRows(std::span<std::uint8_t> buf, std::size_t rowBytes, int rows,
                      std::size_t pixelBytes);

// Fetches packets 0 .. count - 1 one after the other through packetBuf and
// puts packet i's N data bytes at offset i x N of work, where the count's
// packets fill work exactly. False when they cannot, at the first exchange
// that fails, and at a packet that announces a length other than N.
bool ReceiveScreenPackets(int count, std::span<std::uint8_t, SCREEN_PACKET_BUF_BYTES> packetBuf,
                          std::span<std::uint8_t> work);

// A bitmap header of BI_RGB rows, bottom-up.
platform::BITMAPINFOHEADER ScreenBitmapHeader(int width, int height, int bitCount);

// A picture file as a bitmap at its own size (empty when the file is missing,
// not a bitmap, or larger than any screen the program shows).
platform::CBitmap LoadScreenBitmapFile(const std::string& path);

// The process's current folder, where the choosers start.
std::string ScreenCurrentFolder();

// The connection message of a failed capture, in the program's language.
void ScreenConnectionMessage();

// The template of dialogs 133 and 210, which are the same.
platform::DialogTemplate ScreenDialogTemplate(int idd);

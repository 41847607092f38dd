#pragma once
// The screen-capture dialogs' picture files: the 16-bit BMP writer of Save,
// the upload of a 320 x 240 picture file to the instrument, printing a
// picture file on the default printer, and the small file routines the
// dialog classes carry. The two dialog classes share these bodies.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/draw/drawcontext.h"
#include "platform/widgets/ctl_static.h"
#include "platform/window/wnd.h"
#include "remote/screencapture.h"

// The title line's font: italic "Times New Roman" whose height 20 is the
// cell height in pixels. The font is returned for the dialog to keep.
platform::CFont SetScreenTitleFont(platform::CStatic& title);

// Shows bitmap in the picture control pictureId of dlg, at the bitmap's own
// size and centred in the dialog; a null bitmap only clears the control.
void ShowScreenPictureCentred(platform::CWnd& dlg, platform::CStatic& picture, int pictureId,
                              const platform::CBitmap& bitmap);

// Writes bitmap as a BMP file of 16 bits per pixel (5 bits each of red,
// green and blue, blue lowest), bottom row first, rows padded to 4 bytes,
// with the bitmap's own width and height. An existing file is replaced.
// False when the file cannot be created or written.
bool WriteScreenBitmapFile(const platform::CBitmap& bitmap, const std::string& path);

// Writes a BMP file of width x height pixels of bitCount bits from the
// caller's bottom-up rows (each padded to 4 bytes). False when bits holds
// fewer rows than that or the file cannot be written.
bool WriteBitmapBitsFile(std::span<const std::uint8_t> bits, int width, int height, int bitCount,
                         const std::string& path);

// Creates the file and writes the buffer; 1, or 0 when it cannot be written.
int WriteScreenBufferToFile(const std::string& path, std::span<const std::uint8_t> buffer);
// Reads up to buffer's size from the file; 1, or 0 when it cannot be opened.
int ReadScreenBufferFromFile(const std::string& path, std::span<std::uint8_t> buffer);

// The Save button: the picture control's bitmap to a file the user chooses.
void SaveScreenPicture(const platform::CStatic& picture);

// The Open and Transmit button: a 320 x 240 picture file of 16 bits per
// pixel, sent as 150 packets through packetBuf, then shown in picture.
// captureMode takes the geometry of what was sent.
void OpenAndTransmitPicture(std::span<std::uint8_t, SCREEN_PACKET_BUF_BYTES> packetBuf,
                            platform::CStatic& picture, int* captureMode);

// A picture file checked for the upload: the picture bytes to send (the
// first 153,600 bytes from the pixel offset, zeros where the file ends) and
// the packet count, or the reason it is refused.
struct UploadPicture {
    enum class Check { NotOpened, NotBitmap, NotAvailable, Ready };
    Check check = Check::NotOpened;
    std::vector<std::uint8_t> bBmpBuf150;
    int iPackageSum = 0;
};
UploadPicture ReadUploadPicture(const std::string& path);

// The Print Screen button: a picture file the user chooses, printed.
void PrintChosenBitmapFile();
// Prints the picture file on one page of the default printer, stretched
// over the printable area; messages in English.
void PrintScreenBitmapFile(const std::string& path);
// A4 paper and the orientation (1 portrait, 2 landscape, others leave it)
// in the application's printer settings; 0 when there is no printer.
int SetScreenPrinterLandscapeA4(int orientation);

/*
 * Moves screen pictures between bitmaps, BMP files, the instrument and the printer. Saving builds
 * the header bytes, joins the pixel rows to them and replaces the target file in one call. An
 * upload first reads the chosen file into an UploadPicture, and only one marked Ready is cut into
 * packets and sent. Printing loads the picture before it opens a print job, then ends or aborts
 * that job depending on how the page went. The controls, the packet buffer and the capture mode
 * belong to the callers, while the printer settings changed here are the application's.
 */
#include "remote/screenfiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "appstate/langtext.h"
#include "appstate/verdanex.h"
#include "core/writefailure.h"
#include "platform/core/savefile.h"
#include "platform/core/timing.h"
#include "platform/draw/dib.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "platform/window/filedialog.h"
#include "platform/window/msgbox.h"

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoHeaderBytes = 40;
constexpr std::uint16_t kBitmapType = 0x4D42;  // "BM"
constexpr int kUploadWidth = 320;
constexpr int kUploadHeight = 240;
constexpr int kUploadBits = 16;

// One set serves both choosers: the overwrite prompt concerns saving, the must-exist check
// opening.
constexpr unsigned kChooserFlags =
    platform::OFN_HIDEREADONLY | platform::OFN_OVERWRITEPROMPT | platform::OFN_FILEMUSTEXIST;
const char* const kBmpExt = "*.bmp";
const char* const kBmpFilter = "*.bmp|*.bmp||";

// Appends the low 16 bits of v, low byte first as the BMP format wants, whatever the machine's own
// byte order: 0x4D42 becomes 42 4D.
void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// The low half goes first, so 54 is stored as 36 00 00 00.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Reads four bytes at p, which the caller must have. Each is widened before its shift, because
// p[3] << 24 on a plain int could reach the sign bit.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The 54 header bytes of a BMP file whose pixel rows take imageBytes.
std::vector<std::uint8_t> BmpHeaders(const platform::BITMAPINFOHEADER& h,
                                     std::uint64_t imageBytes) {
    std::vector<std::uint8_t> b;
    b.reserve(kFileHeaderBytes + kInfoHeaderBytes);
    Put16(b, kBitmapType);
    // The size covers headers and rows: a 320 x 240 picture of 24 bits gives 54 + 230,400 =
    // 230,454.
    Put32(b, static_cast<std::uint32_t>(kFileHeaderBytes + kInfoHeaderBytes + imageBytes));
    Put16(b, 0);
    Put16(b, 0);
    // The pixels start at byte 54, directly after the headers. No colour table is written, so the
    // rows must be of a bit count that needs none, such as 16 or 24.
    Put32(b, kFileHeaderBytes + kInfoHeaderBytes);
    // The fields go out one by one, so the padding of the struct in memory plays no part. Their
    // order is fixed by the file format.
    Put32(b, h.biSize);
    Put32(b, static_cast<std::uint32_t>(h.biWidth));
    Put32(b, static_cast<std::uint32_t>(h.biHeight));
    Put16(b, h.biPlanes);
    Put16(b, h.biBitCount);
    Put32(b, h.biCompression);
    Put32(b, h.biSizeImage);
    Put32(b, static_cast<std::uint32_t>(h.biXPelsPerMeter));
    Put32(b, static_cast<std::uint32_t>(h.biYPelsPerMeter));
    Put32(b, h.biClrUsed);
    Put32(b, h.biClrImportant);
    return b;
}

// Replaces the file with the headers and the rows; false when it fails.
bool WriteBmp(const std::string& path, const std::vector<std::uint8_t>& headers,
              std::span<const std::uint8_t> rows) {
    // Headers and rows are joined first so that the replacement gets the complete file in a single
    // call.
    std::vector<std::uint8_t> file(headers);
    file.insert(file.end(), rows.begin(), rows.end());
    return platform::ReplaceFileContents(path, file.data(), file.size());
}

std::string ChooseBmpToOpen() {
    platform::CFileDialog dlg(true, kBmpExt, "", kChooserFlags, kBmpFilter);
    dlg.m_ofn.initialDir = ScreenCurrentFolder();
    // Cancelling gives an empty path, which both callers take as nothing to do.
    if (dlg.DoModal() != platform::IDOK) return {};
    return dlg.GetPathName();
}

}  // namespace

bool WriteScreenBitmapFile(const platform::CBitmap& bitmap, const std::string& path) {
    const platform::CSize size = bitmap.GetSize();
    if (bitmap.IsNull() || size.cx <= 0 || size.cy <= 0) return false;
    const platform::BITMAPINFOHEADER bmih = ScreenBitmapHeader(size.cx, size.cy, 16);
    // S = ((16 x W + 31) / 32) x 4 x H
    const std::uint64_t imageBytes = (16ULL * static_cast<std::uint64_t>(size.cx) + 31) / 32 * 4 *
                                     static_cast<std::uint64_t>(size.cy);
    // At 321 x 240 a row has 642 pixel bytes padded to 644, so the buffer takes 154,560 bytes. The
    // zero fill gives the padding a defined value.
    std::vector<std::uint8_t> rows(imageBytes, 0);
    platform::GetDIBits(bitmap, 0, size.cy, rows, bmih);
    return WriteBmp(path, BmpHeaders(bmih, imageBytes), rows);
}

bool WriteBitmapBitsFile(std::span<const std::uint8_t> bits, int width, int height, int bitCount,
                         const std::string& path) {
    if (width <= 0 || height <= 0) return false;
    const platform::BITMAPINFOHEADER bmih = ScreenBitmapHeader(width, height, bitCount);
    const std::uint64_t imageBytes =
        platform::DibRowBytes(bmih) * static_cast<std::uint64_t>(height);
    // Too few bytes are refused before the file is touched; a surplus is accepted and left out.
    // 320 x 240 at 24 bits needs 960 x 240 = 230,400 bytes.
    if (bits.size() < imageBytes) return false;
    return WriteBmp(path, BmpHeaders(bmih, imageBytes), bits.first(imageBytes));
}

int WriteScreenBufferToFile(const std::string& path, std::span<const std::uint8_t> buffer) {
    // The bytes are written as they are, without any BMP header.
    const bool ok = platform::ReplaceFileContents(path, buffer.data(), buffer.size());
    platform::Sleep(10);
    return ok ? 1 : 0;
}

int ReadScreenBufferFromFile(const std::string& path, std::span<std::uint8_t> buffer) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    // A file shorter than the buffer still gives 1, and the bytes past its end keep what the
    // caller had put there.
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    platform::Sleep(10);
    return 1;
}

platform::CFont SetScreenTitleFont(platform::CStatic& title) {
    platform::LOGFONT lf;
    lf.lfHeight = 20;
    lf.lfWeight = 400;
    lf.lfItalic = true;
    lf.lfCharSet = 134;
    lf.lfOutPrecision = 3;
    lf.lfClipPrecision = 2;
    lf.lfQuality = 1;
    lf.lfPitchAndFamily = 2;
    lf.lfFaceName = "Times New Roman";
    platform::CFont font = platform::CreateFontIndirect(lf);
    title.SetFont(font);
    return font;
}

void ShowScreenPictureCentred(platform::CWnd& dlg, platform::CStatic& picture, int pictureId,
                              const platform::CBitmap& bitmap) {
    // Setting the bitmap comes before the null test, which is how a null bitmap clears the
    // control.
    picture.SetBitmap(bitmap);
    if (bitmap.IsNull()) return;
    const platform::CSize size = bitmap.GetSize();
    const platform::Rect client = dlg.GetClientRect();
    // In a client area of 800 x 600 a 320 x 240 bitmap goes to (240, 180). A bitmap wider or
    // higher than the area gets a negative origin and runs over both edges equally.
    dlg.MoveItem(pictureId,
                 platform::Rect::FromXYWH((client.Width() - size.cx) / 2,
                                          (client.Height() - size.cy) / 2, size.cx, size.cy));
}

void SaveScreenPicture(const platform::CStatic& picture) {
    // The bitmap comes from the control, so what gets saved is whatever is shown, be it a capture,
    // a start picture or an uploaded file.
    const platform::CBitmap bitmap = picture.GetBitmap();
    if (bitmap.IsNull()) {
        LangMessageBox({"No image!", "无待保存的图片", "Нет изображения, чтобы спастись"});
        return;
    }
    platform::CFileDialog dlg(false, kBmpExt, "", kChooserFlags, kBmpFilter);
    dlg.m_ofn.initialDir = ScreenCurrentFolder();
    if (dlg.DoModal() != platform::IDOK) return;
    std::string path = dlg.GetPathName();
    // A name typed without an extension becomes a .bmp file.
    if (dlg.GetFileExt().empty()) path += ".bmp";
    if (!WriteScreenBitmapFile(bitmap, path)) ReportWriteFailure(path);
}

UploadPicture ReadUploadPicture(const std::string& path) {
    UploadPicture pic;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return pic;
    // The stream was opened at its end, so tellg gives the file's length; its failure value of -1
    // is taken as 0.
    const std::uint64_t fileLength =
        static_cast<std::uint64_t>(std::max<std::streamoff>(in.tellg(), 0));
    in.seekg(0);
    std::uint8_t filehead[kFileHeaderBytes] = {};
    in.read(reinterpret_cast<char*>(filehead), kFileHeaderBytes);
    // A file too short for the file header is reported in the same way as one with a wrong type
    // mark.
    if (in.gcount() != static_cast<std::streamsize>(kFileHeaderBytes) ||
        (filehead[0] | (filehead[1] << 8)) != kBitmapType) {
        pic.check = UploadPicture::Check::NotBitmap;
        return pic;
    }
    // Zeroed so that a short read leaves defined values in the fields decoded below, before the
    // length read is tested.
    std::uint8_t head[kInfoHeaderBytes] = {};
    in.read(reinterpret_cast<char*>(head), kInfoHeaderBytes);
    const std::uint32_t fileSize = Le32(filehead + 2);
    const std::uint32_t offBits = Le32(filehead + 10);
    const auto width = static_cast<std::int32_t>(Le32(head + 4));
    const auto height = static_cast<std::int32_t>(Le32(head + 8));
    const int bitCount = head[14] | (head[15] << 8);
    // The division drops the header bytes: a size of 54 + 153,600 = 153,654 gives 150. Any
    // announced size from 153,600 to 154,623 does the same.
    pic.iPackageSum = static_cast<int>(fileSize / 1024);
    // Only what the instrument can take: 320 x 240 bottom-up rows of 16 bits
    // in exactly 150 packets.
    pic.check = UploadPicture::Check::NotAvailable;
    // gcount still refers to the 40-byte read here. A height of -240, which marks top-down rows,
    // is refused too.
    if (in.gcount() != static_cast<std::streamsize>(kInfoHeaderBytes) || width != kUploadWidth ||
        height != kUploadHeight || bitCount != kUploadBits || pic.iPackageSum != SCREEN_PACKETS_320)
        return pic;
    // The file buffer never outgrows the file, whatever its header says.
    pic.bBmpBuf150.assign(BMP_BUF_150_BYTES, 0);
    // This test also keeps the subtraction below from wrapping. An offset at or past the end of
    // the file reads nothing and leaves the picture all zeros, yet still Ready.
    if (offBits < fileLength) {
        const std::uint64_t available = std::min<std::uint64_t>(fileLength - offBits, fileSize);
        // With offset 54 in a file of 153,654 bytes, 153,600 bytes remain and fill the buffer
        // exactly; with fewer, the tail stays zero.
        const std::uint64_t take = std::min<std::uint64_t>(available, BMP_BUF_150_BYTES);
        in.clear();
        in.seekg(static_cast<std::streamoff>(offBits));
        in.read(reinterpret_cast<char*>(pic.bBmpBuf150.data()), static_cast<std::streamsize>(take));
    }
    pic.check = UploadPicture::Check::Ready;
    return pic;
}

void OpenAndTransmitPicture(std::span<std::uint8_t, SCREEN_PACKET_BUF_BYTES> packetBuf,
                            platform::CStatic& picture, int* captureMode) {
    const std::string path = ChooseBmpToOpen();
    if (path.empty()) return;
    const UploadPicture pic = ReadUploadPicture(path);
    switch (pic.check) {
        case UploadPicture::Check::NotOpened:
            return;
        case UploadPicture::Check::NotBitmap:
            LangMessageBox({"Your choice is not bitmap.", "您选择的不是位图",
                            "Ваш выбор не растровых изображений."});
            return;
        case UploadPicture::Check::NotAvailable:
            LangMessageBox({"The bitmap your choose is not available.", "您选择的不是可用的位图",
                            "Растровые вашего выбора нет."});
            return;
        case UploadPicture::Check::Ready:
            break;
    }
    // The mode is set before the first packet goes out; a caller without one may pass null.
    if (captureMode) *captureMode = 0;  // 150 packets: a 320 x 240 picture
    std::fill(packetBuf.begin(), packetBuf.end(), 0);
    // A Ready picture has 150 packets, and 150 x 1024 is exactly the length of bBmpBuf150, so the
    // last copy ends at the end of the buffer.
    for (int i = 0; i < pic.iPackageSum; ++i) {
        const std::string packNo = theApp.m_Util.IntToStrA(i, 16, 4);
        std::memcpy(packetBuf.data() + SCREEN_PACKET_DATA_AT,
                    pic.bBmpBuf150.data() + static_cast<std::size_t>(i) * SCREEN_PACKET_DATA_BYTES,
                    SCREEN_PACKET_DATA_BYTES);
        // The first failure ends the upload. Packets already sent are not taken back, and the
        // control keeps its former bitmap.
        if (!theApp.m_Command.WriteImageData(packNo, packetBuf.data() + SCREEN_PACKET_DATA_AT,
                                             SCREEN_PACKET_DATA_BYTES)) {
            LangMessageBox({"Write the failure of the view data", "写图像包数据失败",
                            "Запись провал просматривать данные"});
            return;
        }
    }
    // Reached only once every packet was accepted; the picture is loaded afresh from the file, not
    // built from the bytes sent.
    picture.SetBitmap(LoadScreenBitmapFile(path));
}

void PrintChosenBitmapFile() {
    const std::string path = ChooseBmpToOpen();
    if (!path.empty()) PrintScreenBitmapFile(path);
}

int SetScreenPrinterLandscapeA4(int orientation) {
    platform::DEVMODE dm = platform::GetAppPrinterSettings();
    // With neither a device name nor an output file there is no printer to set up, and the
    // settings stay as they are.
    if (dm.dmDeviceName.empty() && dm.strOutputFile.empty()) return 0;
    dm.strPaper = "A4";
    if (orientation == platform::DMORIENT_PORTRAIT || orientation == platform::DMORIENT_LANDSCAPE)
        dm.dmOrientation = orientation;
    // The settings were read whole and go back whole, so everything but paper and orientation is
    // kept.
    platform::SetAppPrinterSettings(dm);
    return 1;
}

void PrintScreenBitmapFile(const std::string& path) {
    if (!platform::HasDefaultPrinter()) {
        platform::MessageBox("No printer found!");
        return;
    }
    // Later jobs print on A4 landscape; this page keeps the default
    // printer's own paper and orientation.
    SetScreenPrinterLandscapeA4(platform::DMORIENT_LANDSCAPE);
    // The picture is loaded before the page starts, so a file that is no
    // bitmap leaves no blank page behind.
    const platform::CBitmap bitmap = LoadScreenBitmapFile(path);
    if (bitmap.IsNull()) {
        platform::MessageBox("Error loading bitmap!");
        return;
    }
    platform::CPrintJob job;
    // The path also serves as the argument that starts the document.
    if (!job.StartDocOnDefaultPrinter(path)) {
        platform::MessageBox("No printer found!");
        return;
    }
    platform::CDC* dc = job.GetDC();
    const int horzRes = dc->GetDeviceCaps(platform::HORZRES);
    const int vertRes = dc->GetDeviceCaps(platform::VERTRES);
    bool inOrder = job.StartPage();
    if (inOrder) {
        const platform::CSize size = bitmap.GetSize();
        platform::CDC memDC;
        memDC.CreateCompatibleDC(dc);
        // The former bitmap is kept because GDI wants it selected back before the memory context
        // goes away.
        const platform::CBitmap old = memDC.SelectObject(bitmap);
        memDC.SetMapMode(dc->GetMapMode());
        dc->SetStretchBltMode(platform::HALFTONE);
        // Width and height are scaled separately, so the picture takes the shape of the printable
        // area and not its own proportions.
        dc->StretchBlt(0, 0, horzRes, vertRes, &memDC, 0, 0, size.cx, size.cy, platform::SRCCOPY);
        memDC.SelectObject(old);
        inOrder = job.EndPage();
    }
    // False when either the start or the end of the page failed; the document is then dropped
    // without a message.
    if (!inOrder) {
        job.AbortDoc();
        return;
    }
    if (job.EndDoc()) return;
    // Nothing was printed: the printer's queue did not take the page, or
    // the default printer's file could not be written.
    if (job.Refused())
        ReportPrinterRefused(platform::DefaultPrinterName());
    else if (!job.OutputFile().empty())
        ReportWriteFailure(job.OutputFile());
}

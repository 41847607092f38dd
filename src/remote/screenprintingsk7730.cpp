/*
 * Runs the dialog that shows a 480 x 272 instrument screen with 32 bits per pixel. Opening shows a
 * picture loaded from a file; a capture reads the packet count, receives the packets into a shared
 * buffer and a local pixel buffer, reverses the rows and shows the result. Saving works from the
 * picture control alone, while the upload is also handed the shared packet buffer, so it depends
 * on the last capture. The other methods pass their work to shared screen and file helpers.
 */
#include "remote/screenprintingsk7730.h"

#include <vector>

#include "appstate/verdanex.h"
#include "platform/draw/dib.h"
#include "remote/screencapture.h"
#include "remote/screenfiles.h"

CScreenPrintingSK7730::CScreenPrintingSK7730(platform::CWnd* pParent)
    : platform::CDialog(ScreenDialogTemplate(IDD), pParent) {
    OnClicked(IDC_PRINT, [this] { OnPrint(); });
    OnClicked(IDC_CAPTURE, [this] { OnCapture(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    OnClicked(IDC_PICTURE, [] {});
    OnClicked(IDC_OPEN_TRANSMIT, [this] { OnOpenAndTransmit(); });
}

bool CScreenPrintingSK7730::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    // Both controls are attached before the font, the colour and the picture are set, since those
    // steps work through these two members.
    m_stcTitle.SubclassDlgItem(IDC_TITLE, this);
    m_stcPicture.SubclassDlgItem(IDC_PICTURE, this);
    m_font = SetScreenTitleFont(m_stcTitle);
    OnCtlColor();
    ShowCentred(LoadScreenBitmapFile("myfile3.bmp"));
    return true;
}

void CScreenPrintingSK7730::OnCtlColor() {
    m_stcTitle.SetTextColor(platform::RGB(0, 0, 255));
}

void CScreenPrintingSK7730::ShowCentred(const platform::CBitmap& bitmap) {
    ShowScreenPictureCentred(*this, m_stcPicture, IDC_PICTURE, bitmap);
}

void CScreenPrintingSK7730::OnCapture() {
    std::vector<std::uint8_t> bBmpBuf510(BMP_BUF_510_BYTES, 0);
    std::string strPackSum;
    if (!theApp.m_Command.ReadImagePacksum(&strPackSum)) {
        ScreenConnectionMessage();
        return;
    }
    // The count arrives as hexadecimal text: "1FE" gives 510.
    const int count = theApp.m_Util.HexToInt(strPackSum);
    // The screen is 510 packets: fewer would leave part of the picture black,
    // more are never asked for.
    if (count != SCREEN_PACKETS_480) {
        ScreenConnectionMessage();
        return;
    }
    // Cleared only once the count is accepted, so a refused count keeps the earlier capture's
    // packets for the upload; a transfer that fails later has already lost them.
    g_ScreenPacketBufSK7730.fill(0);
    if (!ReceiveScreenPackets(count, g_ScreenPacketBufSK7730, bBmpBuf510)) {
        ScreenConnectionMessage();
        return;
    }
    // The first row received becomes the top row of the bottom-up bitmap;
    // the pixels are used as they arrive.
    SwapScreenRows(bBmpBuf510, 480 * 4, 272);
    // Reached only after a full transfer, so a failed one leaves the shown picture alone. A row is
    // 480 * 4 = 1920 bytes, a multiple of four that needs no padding.
    ShowCentred(platform::CreateDIBitmap(ScreenBitmapHeader(480, 272, 32), bBmpBuf510));
}

void CScreenPrintingSK7730::OnSave() {
    SaveScreenPicture(m_stcPicture);
}

void CScreenPrintingSK7730::OnPrint() {
    PrintChosenBitmapFile();
}

void CScreenPrintingSK7730::OnOpenAndTransmit() {
    // The capture mode goes in by address because the upload sets it.
    OpenAndTransmitPicture(g_ScreenPacketBufSK7730, m_stcPicture, &m_nCaptureMode);
}

int CScreenPrintingSK7730::SaveBitmapFile(const platform::CBitmap& bitmap, const std::string& path,
                                          int nCaptureMode) {
    return WriteScreenBitmapFile(bitmap, path) ? 1 : 0;
}

int CScreenPrintingSK7730::SaveBitmapBits(std::span<const std::uint8_t> bits,
                                          const std::string& path) {
    return WriteBitmapBitsFile(bits, 480, 272, 32, path) ? 1 : 0;
}

int CScreenPrintingSK7730::WriteBufferToFile(const std::string& path,
                                             std::span<const std::uint8_t> buffer) {
    return WriteScreenBufferToFile(path, buffer);
}

int CScreenPrintingSK7730::ReadBufferFromFile(const std::string& path,
                                              std::span<std::uint8_t> buffer) {
    return ReadScreenBufferFromFile(path, buffer);
}

void CScreenPrintingSK7730::PrintBitmapFile(const std::string& path) {
    PrintScreenBitmapFile(path);
}

int CScreenPrintingSK7730::SetPrinterLandscapeA4(int orientation) {
    return SetScreenPrinterLandscapeA4(orientation);
}

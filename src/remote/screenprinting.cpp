/*
 * Runs the dialog that captures the instrument's screen and lets the user save, print or upload a
 * picture. The buttons lead to handlers here, which leave most of the work to the shared screen
 * routines. A capture asks for the packet count, picks the matching work buffer, fetches the
 * packets, reorders the pixels, converts them to 24 bits and shows the result. m_nCaptureMode
 * carries the picture size from a capture or upload to the routine that saves raw bits.
 */
#include "remote/screenprinting.h"

#include <vector>

#include "appstate/verdanex.h"
#include "platform/draw/dib.h"
#include "remote/screencapture.h"
#include "remote/screenfiles.h"

CScreenPrinting::CScreenPrinting(platform::CWnd* pParent)
    : platform::CDialog(ScreenDialogTemplate(IDD), pParent) {
    OnClicked(IDC_PRINT, [this] { OnPrint(); });
    OnClicked(IDC_CAPTURE, [this] { OnCapture(); });
    OnClicked(IDC_SAVE, [this] { OnSave(); });
    OnClicked(IDC_PICTURE, [] {});
    OnClicked(IDC_OPEN_TRANSMIT, [this] { OnOpenAndTransmit(); });
}

bool CScreenPrinting::OnInitDialog() {
    platform::CDialog::OnInitDialog();
    // The controls are attached first, because the font, the colour and the pictures below are all
    // set through these members.
    m_stcTitle.SubclassDlgItem(IDC_TITLE, this);
    m_stcPicture.SubclassDlgItem(IDC_PICTURE, this);
    m_font = SetScreenTitleFont(m_stcTitle);
    OnCtlColor();

    std::string strPackSum;
    // A failed query ends the setup at this point, with no start picture and no first capture.
    if (!theApp.m_Command.ReadZeroRespondPacksum(&strPackSum)) return false;
    const int value = theApp.m_Util.HexToInt(strPackSum);
    platform::CBitmap start;
    if (value == 4)
        start = LoadScreenBitmapFile("myfile2.bmp");
    else if (value == 1)
        start = LoadScreenBitmapFile("myfile1.bmp");
    // Any value other than 4 or 1 leaves start null, which clears the control.
    ShowCentred(start);
    // Runs after the start picture is set, so that picture stays in the control if the capture
    // fails.
    OnCapture();
    return true;
}

void CScreenPrinting::OnCtlColor() {
    m_stcTitle.SetTextColor(platform::RGB(0, 0, 255));
}

void CScreenPrinting::ShowCentred(const platform::CBitmap& bitmap) {
    ShowScreenPictureCentred(*this, m_stcPicture, IDC_PICTURE, bitmap);
}

void CScreenPrinting::OnCapture() {
    std::vector<std::uint8_t> bBmpBuf600(BMP_BUF_600_BYTES, 0);
    std::vector<std::uint8_t> bBmpBuf150(BMP_BUF_150_BYTES, 0);
    std::string strPackSum;
    if (!theApp.m_Command.ReadImagePacksum(&strPackSum)) {
        ScreenConnectionMessage();
        return;
    }
    // The reply is read as hexadecimal: 96 stands for 150 packets and 258 for 600.
    const int count = theApp.m_Util.HexToInt(strPackSum);
    // Only the two pictures this dialog knows are asked for.
    if (count != SCREEN_PACKETS_320 && count != SCREEN_PACKETS_640) {
        ScreenConnectionMessage();
        return;
    }
    m_nCaptureMode = count == SCREEN_PACKETS_320 ? 0 : 1;
    g_ScreenPacketBuf.fill(0);
    // A reference and not a copy, so the steps after the loop find the packets in bBmpBuf150 or
    // bBmpBuf600 themselves.
    std::vector<std::uint8_t>& work = count == SCREEN_PACKETS_320 ? bBmpBuf150 : bBmpBuf600;
    if (!ReceiveScreenPackets(count, g_ScreenPacketBuf, work)) {
        ScreenConnectionMessage();
        return;
    }
    platform::CBitmap bitmap;
    if (count == SCREEN_PACKETS_640) {
        // The first row received becomes the top row of the bottom-up bitmap.
        SwapScreenRows(bBmpBuf600, 640 * 2, 480);
        // The swap above counts 1280 bytes per row and so has to come before this step, which
        // turns 614,400 bytes into the 921,600 that g_ScreenBgr640 holds.
        Rgb565ToBgr24(bBmpBuf600, g_ScreenBgr640);
        bitmap = platform::CreateDIBitmap(ScreenBitmapHeader(640, 480, 24), g_ScreenBgr640);
    } else {
        // The instrument sends this picture turned by 180 degrees.
        MirrorScreenRows(bBmpBuf150, 320 * 2, 240, 2);
        // A half turn reverses the rows and the pixels within them. The reversed rows already suit
        // a bottom-up bitmap, so only the pixels needed mirroring.
        Rgb565ToBgr24(bBmpBuf150, g_ScreenBgr320);
        bitmap = platform::CreateDIBitmap(ScreenBitmapHeader(320, 240, 24), g_ScreenBgr320);
    }
    ShowCentred(bitmap);
}

void CScreenPrinting::OnSave() {
    SaveScreenPicture(m_stcPicture);
}

void CScreenPrinting::OnPrint() {
    PrintChosenBitmapFile();
}

void CScreenPrinting::OnOpenAndTransmit() {
    // The upload shares its packet buffer with the capture and overwrites the last reply held
    // there.
    OpenAndTransmitPicture(g_ScreenPacketBuf, m_stcPicture, &m_nCaptureMode);
}

int CScreenPrinting::SaveBitmapFile(const platform::CBitmap& bitmap, const std::string& path,
                                    int nCaptureMode) {
    // The header takes the bitmap's own size, which the capture mode gives
    // for every captured picture.
    return WriteScreenBitmapFile(bitmap, path) ? 1 : 0;
}

int CScreenPrinting::SaveBitmapBits(std::span<const std::uint8_t> bits, const std::string& path) {
    // Any mode but 1 counts as 320 x 240. The caller's bits must match the mode: 921,600 bytes for
    // 1, otherwise 230,400.
    const int width = m_nCaptureMode == 1 ? 640 : 320;
    const int height = m_nCaptureMode == 1 ? 480 : 240;
    return WriteBitmapBitsFile(bits, width, height, 24, path) ? 1 : 0;
}

int CScreenPrinting::WriteBufferToFile(const std::string& path,
                                       std::span<const std::uint8_t> buffer) {
    return WriteScreenBufferToFile(path, buffer);
}

int CScreenPrinting::ReadBufferFromFile(const std::string& path, std::span<std::uint8_t> buffer) {
    return ReadScreenBufferFromFile(path, buffer);
}

void CScreenPrinting::PrintBitmapFile(const std::string& path) {
    PrintScreenBitmapFile(path);
}

int CScreenPrinting::SetPrinterLandscapeA4(int orientation) {
    return SetScreenPrinterLandscapeA4(orientation);
}

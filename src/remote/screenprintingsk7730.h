#pragma once
// The "Print OTDR Screen" dialog (210) of the SK7710 and RM5400: the same
// dialog as 133 with the 480 x 272 picture of 32-bit pixels, the start
// picture "myfile3.bmp" and no capture until Refresh.
#include <cstdint>
#include <span>
#include <string>

#include "platform/draw/drawcontext.h"
#include "platform/widgets/ctl_static.h"
#include "platform/window/dialog.h"

class CScreenPrintingSK7730 : public platform::CDialog {
public:
    enum : int {
        IDD = 210,
        IDC_TITLE = 1073,
        IDC_PICTURE = 1029,
        IDC_CAPTURE = 1025,
        IDC_SAVE = 1028,
        IDC_PRINT = 1027,
        IDC_OPEN_TRANSMIT = 1147,
    };

    explicit CScreenPrintingSK7730(platform::CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnCapture();
    void OnSave();
    void OnPrint();
    void OnOpenAndTransmit();
    // The title line's text in blue.
    void OnCtlColor();

    // Writes the bitmap as a 16-bit BMP file with the bitmap's own size;
    // 1, or 0 when the file cannot be written. The capture mode plays no
    // part.
    int SaveBitmapFile(const platform::CBitmap& bitmap, const std::string& path, int nCaptureMode);
    // A 32-bit BMP of 480 x 272 from bottom-up rows; 1, or 0 when the rows
    // or the file fall short.
    int SaveBitmapBits(std::span<const std::uint8_t> bits, const std::string& path);
    int WriteBufferToFile(const std::string& path, std::span<const std::uint8_t> buffer);
    int ReadBufferFromFile(const std::string& path, std::span<std::uint8_t> buffer);
    void PrintBitmapFile(const std::string& path);
    int SetPrinterLandscapeA4(int orientation);

    // Set by the upload; the 480 x 272 capture neither sets nor reads it.
    int m_nCaptureMode = 1;
    platform::CStatic m_stcTitle;
    platform::CStatic m_stcPicture;

private:
    void ShowCentred(const platform::CBitmap& bitmap);

    platform::CFont m_font;
};

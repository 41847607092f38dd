#pragma once
// The "Print OTDR Screen" dialog (133) of the instruments with 320 x 240 and
// 640 x 480 screens: it opens on the instrument's screen, takes it again on
// Refresh and saves it as a 16-bit BMP file. Print Screen (1027) and Open and
// Transmit (1147) are hidden and disabled.
#include <cstdint>
#include <span>
#include <string>

#include "platform/draw/drawcontext.h"
#include "platform/widgets/ctl_static.h"
#include "platform/window/dialog.h"

class CScreenPrinting : public platform::CDialog {
public:
    enum : int {
        IDD = 133,
        IDC_TITLE = 1073,
        IDC_PICTURE = 1029,
        IDC_CAPTURE = 1025,
        IDC_SAVE = 1028,
        IDC_PRINT = 1027,
        IDC_OPEN_TRANSMIT = 1147,
    };

    explicit CScreenPrinting(platform::CWnd* pParent = nullptr);

    bool OnInitDialog() override;
    void OnCapture();
    void OnSave();
    void OnPrint();
    void OnOpenAndTransmit();
    // The title line's text in blue.
    void OnCtlColor();

    // Writes the bitmap as a 16-bit BMP file with the bitmap's own size;
    // 1, or 0 when the file cannot be written.
    int SaveBitmapFile(const platform::CBitmap& bitmap, const std::string& path, int nCaptureMode);
    // A 24-bit BMP of 640 x 480 (capture mode 1) or 320 x 240 (mode 0) from
    // bottom-up rows; 1, or 0 when the rows or the file fall short.
    int SaveBitmapBits(std::span<const std::uint8_t> bits, const std::string& path);
    int WriteBufferToFile(const std::string& path, std::span<const std::uint8_t> buffer);
    int ReadBufferFromFile(const std::string& path, std::span<std::uint8_t> buffer);
    void PrintBitmapFile(const std::string& path);
    int SetPrinterLandscapeA4(int orientation);

    // 1 = 640 x 480, 0 = 320 x 240: the geometry of the last counted picture.
    int m_nCaptureMode = 1;
    platform::CStatic m_stcTitle;
    platform::CStatic m_stcPicture;

private:
    // Shows bitmap in the picture control, centred in the dialog.
    void ShowCentred(const platform::CBitmap& bitmap);

    platform::CFont m_font;
};

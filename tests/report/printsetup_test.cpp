// The printer functions of the library: the device name of the application's
// printer settings, and an orientation reset that a print job takes from its
// next page on without changing the settings themselves.
#include "report/printsetup.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "support/tempfolder.h"

TEST(PrintSetup, DeviceNameAndOrientationFromTheNextPage) {
    TempProgramFolder folder;
    platform::SetTestDefaultPrinter(platform::TestPrinter::None);
    EXPECT_EQ(report::GetPrinterDeviceName(), "");
    const std::string pdf = folder.Path("pages.pdf");
    platform::SetTestDefaultPrinter(platform::TestPrinter::PdfFile, pdf);
    EXPECT_EQ(report::GetPrinterDeviceName(), "PDF");

    int widths[3] = {};
    {
        platform::CPrintJob job;
        ASSERT_TRUE(job.StartDoc("pages"));
        platform::CDC* dc = job.GetDC();
        for (int page = 0; page < 3; ++page) {
            job.StartPage();
            widths[page] = dc->GetDeviceCaps(platform::HORZRES);
            dc->TextOut(0, 0, "page");
            report::SetPrinterOrientation(dc, page == 0 ? 3 : 2);  // 3 is no orientation
            job.EndPage();
        }
        job.EndDoc();
    }
    EXPECT_EQ(widths[1], widths[0]);
    EXPECT_GT(widths[2], widths[1]);
    EXPECT_EQ(platform::GetAppPrinterSettings().dmOrientation, platform::DMORIENT_PORTRAIT);
    std::string info;
    if (FILE* p = popen(("pdfinfo -f 1 -l 3 '" + pdf + "' 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) info.append(buf, n);
        pclose(p);
    }
    EXPECT_NE(info.find("Page    2 size:  595 x 842"), std::string::npos) << info;
    EXPECT_NE(info.find("Page    3 size:  842 x 595"), std::string::npos) << info;
    platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
}

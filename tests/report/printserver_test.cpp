// The test report printed on the machine's print system, the way a user
// prints it: a print server of the test's own (cupsd in a folder of its own,
// reached through its own socket) with two printers, each writing the jobs it
// takes into its own file. The job goes to the printer chosen in the printer
// dialog, also when that is not the server's default, and a chosen printer
// that is gone when the job starts refuses the job by its name while no
// other printer gets any of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"
#include "platform/shell/winapp.h"
#include "report/reporthead.h"
#include "support/guiscript.h"
#include "support/messagelog.h"
#include "support/pdfwords.h"
#include "support/privatecups.h"
#include "support/sortestfile.h"
#include "support/startedprogram.h"
#include "support/tempfolder.h"
#include "traceview/waveview.h"

namespace {

using Texts = std::vector<std::string>;

constexpr char kDefault[] = "Front";
constexpr char kOther[] = "Back";

class PrintServerReport : public ::testing::Test {
protected:
    void SetUp() override {
        if (!privatecups::Installed())
            GTEST_SKIP() << "cupsd or lpadmin is not installed (packages cups-daemon and "
                            "cups-client): no print server to print on";
        server = std::make_unique<privatecups::PrintServer>();
        ASSERT_TRUE(server->Up()) << server->Error();
        ASSERT_TRUE(server->AddFileQueue(kDefault)) << server->Log();
        ASSERT_TRUE(server->AddFileQueue(kOther)) << server->Log();
        ASSERT_TRUE(server->SetDefault(kDefault)) << server->Log();
        ResetApp();
        // The machine's print system, which is the test's server now.
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
        ASSERT_EQ(platform::DefaultPrinterName(), kDefault);
        ASSERT_TRUE(StartProgram(gui));
        view = theApp.m_pWaveView;
        ASSERT_NE(view, nullptr);
        messages.Clear();
    }
    void TearDown() override {
        gui.reset();
        ResetApp();
        platform::SetTestDefaultPrinter(platform::TestPrinter::Machine);
        server.reset();
    }

    // Opens a trace saved as name, whose name the report prints.
    void OpenTrace(const std::string& name) {
        const std::string path = folder.Path(name);
        ASSERT_TRUE(WriteTestSor(path, {}));
        chooser.Answer(path);
        ASSERT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    }

    // File / Print: the header dialog confirmed for the trace page, the
    // printer dialog answered with printer; atOk runs as that dialog closes.
    void Print(const std::string& printer, std::function<void()> atOk = {}) {
        driver.Then(
            [](platform::CDialog& d) {
                d.CheckRadioButton(CReportHead::IDC_RANGE_TRACE, CReportHead::IDC_RANGE_EVENT,
                                   CReportHead::IDC_RANGE_TRACE);
                d.Click(CReportHead::IDC_HEAD_OK);
            },
            platform::IDOK);
        platform::PrintDialogResult r;
        r.result = platform::IDOK;
        r.strPrinter = printer;
        r.margins = {6.35, 6.35, 6.35, 6.35};
        dialog.Answer(r, std::move(atOk));
        view->OnCmdMsg(ID_FILE_PRINT);
    }

    // The text of what the printer's device last got.
    std::string PrintedText(const std::string& printer) const {
        return pdfwords::RunCommand("pdftotext '" + server->OutputFile(printer) + "' - 2>&1");
    }

    TempProgramFolder folder;
    MessageLog messages;
    FileChooser chooser;
    ModalDriver driver;
    PrinterDialog dialog;
    std::unique_ptr<privatecups::PrintServer> server;
    std::unique_ptr<platform::CWinApp> gui;
    CWaveView* view = nullptr;
};

TEST_F(PrintServerReport, AJobGoesToThePrinterChosenOrToNone) {
    struct Case {
        const char* name;
        const char* chosen;
        bool removed;  // the chosen printer removed after OK, before the job starts
    };
    const Case cases[] = {
        {"the default printer", kDefault, false},
        {"a printer other than the default", kOther, false},
        {"another printer gone when the job starts", kOther, true},
        {"the default printer gone when the job starts", kDefault, true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both printers there, the default one the server's default, and no
        // job's output left.
        for (const char* printer : {kDefault, kOther}) {
            ASSERT_TRUE(server->AddFileQueue(printer)) << server->Log();
            std::remove(server->OutputFile(printer).c_str());
        }
        ASSERT_TRUE(server->SetDefault(kDefault)) << server->Log();
        std::map<std::string, int> jobsBefore;
        for (const char* printer : {kDefault, kOther}) jobsBefore[printer] = server->Jobs(printer);
        const std::string trace = "job" + std::to_string(++number) + ".sor";
        OpenTrace(trace);
        messages.Clear();

        Print(c.chosen, [&] {
            if (c.removed) {
                ASSERT_TRUE(server->RemoveQueue(c.chosen)) << server->Log();
            }
        });
        ASSERT_TRUE(server->WaitIdle()) << server->Log();
        const std::string other = c.chosen == std::string(kDefault) ? kOther : kDefault;
        // No other printer gets anything of the job.
        EXPECT_EQ(server->Jobs(other), jobsBefore[other]);
        EXPECT_EQ(server->Output(other).size(), 0u);
        if (c.removed) {
            EXPECT_EQ(messages.Texts(), Texts{std::string("The printer ") + c.chosen +
                                              " refused the job: nothing was printed."});
            continue;
        }
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
        ASSERT_EQ(server->Jobs(c.chosen), jobsBefore[c.chosen] + 1);
        EXPECT_EQ(server->JobStates(c.chosen).back(), IPP_JSTATE_COMPLETED) << server->Log();
        // The page the printer got is this trace's report.
        const std::string text = PrintedText(c.chosen);
        EXPECT_NE(text.find("Report"), std::string::npos) << text;
        EXPECT_NE(text.find(trace), std::string::npos) << text;
    }
}

}  // namespace

// A batch of 20 SOR files printed four traces to the page into 600-dpi PDF
// files (five jobs): loading each file with its report picture, the header
// confirmed once, and the pages, with the wait after each page scaled to
// zero.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "platform/core/timing.h"
#include "platform/print/printjob.h"
#include "platform/window/dialog.h"
#include "platform/window/modal.h"
#include "traceview/waveview.h"

namespace {

struct Program : BenchProgram {
    std::vector<std::string> files;
    Program() {
        for (int i = 0; i < 20; ++i) {
            files.push_back(dir + "/f" + std::to_string(i) + ".sor");
            WriteBenchTrace(files.back(), 5.0 + i * 0.1, 0.0004);
        }
        view->OpenSorFile(files.front());
        platform::SetTimeScaleForTests(0.0);
        // The header dialog confirmed with the print range All.
        platform::SetModalHandler([](platform::ModalCall& call) {
            if (call.dialog) {
                call.dialog->CheckRadioButton(CReportHead::IDC_RANGE_TRACE,
                                              CReportHead::IDC_RANGE_EVENT,
                                              CReportHead::IDC_RANGE_ALL);
                call.dialog->Click(CReportHead::IDC_HEAD_OK);
            }
            return platform::IDOK;
        });
        const std::string pdf = dir + "/batch.pdf";
        platform::SetPrintDialogHandler([pdf](const platform::PrintDialogCall&) {
            platform::PrintDialogResult r;
            r.result = platform::IDOK;
            r.strPdfPath = pdf;
            r.nResolution = 600;
            r.margins = {6.35, 6.35, 6.35, 6.35};
            return r;
        });
    }
};

Program* g_program = nullptr;

void BM_FourPerPageBatchOf20(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    for (auto _ : state) {
        std::vector<std::string> files = g_program->files;
        view.BatchPrint(files, 4);
    }
}
BENCHMARK(BM_FourPerPageBatchOf20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}

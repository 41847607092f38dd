// The one-trace test report: OnPrint of a 200-event trace in mode All into a
// 600-dpi PDF page (first page with header, picture and table; a continuation
// page with the table alone), and the preview's first page, all with the wait
// after each page scaled to zero.
#include <benchmark/benchmark.h>

#include <string>

#include "appstate/verdanex.h"
#include "benchprogram.h"
#include "platform/core/timing.h"
#include "platform/print/printjob.h"
#include "traceview/waveview.h"

namespace {

struct Program : BenchProgram {
    std::string file = dir + "/a.sor";
    Program() {
        WriteBenchTrace(file, 5.0, 0.0004);
        view->OpenSorFile(file);
        platform::CListCtrl& list = view->m_listEvent;
        while (list.GetItemCount() > 0) list.DeleteItem(0);
        for (int e = 0; e < 200; ++e) {
            list.InsertItem(e, std::to_string(e + 1));
            for (int k = 1; k < 8; ++k) list.SetItemText(e, k, "12.345");
        }
        view->m_dlgReportHead.m_nPrintRange = CReportHead::kRangeAll;
        platform::SetTimeScaleForTests(0.0);
    }
};

Program* g_program = nullptr;

platform::DEVMODE PdfAt600(const std::string& path) {
    platform::DEVMODE dm;
    dm.dmDeviceName = "PDF";
    dm.strOutputFile = path;
    dm.dmPrintQuality = 600;
    dm.margins = std::array<double, 4>{6.35, 6.35, 6.35, 6.35};
    return dm;
}

void PrintPage(benchmark::State& state, int page) {
    CWaveView& view = *g_program->view;
    platform::CPrintJob job;
    job.Open(PdfAt600(g_program->dir + "/bench.pdf"));
    platform::CPrintInfo info;
    info.m_devMode = PdfAt600(g_program->dir + "/bench.pdf");
    view.OnBeginPrinting(job.GetDC(), &info);
    job.StartDoc("bench");
    info.m_nCurPage = page;
    for (auto _ : state) {
        job.StartPage();
        view.OnPrint(job.GetDC(), &info);
        job.EndPage();
    }
    job.EndDoc();
}

void BM_FirstPageModeAll(benchmark::State& state) {
    PrintPage(state, 1);
}
BENCHMARK(BM_FirstPageModeAll)->Unit(benchmark::kMillisecond);

void BM_ContinuationPage(benchmark::State& state) {
    PrintPage(state, 2);
}
BENCHMARK(BM_ContinuationPage)->Unit(benchmark::kMillisecond);

// The preview up to its first page drawn.
void BM_PreviewFirstPage(benchmark::State& state) {
    CWaveView& view = *g_program->view;
    platform::SetPreviewHandler([](platform::CPrintPreview& pv) {
        benchmark::DoNotOptimize(pv.PageImage(1));
        pv.Close();
    });
    for (auto _ : state) view.RunPreviewCommand();
    platform::SetPreviewHandler({});
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return RunWithProgram(argc, argv, g_program);
}

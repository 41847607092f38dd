// A report-like page (a picture and 50 rows of eight cells) printed into a
// PDF file as a whole print job, against the same page drawn by a plain Qt
// PDF writer. Run it with a print server up to see what a job costs that asks
// for none; BM_PrinterObject shows what asking it costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/draw/drawcontext.h"
#include "platform/print/printjob.h"
#include "platform/print/printsettings.h"

namespace {

constexpr int kDpi = 600;
constexpr int kRows = 50, kCells = 8;
std::string g_dir;

std::string Cell(int row, int cell) {
    return std::to_string(row) + "." + std::to_string(cell * 125);
}

platform::DEVMODE PdfAt600(const std::string& path) {
    platform::DEVMODE dm;
    dm.dmDeviceName = "PDF";
    dm.strOutputFile = path;
    dm.dmPrintQuality = kDpi;
    dm.margins = std::array<double, 4>{6.35, 6.35, 6.35, 6.35};
    return dm;
}

// The page through a print job: open, begin, one page, end (the file is
// written beside the target and renamed over it).
void BM_JobPageToPdf(benchmark::State& state) {
    const std::string path = g_dir + "/job.pdf";
    platform::CDC memory;
    memory.CreateCompatibleDC(nullptr);
    platform::CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(nullptr, 500, 350);
    memory.SelectObject(bitmap);
    memory.FillSolidRect({0, 0, 500, 350}, platform::RGB(0, 128, 255));
    for (auto _ : state) {
        platform::CPrintJob job;
        job.Open(PdfAt600(path));
        job.StartDoc("bench");
        job.StartPage();
        platform::CDC* dc = job.GetDC();
        dc->StretchBlt(0, 0, 2000, 1400, &memory, 0, 0, 500, 350, platform::SRCCOPY);
        const platform::CFont old =
            dc->SelectObject(platform::PointFont("Times New Roman", 70, kDpi));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCells; ++c) dc->TextOut(c * 550, 1500 + r * 70, Cell(r, c));
        dc->SelectObject(old);
        job.EndPage();
        benchmark::DoNotOptimize(job.EndDoc());
    }
}
BENCHMARK(BM_JobPageToPdf)->Unit(benchmark::kMillisecond);

// The same page by a plain PDF writer straight into the file.
void BM_PlainPdfWriterPage(benchmark::State& state) {
    const QString path = QString::fromStdString(g_dir + "/plain.pdf");
    QImage picture(500, 350, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    QFont font("Times New Roman");
    font.setPointSize(7);
    for (auto _ : state) {
        QPdfWriter writer(path);
        writer.setResolution(kDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
        QPainter painter(&writer);
        painter.drawImage(QRect(0, 0, 2000, 1400), picture);
        painter.setFont(font);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCells; ++c)
                painter.drawText(c * 550, 1500 + r * 70, QString::fromStdString(Cell(r, c)));
        benchmark::DoNotOptimize(painter.end());
    }
}
BENCHMARK(BM_PlainPdfWriterPage)->Unit(benchmark::kMillisecond);

// A Qt printer made for the machine's default printer and switched to a PDF
// file, as a job once began: the print server is asked for its printers.
void BM_PrinterObject(benchmark::State& state) {
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        benchmark::DoNotOptimize(printer.resolution());
    }
}
BENCHMARK(BM_PrinterObject)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    char tmpl[] = "/tmp/brenvale-bench-XXXXXX";
    g_dir = mkdtemp(tmpl);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_dir);
    return 0;
}

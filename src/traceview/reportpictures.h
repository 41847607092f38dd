#pragma once
// CReportPictures: the report plotting engine, the pictures of the one-, two-
// and four-per-page report layouts, and the SOR reader for reports, which
// reads a file into the current slot, draws its picture and hands its header
// texts and event rows to the batch pages.
//
// It needs no trace window. A trace view that exists owns one and hands each
// draw its own look (markers, Y spans, distance unit) and its form; without a
// view the picture shows the trace alone and the rows stay in m_listEvent.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/recorddata.h"
#include "platform/draw/drawcontext.h"
#include "plot/devgdi.h"
#include "tracefile/sorfile.h"
#include "traceview/waverender.h"

// Y zoom levels of the trace window and of the report pictures.
constexpr int WAVE_YSPAN_COUNT = 9;

class CReportPictures {
public:
    // Reads through reader, whose block records it shares with the trace view.
    explicit CReportPictures(CSorFile& reader);

    CDevGDI m_gdiReport;
    std::unique_ptr<platform::CDC> m_dcReport;
    std::array<std::unique_ptr<platform::CDC>, 2> m_dcReportHalf;
    std::array<std::unique_ptr<platform::CDC>, 4> m_dcReportQuarter;
    platform::CSize m_sizeReport{1000, 700};
    std::array<platform::CSize, 2> m_sizeReportHalf{};
    std::array<platform::CSize, 4> m_sizeReportQuarter{};
    platform::CBitmap m_hReportDib;  // the report bitmap created last
    // The report's event list as the last report read filled it.
    std::vector<std::array<std::string, 8>> m_listEvent;

    // Visible Y span in dB for Y zoom levels 0..8 of a picture drawn without a
    // trace view: taken from the current slot's full Y window for each draw.
    double m_dYSpan[WAVE_YSPAN_COUNT] = {};

    void InitReportGdi(int nType, int nPicture);
    // Draws the current slot's picture for the page layout (one, two or four
    // per page, as theApp's flags say) with a trace view's look and form, or
    // alone.
    void DrawReportWave(int nLayout, int nPicture, const waverender::RenderInput& look,
                        const waverender::RenderOutput& form);
    void DrawReportWave(int nLayout, int nPicture);
    // The pictures, created once each; pDC may be null.
    void CreateReportBitmaps(const platform::CDC* pDC, int nPicture);

    // Reads the file into the current slot for picture nIndex of a page with
    // nLayout traces (1, 2 or 4) and draws it: 1, or the failure message and
    // 0. nUnused is not used.
    int LoadSorForReport(const std::string& path, int nUnused, int nLayout, int nIndex);
    // The same with a trace view's look and form; returns the read itself so
    // that the view can take over what it keeps of the file.
    SorRead ReadSorForReport(const std::string& path, int nLayout, int nIndex,
                             waverender::RenderInput look, const waverender::RenderOutput& form);

    // How a picture looks without a trace view.
    waverender::RenderInput StandAloneLook();

private:
    platform::CDC* ReportPicture(int nType, int nPicture);
    // The report steps after a successful read: units, the full window, the
    // threshold pass, the offset loss, then the one picture of the layout.
    void ShowReportPicture(const SorRead& read, int nLayout, int nIndex,
                           const waverender::RenderInput& look,
                           const waverender::RenderOutput& form);
    // The batch page's header texts and event rows of picture nIndex, their
    // distances in nDistanceUnit (0 km, 1 kft, 2 mi) as the headings name it.
    void FillBatchPage(int nIndex, int nDistanceUnit);

    CSorFile& m_reader;
    CRecordData m_RecordData;
};

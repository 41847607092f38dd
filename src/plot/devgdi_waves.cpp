// The wave layer: every wave as a chain of lines through its samples, each
// wave stretched over the whole plot width.
#include <optional>
#include <vector>

#include "plot/devgdi.h"
#include "plot/waveplot.h"

bool CDevGDI::DrawWaves(CDC& dc, const WaveSet& waves) {
    const plot::PlotArea a = Area();
    m_dPlotWidth = a.W;
    if (m_dPlotWidth < 1.0) m_dPlotWidth = 1.0;
    const double width = m_dPlotWidth;

    std::optional<platform::CPen> original;
    std::vector<plot::WaveColumn> columns;
    int columnsOf = -1;  // the sample count the columns were worked out for
    for (int k = 0; k < I_WAVE_NUM; ++k) {
        const double* data = waves[k].pData;
        const int n = waves[k].nCount;
        if (n <= 0 || !data) continue;
        const platform::CPen previous =
            dc.SelectObject(platform::CPen{platform::PS_SOLID, m_nWaveWidth[k], m_crWave[k]});
        if (!original) original = previous;
        auto rowOf = [&](double v) { return plot::ValueToY(a, m_rcClient, v, m_dYMin, m_dYMax); };
        // One-pixel waves are drawn one pixel column at a time (the same
        // pixels as one line per sample, see waveplot.h); wider pens as lines.
        if (m_nWaveWidth[k] <= 1) {
            if (n != columnsOf) {
                plot::ColumnsOf(a.L, width, n, columns);
                columnsOf = n;
            }
            plot::PlotWaveByColumn(dc, data, n, columns, rowOf);
        } else
            plot::PlotWavePerSample(dc, data, n, a.L, width, rowOf);
    }
    if (original) dc.SelectObject(*original);
    return true;
}

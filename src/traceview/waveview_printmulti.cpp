// The header blocks of two- and four-per-page batch pages: the page title and,
// above each picture or event table, a "Test Info." and a "Test Condition"
// box with that picture's batch header texts.
#include "appstate/verdanex.h"
#include "report/page.h"
#include "traceview/reportheaderblocks.h"
#include "traceview/waveview.h"

namespace {

// Where a picture's boxes stand before the scale factors: top and bottom,
// and the left and right edges of the info box and of the condition box.
struct BlockPlace {
    double dTop, dBottom;
    double dInfoLeft, dInfoRight, dCondLeft, dCondRight;
};

BlockPlace PlaceOf(int nPicture, bool bFour) {
    const bool right = nPicture == 1 || nPicture == 3;
    double top = 0.6, bottom = bFour ? 2.0 : 2.8;
    if (nPicture >= 2) {
        top = bFour ? 6.0 : 5.0;
        bottom = bFour ? 7.4 : 8.7;
    }
    if (right) return {top, bottom, 4.2, 5.8, 5.9, 7.5};
    return {top, bottom, 0.2, 1.8, 1.9, 3.5};
}

}  // namespace

void CWaveView::PrintHeaderMulti(report::CPage* pPage, int nPicture) {
    const int lang = theApp.m_nLanguage;
    const double f = m_dPrintScaleX;
    int s = 9;
    if (theApp.m_bFourPerPage) s = 6;
    if (theApp.m_bTwoPerPage) s = 7;
    const int pt = static_cast<int>(s * f);

    // The boxes' rows, the title's too, scale with the rest of the layout,
    // so that the lower blocks keep their room above their pictures on a
    // small paper.
    const double v = reporthead::MultiRowScale(f);
    reporthead::PrintTitle(pPage, 0.2 * v, static_cast<int>(20 * f), lang);
    if (m_dPrintScaleY + 0.1 >= 1.0) m_dPrintScaleY = 0.9;
    if (nPicture < 0 || nPicture > 3) return;

    const BlockPlace at = PlaceOf(nPicture, theApp.m_bFourPerPage != 0);
    const BatchHeaderRecord& header = theApp.m_batchHeader[nPicture];
    const double top = at.dTop * v, bottom = at.dBottom * v;
    // A box the page cannot hold is left out, as in the one-trace header.
    reporthead::PrintBox(pPage, {top, at.dInfoLeft * f, bottom, at.dInfoRight * f, 0}, lang,
                         LangText(reporthead::kInfoTitle, lang),
                         reporthead::BoxTitlePoints(lang, f),
                         reporthead::InfoLines(lang, reporthead::InfoOf(header), true), pt);

    std::vector<reporthead::Line> rows =
        reporthead::ConditionLines(lang, reporthead::ConditionOf(header));
    if (theApp.m_byCurSlot != 6)
        for (auto& line : reporthead::MarkerLines(lang, theApp.CurrentSlot().bKmUnit,
                                                  m_nDistanceUnit, m_markers))
            rows.push_back(std::move(line));
    reporthead::PrintBox(pPage, {top, at.dCondLeft * f, bottom, at.dCondRight * f, 2}, lang,
                         LangText(reporthead::kConditionTitle, lang),
                         reporthead::BoxTitlePoints(lang, f), rows, pt,
                         reporthead::kConditionLineFlags);
}

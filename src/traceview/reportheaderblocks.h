#pragma once
// What the report's header blocks of one, two and four traces share: the page
// title, the two framed boxes ("Test Info." and "Test Condition") with their
// titles, labels and lines, and the marker read-out. The pages differ only in
// where the boxes stand, the point sizes and where their texts come from.
#include <string>
#include <utility>
#include <vector>

#include "appstate/langtext.h"

namespace report {
class CPage;
}
struct BatchHeaderRecord;
struct TraceSlot;
namespace markerlogic {
struct MarkerRecord;
}

namespace reporthead {

inline constexpr LangTexts kReportTitle{"OTDR Test Report", "OTDR测试报告", "OTDR меры доклад"};
inline constexpr LangTexts kInfoTitle{"Test Info.", "测试信息", "Мера информации"};
inline constexpr LangTexts kConditionTitle{"Test Condition", "测试条件", "Условия измерений"};

// A label and the text printed right after it, as one line.
using Line = std::pair<std::string, std::string>;

// The eleven info lines of the label table, in order, followed by the fibre
// type: on the label's own line (bSplitFiberType) or after it.
struct InfoTexts {
    std::string strCableId, strFiberNumber, strOriginLocation, strTerminalLocation, strOperator,
        strCorporation, strInstallPerson, strInstallCompany, strDate, strComment, strDirection,
        strFiberType;
};
std::vector<Line> InfoLines(int lang, const InfoTexts& texts, bool bSplitFiberType);
InfoTexts InfoOf(const TraceSlot& slot);
InfoTexts InfoOf(const BatchHeaderRecord& header);

// The five labelled condition lines and the total length alone.
struct ConditionTexts {
    std::string strWavelength, strPulseWidth, strRange, strRefractiveIndex, strFileName,
        strTotalLength;
};
std::vector<Line> ConditionLines(int lang, const ConditionTexts& texts);
ConditionTexts ConditionOf(const TraceSlot& slot);
ConditionTexts ConditionOf(const BatchHeaderRecord& header);

// The marker read-out lines (heading, loss, distance by unit, slope).
std::vector<Line> MarkerLines(int lang, int bKmUnit, int nDistanceUnit,
                              const markerlogic::MarkerRecord& markers);

// A box of the header: its rectangle in page inches and fill flags.
struct Box {
    double dTop, dLeft, dBottom, dRight;
    int nFill;
};

// Text flags of the boxes' lines: an info line stays on one line; a
// condition line has its labels' tab padding expanded to stops inside the box
// and wraps, a word wider than the box between characters, so that no label
// or value runs out of the narrow boxes of two and four traces a page.
inline constexpr unsigned kInfoLineFlags = 0x200;
inline constexpr unsigned kConditionLineFlags = 0x100 | 0x1000;

// Frames the box and, in a language with texts, prints its title (nTitlePoints)
// and its lines (nLinePoints, nLineFlags) one below the other. A box the page
// refuses is left out, frame, title and lines; false then.
bool PrintBox(report::CPage* pPage, const Box& box, int lang, const std::string& strTitle,
              int nTitlePoints, const std::vector<Line>& lines, int nLinePoints,
              unsigned nLineFlags = kInfoLineFlags);

// The point size of the boxes' titles in a layout of scale dScale: the
// Russian titles, the longest, scale with the layout so that they stay
// inside their boxes.
inline int BoxTitlePoints(int lang, double dScale) {
    return lang == 2 ? static_cast<int>(8 * dScale) : 8;
}

// The page title, centred at dRow in nPoints points (none in a language
// without texts).
void PrintTitle(report::CPage* pPage, double dRow, int nPoints, int lang);

// The two- and four-per-page layouts are laid out for A4's printable area
// and scaled to the paper's: their columns by the width's scale dScaleX, as
// every layout's are, and their rows by the same scale on a paper narrower
// than A4 (A5, B5), so that the layout keeps its proportions and its lowest
// blocks stay on the paper; on a paper as wide or wider (Letter) the rows
// stand where A4 has them.
inline double MultiRowScale(double dScaleX) {
    return dScaleX > 0 && dScaleX < 1.0 ? dScaleX : 1.0;
}

}  // namespace reporthead

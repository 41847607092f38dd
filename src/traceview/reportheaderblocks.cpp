// The header blocks of the test report pages.
#include "traceview/reportheaderblocks.h"

#include <array>

#include "core/tracerecords.h"
#include "report/page.h"
#include "report/printregion.h"
#include "traceview/markerlogic.h"

namespace reporthead {
namespace {

// Info box labels; the Russian box uses the English ones.
constexpr std::array<LangTexts, 12> kInfoLabels{{
    {"Cable ID:", "缆号:", "Cable ID:"},
    {"Fiber Number:", "纤号:", "Fiber Number:"},
    {"Origin Location:", "起始位置:", "Origin Location:"},
    {"Terminal Location:", "终止位置:", "Terminal Location:"},
    {"Operator:", "用户:", "Operator:"},
    {"Corporation:", "公司:", "Corporation:"},
    {"Install Person:", "安装人:", "Install Person:"},
    {"Install Company:", "安装商:", "Install Company:"},
    {"Date:", "日期:", "Date:"},
    {"Comment:", "标签:", "Comment:"},
    {"Direction:", "方向:", "Direction:"},
    {"Fiber Type:", "光缆类型:", "Fiber Type:"},
}};

// The padding is part of each label; kConditionLineFlags has the tabs expanded when the lines are
// printed. The order must match the values array in ConditionLines.
constexpr std::array<LangTexts, 5> kConditionLabels{{
    {"Wavelength:", "波长\t\t:", "Длина волны                     :"},
    {"Pulse Width:", "脉冲宽度\t:", "Длительность импульса\t:"},
    {"Range:", "距离范围\t:", "Диапазон\t                        :"},
    {"Index:", "折射率\t:", "Индекс\t\t                        :"},
    {"Filename:", "文件名\t:", "Название файла\t            :"},
}};

// The second escape ends at the M, which is no hex digit; a letter from A to F there would be read
// as part of it.
constexpr LangTexts kMarkHeading{"<<\xCE\x94Mark>>", "<<标记1-2>>", "<< Марк1-2>>"};
constexpr LangTexts kMarkLoss{"Loss(dB):", "损耗(dB):", "Потеря (дБ):"};
constexpr LangTexts kMarkSlope{"Slope(dB/km):", "斜率(dB/km):", "склона (дБ / км):"};

// The marker distance label; empty for an unknown unit (no line).
std::string MarkDistanceLabel(int lang, int bKmUnit, int unit) {
    // Rows go by the axis unit (metres, kilometres), columns by the distance unit: a kilometre
    // trace with unit 1 gives "Distance(kft):".
    static const char* const kUnits[2][3] = {{"m", "ft", "ya"}, {"km", "kft", "mi"}};
    // Russian has a label even for a unit outside 0 to 2, so MarkerLines drops the distance line
    // in the other languages only. A metre trace with unit 0 does not stop here and takes "m" from
    // the table.
    if (lang == 2 && (unit < 0 || unit > 2 || (bKmUnit == 1 && unit == 0))) return "Диапазон(км):";
    if (unit < 0 || unit > 2) return {};
    const std::string u = kUnits[bKmUnit == 1 ? 1 : 0][unit];
    // The Russian label names the unit of the read-out as the others do.
    if (lang == 2) return "Диапазон(" + u + "):";
    return (lang == 1 ? "距离(" : "Distance(") + u + "):";
}

}  // namespace

// Values meet their labels by position, so a new line needs the same place in kInfoLabels and in
// the array here, and the counts of 12 raised. The result has 12 lines, or 13 when the fibre type
// is split.
std::vector<Line> InfoLines(int lang, const InfoTexts& t, bool bSplitFiberType) {
    const std::string* values[12] = {
        &t.strCableId,  &t.strFiberNumber, &t.strOriginLocation, &t.strTerminalLocation,
        &t.strOperator, &t.strCorporation, &t.strInstallPerson,  &t.strInstallCompany,
        &t.strDate,     &t.strComment,     &t.strDirection,      &t.strFiberType};
    std::vector<Line> lines;
    for (size_t k = 0; k < 12; ++k) {
        const std::string label = LangText(kInfoLabels[k], lang);
        if (k == 11 && bSplitFiberType) {
            lines.emplace_back(label, "");
            lines.emplace_back("", *values[k]);
        } else {
            lines.emplace_back(label, *values[k]);
        }
    }
    return lines;
}

// Filled by position, in the order InfoTexts declares its fields. They are all strings, so two
// swapped ones would still compile and print under each other's labels.
InfoTexts InfoOf(const TraceSlot& s) {
    return {s.Info.strCableId,          s.strFiberNumber,    s.Info.strOriginLocation,
            s.Info.strTerminalLocation, s.Info.strOperator,  s.Info.strCorporation,
            s.strInstallPerson,         s.strInstallCompany, s.strDateTime,
            s.Info.strComment,          s.strDirection,      s.strFiberType};
}

InfoTexts InfoOf(const BatchHeaderRecord& h) {
    return {h.strCableId,  h.strFiberNumber, h.strOriginLocation, h.strTerminalLocation,
            h.strOperator, h.strCorporation, h.strInstallPerson,  h.strInstallCompany,
            h.strDate,     h.strComment,     h.strDirection,      h.strFiberType};
}

std::vector<Line> ConditionLines(int lang, const ConditionTexts& t) {
    const std::string* values[5] = {&t.strWavelength, &t.strPulseWidth, &t.strRange,
                                    &t.strRefractiveIndex, &t.strFileName};
    std::vector<Line> lines;
    for (size_t k = 0; k < 5; ++k)
        lines.emplace_back(LangText(kConditionLabels[k], lang), *values[k]);
    lines.emplace_back("", t.strTotalLength);
    return lines;
}

// Filled by position as in InfoOf; the total length comes last and is the one text ConditionLines
// prints without a label.
ConditionTexts ConditionOf(const TraceSlot& s) {
    return {s.strWavelength,      s.strPulseWidth, s.strRange,
            s.strRefractiveIndex, s.strFileName,   s.strTotalLength};
}

ConditionTexts ConditionOf(const BatchHeaderRecord& h) {
    return {h.strWavelength,      h.strPulseWidth, h.strRange,
            h.strRefractiveIndex, h.strFileName,   h.strTotalLength};
}

// Takes the texts of the last read-out from the record and measures nothing. The unit in the label
// comes from the arguments, so they must be the ones that read-out was made with.
std::vector<Line> MarkerLines(int lang, int bKmUnit, int nDistanceUnit,
                              const markerlogic::MarkerRecord& m) {
    std::vector<Line> lines;
    lines.emplace_back(LangText(kMarkHeading, lang), "");
    lines.emplace_back(LangText(kMarkLoss, lang), m.strMarkLoss);
    const std::string distance = MarkDistanceLabel(lang, bKmUnit, nDistanceUnit);
    if (!distance.empty()) lines.emplace_back(distance, m.strMarkDistance);
    lines.emplace_back(LangText(kMarkSlope, lang), m.strMarkSlope);
    return lines;
}

bool PrintBox(report::CPage* pPage, const Box& box, int lang, const std::string& strTitle,
              int nTitlePoints, const std::vector<Line>& lines, int nLinePoints,
              unsigned nLineFlags) {
    report::CPrintRegion* region =
        pPage->CreateRegionInches(box.dTop, box.dLeft, box.dBottom, box.dRight, box.nFill);
    // Nothing has been drawn yet, so a refused box leaves no part of itself on the page.
    if (!region) return false;
    region->DrawBorder();
    // A language without texts gets the bare frame, which still counts as printed.
    if (!HasLangText(lang)) return true;
    region->DrawTitle(strTitle, nTitlePoints, 0x91, 2);
    pPage->SetLineSpacing(1.0);
    // Each call returns the row the next line starts at. Label and text are passed as arguments of
    // "%s%s", so a percent sign in an entered comment is printed and not read as a format.
    double row = 0.0;
    for (const auto& [label, text] : lines)
        row = pPage->PrintRegionInches(region, row, 0.02, nLineFlags, nLinePoints, "%s%s",
                                       label.c_str(), text.c_str());
    return true;
}

void PrintTitle(report::CPage* pPage, double dRow, int nPoints, int lang) {
    if (HasLangText(lang))
        pPage->PrintInchesEx(dRow, 0, 0x80, nPoints, "%s", LangText(kReportTitle, lang).c_str());
}

}  // namespace reporthead

/*
 * Shows a zero-drift table as curves over the entry index and lets a marker read single entries
 * off them. The table operations belong to CZeroTableEditor; the overrides here copy the records
 * it hands over into arrays of doubles, and the button wrapper then calls DrawGraph, which passes
 * those arrays to the engine m_gdiGraph. OnSize runs InitGraph, and until that has succeeded once
 * m_bGraphReady keeps DrawGraph from touching the engine. Mouse input on the graph moves the
 * marker and ends in the same DrawGraph.
 */
#include "calibration/zerobmprespond.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "appstate/verdanex.h"
#include "core/numbertext.h"
#include "platform/core/text.h"
#include "platform/widgets/ctl_datetime.h"

using platform::Ctl;
using platform::RGB;
namespace Style = platform::Style;

namespace {

using E = CZeroBMPRespond;

// Dialog 212 has no language texts: its title and buttons stay as they are.
const platform::DialogTemplate kZeroBmpDialog{
    E::IDD,
    "Dialog",
    {606, 428},
    {"MS Shell Dlg", 8},
    {
        {E::IDC_GRAPH, Ctl::Frame, "", {14, 7, 524, 284}, Style::Border},
        {E::IDC_COMPARE, Ctl::Button, "比较", {149, 299, 67, 17}},
        {E::IDC_TRAN, Ctl::Button, "传输", {220, 299, 67, 17}},
        {E::IDC_READ, Ctl::Button, "读取", {289, 299, 67, 17}},
        {E::IDC_SAVE, Ctl::Button, "保存", {363, 299, 67, 17}},
        {E::IDC_OPEN, Ctl::Button, "打开", {433, 299, 67, 17}},
        {E::IDC_REPORT, Ctl::Edit, "", {15, 322, 506, 35}, Style::Multiline | Style::ReadOnly},
        {E::IDC_COUNT, Ctl::Edit, "", {15, 367, 213, 17}, Style::ReadOnly},
        {E::IDC_LIMIT_UP_LABEL, Ctl::Static, "零线上限：", {15, 393, 63, 15}},
        {E::IDC_LIMIT_UP, Ctl::Edit, "", {91, 391, 63, 21}, Style::Number},
        {E::IDC_LIMIT_DOWN_LABEL, Ctl::Static, "零线下限：", {168, 390, 93, 15}},
        {E::IDC_LIMIT_DOWN, Ctl::Edit, "", {275, 389, 63, 21}, Style::Number},
        {E::IDC_SIZE_GROUP, Ctl::GroupBox, "Zero64or256", {373, 385, 148, 27}},
        {E::IDC_RADIO_64, Ctl::Radio, "64", {400, 396, 41, 14}, Style::Group},
        {E::IDC_RADIO_256, Ctl::Radio, "256", {451, 396, 49, 14}},
        // In the group of the size radios: pressing one clears the others.
        {E::IDC_MK1, Ctl::Radio, "Mk1", {242, 364, 27, 23}, Style::PushLike},
        {E::IDC_LIST, Ctl::ListCtrl, "", {532, 316, 67, 63}, Style::Border | Style::Hidden},
    }};

// Shared by the controls that keep their size. The report box has two entries instead, one to move
// it down and one to widen it, and needs both.
constexpr int kMove = controls::kLayoutMoveRightDown;
const SLayoutEntry kLayoutTable[] = {
    {1, kMove, 100},
    {2, kMove, 100},
    {E::IDC_LIST, controls::kLayoutWidenHeighten, 100},
    {E::IDC_REPORT, controls::kLayoutMoveDown, 100},
    {E::IDC_REPORT, controls::kLayoutWiden, 100},
    {E::IDC_TRAN, kMove, 100},
    {E::IDC_OPEN, kMove, 100},
    {E::IDC_SAVE, kMove, 100},
    {E::IDC_READ, kMove, 100},
    {E::IDC_COMPARE, kMove, 100},
    {E::IDC_COUNT, kMove, 100},
    {E::IDC_LIMIT_UP_LABEL, kMove, 100},
    {E::IDC_LIMIT_UP, kMove, 100},
    {E::IDC_LIMIT_DOWN_LABEL, kMove, 100},
    {E::IDC_LIMIT_DOWN, kMove, 100},
    {E::IDC_SIZE_GROUP, kMove, 100},
    {E::IDC_RADIO_64, kMove, 100},
    {E::IDC_RADIO_256, kMove, 100},
    {E::IDC_GRAPH, controls::kLayoutWidenHeighten, 100},
    {E::IDC_MK1, kMove, 100},
};

// The colours stand in the order of the curves in a set: minimum, maximum, noise line, then one
// colour for both limits.
constexpr platform::COLORREF kMinColour = RGB(0, 255, 0);
constexpr platform::COLORREF kMaxColour = RGB(255, 128, 64);
constexpr platform::COLORREF kLineColour = RGB(0, 128, 255);
constexpr platform::COLORREF kLimitColour = RGB(255, 0, 0);
constexpr platform::COLORREF kMarkerGrey = RGB(128, 128, 128);
// Curves per table. Waves 0 to 4 belong to the first set and 5 to 9 to the second, so waves w and
// w + kCurves show the same quantity.
constexpr int kCurves = 5;

// A curve value cut toward zero for the read-out, kept inside an int.
int Whole(double v) {
    // Only NaN differs from itself. It has no int value, so it reads as 0.
    if (!(v == v)) return 0;
    // The bounds are tested before the cast, because casting a double outside the int range is
    // undefined. Between them the fraction is dropped: 12.9 gives 12 and -12.9 gives -12.
    if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

CZeroBMPRespond::CZeroBMPRespond(platform::CWnd* pParent)
    : CZeroTableEditor(kZeroBmpDialog,
                       {{IDC_COMPARE, IDC_TRAN, IDC_READ, IDC_SAVE, IDC_OPEN}, false}, pParent) {
    // The table operations return nothing, so the redraw follows each of them whether it succeeded
    // or not.
    Redrawn(IDC_READ, &CZeroTableEditor::OnRead);
    Redrawn(IDC_TRAN, &CZeroTableEditor::OnTransfer);
    Redrawn(IDC_SAVE, &CZeroTableEditor::OnSave);
    Redrawn(IDC_OPEN, &CZeroTableEditor::OnOpen);
    Redrawn(IDC_COMPARE, &CZeroTableEditor::OnCompare);
    Redrawn(IDC_RADIO_64, &CZeroTableEditor::OnRadio64);
    Redrawn(IDC_RADIO_256, &CZeroTableEditor::OnRadio256);
    // Bound directly, since OnMk1 ends with its own redraw.
    OnClicked(IDC_MK1, [this] { OnMk1(); });
}

CZeroBMPRespond::~CZeroBMPRespond() = default;

// The pointer names a member of the base class but is called on this object, so a virtual
// operation would still reach its override. The handler captures this and must not run after the
// dialog is gone.
void CZeroBMPRespond::Redrawn(int id, void (CZeroTableEditor::*op)()) {
    OnClicked(id, [this, op] {
        (this->*op)();
        DrawGraph();
    });
}

void CZeroBMPRespond::SetUpLayout() {
    SetLayoutTable(kLayoutTable, static_cast<int>(std::size(kLayoutTable)));
}

bool CZeroBMPRespond::OnInitDialog() {
    CZeroTableEditor::OnInitDialog();
    // A press and a move end in the same marker code, so the marker follows the pointer while the
    // button is held.
    m_mouseHook =
        platform::HookViewMouse(*this, {IDC_GRAPH}, [this](const platform::MouseMessage& m) {
            if (m.msg == platform::WM_LBUTTONDOWN) OnLButtonDown(m.flags, m.pt);
            if (m.msg == platform::WM_MOUSEMOVE) OnMouseMove(m.flags, m.pt);
            return false;  // the base handling runs as well
        });
    return true;
}

void CZeroBMPRespond::OnSize(int cx, int cy) {
    CVokDialog::OnSize(cx, cy);
    // A size message can come before the window or its controls exist. The graph is then left for
    // a later one.
    if (!IsCreated() || !GetDlgItem(IDC_GRAPH)) return;
    InitGraph();
    DrawGraph();
}

// Runs in full at every resize, from the control's current client rectangle. The X and Y ranges
// set here are starting values, because DrawGraph sets them again.
void CZeroBMPRespond::InitGraph() {
    platform::CWnd* graph = GetDlgItem(IDC_GRAPH);
    if (!graph) return;
    const platform::Rect c = graph->GetClientRect();
    const platform::CRect rect{c.left, c.top, c.right, c.bottom};
    m_gdiGraph.Init(rect, platform::GetSafeHwnd(*graph), RGB(50, 50, 50), RGB(0, 255, 0), 2, 1,
                    RGB(255, 255, 0), 1, RGB(255, 255, 0), RGB(0, 255, 0), 0);
    m_gdiGraph.SetClientRect(rect);
    m_gdiGraph.SetBackColor(RGB(255, 255, 255));
    m_gdiGraph.SetGridStyle(RGB(200, 200, 123), 1, 1, false);
    m_gdiGraph.SetTextColor(RGB(0, 0, 0));
    WaveStyles styles{};
    for (WaveStyle& s : styles) s.nWidth = 1;
    m_gdiGraph.SetWaveStyles(styles);
    m_gdiGraph.SetXRange(0.0, 255.0, 0);
    m_gdiGraph.SetAxisXRange(m_dViewXStart, m_dViewXEnd, 0);
    m_gdiGraph.SetYRange(m_dViewYStart, m_dViewYEnd);
    m_gdiGraph.SetGridDivisions(16, 10);
    m_gdiGraph.SetValueDecimals(0);
    m_gdiGraph.ShowAxisLabels(true, true);
    m_gdiGraph.SetActiveMarkerColor(RGB(123, 255, 255));
    m_gdiGraph.SetScrollOffset(0);
    m_gdiGraph.SetXUnit("");
    m_gdiGraph.SetYUnit("");
    // The styles are read back before the colours go in, so the other fields keep what the engine
    // holds.
    m_gdiGraph.GetWaveStyles(styles);
    const platform::COLORREF colours[kCurves] = {kMinColour, kMaxColour, kLineColour, kLimitColour,
                                                 kLimitColour};
    // The colours repeat after five waves: wave 6 takes colours[1], as wave 1 does, so both tables
    // of a comparison look alike. Waves from 10 on get the white of the background.
    for (int w = 0; w < I_WAVE_NUM; ++w)
        styles[static_cast<size_t>(w)].crColor =
            w < 2 * kCurves ? colours[w % kCurves] : RGB(255, 255, 255);
    m_gdiGraph.SetWaveStyles(styles);
    // Set last, so that nothing is drawn with a half-prepared engine.
    m_bGraphReady = true;
}

void CZeroBMPRespond::DrawGraph() {
    if (!m_bGraphReady) return;
    // The curve arrays do not record how many entries they hold; the row count of the hidden list
    // decides how much is plotted.
    const int iRow = m_listZero.GetItemCount();
    m_gdiGraph.SetScrollOffset(0);
    // The index comes from the engine and is used as a subscript below, so it is checked first.
    // With the default limits it must lie in 0 to 255; otherwise Max and Line stay empty in the
    // read-out.
    const bool inBounds = m_nMarkerFirst <= m_nMarkerIndex && m_nMarkerIndex <= m_nMarkerLast;
    if (m_bMarkerOn == 1 && inBounds) {
        m_gdiGraph.ShowMarker(0, true);
        m_gdiGraph.SetMarkerIndex(0, m_nMarkerIndex);
    }
    const std::string strx = platform::Format("%d", m_nMarkerIndex);
    const std::string stry = platform::Format("%d", Whole(m_dMarkerMin));
    std::string strMax, strLine;
    if (inBounds) {
        const size_t at = static_cast<size_t>(m_nMarkerIndex);
        strMax = platform::Format("%d", Whole(m_dZeroAPDMax[at]));
        strLine = platform::Format("%d", Whole(m_dNoiseLine[at]));
    }
    std::array<std::string, 2> strXMkr;
    // For entry 12 with values 350.7, 410 and 380 the text is "MK: 12 ,Min:350 ,Max:410
    // ,Line:380". With the marker off both strings stay empty.
    if (m_bMarkerOn != 0) {
        m_gdiGraph.SetMarkerValueMode(1);
        m_gdiGraph.SetMarkerValue(m_dMarkerMin, 0);
        strXMkr[0] = "MK: " + strx + " ,Min:" + stry + " ,Max:" + strMax + " ,Line:" + strLine;
    }
    m_gdiGraph.SetActiveMarkerText(strXMkr);
    m_gdiGraph.SetFixedXTexts(true);
    m_gdiGraph.SetXTexts(platform::Format("%d", Whole(m_dViewXStart)).c_str(), "",
                         platform::Format("%d", Whole(m_dViewXEnd)).c_str());
    // Every wave's marker is made grey first and wave 0 then gets blue, so the loop has to come
    // before the two single calls.
    for (int w = 0; w < 2 * kCurves; ++w) {
        m_gdiGraph.SetMarkerColor(kMarkerGrey, 2, 0, w);
        m_gdiGraph.SetMarkerTextColor(kMarkerGrey, 0, w);
    }
    m_gdiGraph.SetMarkerColor(RGB(0, 0, 255), 2, 0, 0);
    m_gdiGraph.SetMarkerTextColor(kMarkerGrey, 0, 0);

    // A comparison of two 256-entry files leaves 256 rows: the single-table
    // view then plots the 256 points a curve holds.
    const bool comparison = m_nGraphMode == 1;
    // A row of the single view holds two entries, so 32 rows give 64 points and 128 rows give 256.
    // In a comparison the row count itself is the number of points. The cap keeps the engine
    // inside the arrays.
    const int count = std::min(comparison ? iRow : 2 * iRow, kPoints);
    m_gdiGraph.SetXRange(0, count - 1, 0);
    m_gdiGraph.SetAxisXRange(0, count - 1, 0);
    // These constants replace the range that InitGraph took from the view members.
    m_gdiGraph.SetYRange(0, 3000);
    WaveSet waves{};
    // The order must match the colour table in InitGraph and the list of the second set. The waves
    // get pointers to the member arrays, not copies.
    const Curve* first[kCurves] = {&m_dZeroAPDMin, &m_dZeroAPDMax, &m_dNoiseLine, &m_dNoiseLineUP,
                                   &m_dNoiseLineDOWN};
    const Curve* second[kCurves] = {&m_dZeroAPDMin2, &m_dZeroAPDMax2, &m_dNoiseLine2,
                                    &m_dNoiseLineUP2, &m_dNoiseLineDOWN2};
    for (int w = 0; w < kCurves; ++w) {
        waves[static_cast<size_t>(w)] = {first[w]->data(), count};
        if (comparison) waves[static_cast<size_t>(kCurves + w)] = {second[w]->data(), count};
    }
    m_gdiGraph.Draw(waves);
}

void CZeroBMPRespond::OnMk1() {
    m_gdiGraph.ShowMarker(0, true);
    m_gdiGraph.SetActiveMarker(0);
    m_gdiGraph.SetAbsoluteMarkers(true);
    // The marker is taken off all ten waves and put back on wave 0, the minimum curve, whose value
    // the read-out shows as Min.
    for (int w = 0; w < 2 * kCurves; ++w) m_gdiGraph.ShowMarkerOnWave(0, w, false);
    m_gdiGraph.ShowMarkerOnWave(0, 0, true);
    SetCheck(IDC_MK1, platform::BST_CHECKED);
    EnableItem(IDC_MK1, true);
    m_bMarkerOn = 1;
    m_nMarkerIndex = m_gdiGraph.GetMarkerIndex(0);
    double x = 0.0;
    // The index is checked against the array size before the engine looks into the curve. x only
    // fills an output parameter.
    if (m_nMarkerIndex >= 0 && m_nMarkerIndex < kPoints)
        m_gdiGraph.GetMarkerValue(m_dMarkerMin, x, 0, m_dZeroAPDMin.data(), m_nGraphPoints);
    DrawGraph();
}

void CZeroBMPRespond::DragMarker(unsigned nFlags, platform::Point point) {
    if (nFlags != platform::MK_LBUTTON) return;
    // Points in the visible part of the X range; with the defaults 256 * 255 / 255 - 256 * 0 / 255
    // = 256.
    const int n = static_cast<int>(m_nGraphPoints * m_dViewXEnd / m_dFullXEnd) -
                  static_cast<int>(m_nGraphPoints * m_dViewXStart / m_dFullXEnd);
    // The point is relative to the dialog, while the engine is given coordinates relative to the
    // graph's corner.
    const platform::Rect graph = ItemRect(IDC_GRAPH);
    m_gdiGraph.MoveActiveMarker(point.x - graph.left, point.y - graph.top, m_dZeroAPDMin.data(), n);
    m_nMarkerIndex = m_gdiGraph.GetMarkerIndex(0);
    double x = 0.0;
    if (m_nMarkerIndex >= 0 && m_nMarkerIndex < kPoints)
        m_gdiGraph.GetMarkerValue(m_dMarkerMin, x, 0, m_dZeroAPDMin.data(), n);
    DrawGraph();
}

// A press takes the same path as a drag, so the marker jumps to the pointer and need not be
// grabbed first.
void CZeroBMPRespond::OnLButtonDown(unsigned nFlags, platform::Point point) {
    DragMarker(nFlags, point);
}

void CZeroBMPRespond::OnMouseMove(unsigned nFlags, platform::Point point) {
    DragMarker(nFlags, point);
}

// Any operation but a comparison returns to the single view. The second set then keeps its values
// but is no longer passed to the engine.
void CZeroBMPRespond::OnOperationStart(Operation op) {
    m_nGraphMode = op == Operation::Compare ? 1 : 0;
}

CZeroBMPRespond::CurveSet CZeroBMPRespond::FirstSet() {
    return {&m_dZeroAPDMin, &m_dZeroAPDMax, &m_dNoiseLine, &m_dNoiseLineUP, &m_dNoiseLineDOWN};
}

CZeroBMPRespond::CurveSet CZeroBMPRespond::SecondSet() {
    return {&m_dZeroAPDMin2, &m_dZeroAPDMax2, &m_dNoiseLine2, &m_dNoiseLineUP2, &m_dNoiseLineDOWN2};
}

// LoadSet overwrites only as many points as there are entries, so without clearing, 64 entries
// loaded after 256 would leave points 64 to 255 of the former table.
void CZeroBMPRespond::ClearSet(const CurveSet& set) {
    for (Curve* c : {set.min, set.max, set.line, set.up, set.down}) c->fill(0.0);
}

// Minimum and maximum are hexadecimal text, the noise line and its limits decimal: "1F4" as a
// minimum and "500" as a line both plot at 500. Entries beyond the array size are ignored.
void CZeroBMPRespond::LoadSet(const CurveSet& set, std::span<const ZeroRespondRecord> entries) {
    const size_t n = std::min(entries.size(), static_cast<size_t>(kPoints));
    for (size_t e = 0; e < n; ++e) {
        const ZeroRespondRecord& entry = entries[e];
        (*set.min)[e] = theApp.m_Util.HexToInt(entry.ZeroAPDMin);
        (*set.max)[e] = theApp.m_Util.HexToInt(entry.ZeroAPDMax);
        (*set.line)[e] = numtext::Decimal(entry.NoiseLine);
        (*set.up)[e] = numtext::Decimal(entry.NoiseLineUP);
        (*set.down)[e] = numtext::Decimal(entry.NoiseLineDOWN);
    }
}

void CZeroBMPRespond::OnTableRead(const zerotable::Table& table) {
    // The instrument sends no limits: both limit curves lie at 0.
    ClearSet(FirstSet());
    LoadSet(FirstSet(), table);
}

// Clears without loading; the values follow in OnFileOpened. Until then the curves are zero
// instead of showing the former table.
void CZeroBMPRespond::OnFileRowsBuilt() {
    ClearSet(FirstSet());
}

void CZeroBMPRespond::OnFileOpened(std::span<const ZeroRespondRecord> entries) {
    LoadSet(FirstSet(), entries);
}

// The first file shares its set with the single table, so the marker read-out refers to this file
// during a comparison.
void CZeroBMPRespond::OnFirstFileShown(std::span<const ZeroRespondRecord> entries) {
    LoadSet(FirstSet(), entries);
}

void CZeroBMPRespond::OnSecondFileShown(std::span<const ZeroRespondRecord> entries) {
    LoadSet(SecondSet(), entries);
}

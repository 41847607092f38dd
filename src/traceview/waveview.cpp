// The trace view: construction, handlers by id, layout of the form, and what
// the slot commands and the SOR reader ask of it.
#include "traceview/waveview.h"

#include <algorithm>
#include <iterator>
#include <tuple>

#include "appstate/verdanex.h"
#include "events/eventthresholds.h"
#include "events/eventview.h"
#include "platform/window/msgbox.h"
#include "traceview/wavelanguage.h"
#include "traceview/wavetables.h"

using platform::RGB;

namespace {
// Read and written by position: entry i of this array belongs to entry i of ShownTraceView::texts
// and of Rollback::texts. ClearTraceTexts empties the same five controls, so an id added here is
// kept, put back and cleared alike.
constexpr int kConditionTexts[] = {IDC_WAVE_WAVELENGTH, IDC_WAVE_PULSEWIDTH, IDC_WAVE_RANGE,
                                   IDC_WAVE_REFRACTIVE, IDC_WAVE_TOTAL_LENGTH};
// The form's marker read-outs.
constexpr int kReadoutItems[] = {IDC_WAVE_MK_LOSS, IDC_WAVE_MK_VALUE, IDC_WAVE_MK_DISTANCE,
                                 IDC_WAVE_MK_SLOPE};
// The save and put-back loops run to the size of the struct's array and index this table with the
// same counter. Were the struct longer than the table, they would read past its end, so a mismatch
// stops the build.
static_assert(std::size(kConditionTexts) == std::tuple_size_v<decltype(ShownTraceView::texts)>);
static_assert(std::size(kReadoutItems) == std::tuple_size_v<decltype(ShownTraceView::readouts)>);

// A unit as it was set on an engine, which draws it after a blank.
std::string UnitSet(const std::string& drawn) {
    // Takes off one leading blank, so " km" gives "km" and a text without a blank comes back
    // unchanged. Setting the drawn form again would add a further blank each time a view is kept
    // and put back.
    return drawn.starts_with(' ') ? drawn.substr(1) : drawn;
}

// A view is kept for slots 1 to 5 alone. LeaveShownTrace and OnSelectTrace both test these bounds,
// so slot 0 and the scratch slot 6 never get one.
constexpr int kFirstFileSlot = 1;
constexpr int kLastFileSlot = 5;
}  // namespace

// What a failed open puts back into the view: the block records, what the
// view keeps of the file, and its texts.
struct CWaveView::Rollback {
    FileView file;
    std::array<std::string, 5> texts;
    bool mk1Enabled = false;
    bool deleteEnabled = false;
};

// The slots are set up first because the Y spans below are worked out from the current slot's full
// Y range. No control exists yet, so nothing here may touch the form; that waits for OnCreate and
// OnInitialUpdate.
CWaveView::CWaveView() : CFormView(WaveFormTemplate()) {
    InitTraceSlotsForView();
    const double F = theApp.CurrentSlot().Params.dFullYEnd;
    // Visible Y span per zoom level as a share of the full range, with 5 standing for the whole.
    // With a full end of 50, level 0 spans 50, level 4 spans 50 * 1 / 5 = 10 and level 8 spans 1.
    const double parts[WAVE_YSPAN_COUNT] = {5, 4, 2.5, 2, 1, 0.8, 0.5, 0.2, 0.1};
    for (int i = 0; i < WAVE_YSPAN_COUNT; ++i) m_dYSpan[i] = F * parts[i] / 5;
    theApp.m_LimitParam.strSpliceLimit = "ALL";
    theApp.m_LimitParam.strSlopeLimitValue = "ALL";
    theApp.m_LimitParam.strReflecLimitValue = "ALL";
    theApp.m_LimitParam.strFiberEndLimit = "ALL";
    theApp.m_LimitParam.strScatterCoeff = std::string(g_strDefaultScatterCoeff);
    m_editRefractive.SetDecimalPlaces(5);
    m_nDistanceUnit = 0;
    theApp.m_bTwoPerPage = 0;
    theApp.m_bFourPerPage = 0;
    theApp.m_bSecondEmpty = 0;
    theApp.m_bLastPagePartial = 0;
    theApp.m_nLastPageCount = 0;
    BindHandlers();
}

// The application's pointers are cleared only while they still name this view. If another view has
// registered itself in OnCreate since, its registration survives the end of this one.
CWaveView::~CWaveView() {
    if (theApp.m_pWaveView == this) {
        theApp.m_pWaveView = nullptr;
        theApp.m_pTraceWindow = nullptr;
    }
}

// The previous unit is recorded before the test for a change, so setting the same unit twice makes
// both members equal. From unit 0, a call with 1 leaves previous 0 and redraws; a second call with
// 1 leaves previous 1 and returns without drawing.
void CWaveView::SetDistanceUnit(int unit) {
    m_nPrevDistanceUnit = m_nDistanceUnit;
    m_nDistanceUnit = unit;
    if (m_nPrevDistanceUnit == unit) return;
    DrawScreenWave();
    DrawReportWave(1, 0);
    RetakeReadouts();
}

// Every menu command the view handles, once: adding a command to the view is
// one row here (the event table follows the last column).
const std::vector<CWaveView::MenuCommand>& CWaveView::MenuCommands() {
    // Names for the last column, which decides whether EventTableCommands lists the id. The table
    // is built once, on the first call, and holds member pointers rather than objects, so it does
    // not depend on which view asks.
    constexpr bool kPassed = true, kNotPassed = false;
    static const std::vector<MenuCommand> kCommands{
        {ID_OPEN_SOR, &CWaveView::OnOpenSor, kPassed},
        {ID_FILE_PRINT, &CWaveView::OnFilePrint, kPassed},
        {ID_FILE_PRINT_PREVIEW, &CWaveView::OnFilePrintPreview, kPassed},
        {ID_FILE_PRINT_DIRECT, &CWaveView::RunPrintCommand, kNotPassed},
        {ID_BATCH_PRINT, &CWaveView::OnBatchPrint, kPassed},
        {ID_LINK, &CWaveView::OnLink, kPassed},
        {ID_SAVE_PICTURE, &CWaveView::SaveTracePicture, kPassed},
        {ID_SAVE_SOR, &CWaveView::OnSaveSor, kPassed},
        {ID_EVENT_LIMIT, &CWaveView::OnEventLimit, kPassed},
        {ID_SCREEN_PRINTING, &CWaveView::OnScreenPrinting, kPassed},
        {ID_WAVE_INFORMATION, &CWaveView::OnWaveInformation, kPassed},
        {ID_RESPOND, &CWaveView::OnRespond, kPassed},
        {ID_RESPOND_NEW, &CWaveView::OnRespondNew, kPassed},
        {ID_ZERO_RESPOND, &CWaveView::OnZeroRespond, kPassed},
        {ID_DISTANCE, &CWaveView::OnDistance, kPassed},
        {ID_COLOR, &CWaveView::OnColor, kPassed},
        {ID_TEMP_RESPOND, &CWaveView::OnTempRespond, kPassed},
        {ID_RESPOND_UPDATE, &CWaveView::UpgradeRespondFromIni, kPassed},
        {ID_TERMINAL, &CWaveView::OnTerminal, kPassed},
        {ID_USB_DOWNLOAD, &CWaveView::OnUsbDownload, kPassed},
        {ID_JUNCTURE, &CWaveView::OnJuncture, kPassed},
        {ID_ZERO_BMP_RESPOND, &CWaveView::OnZeroBmpRespond, kPassed},
        {ID_SAVE_TXT, &CWaveView::SaveTraceText, kPassed},
        {ID_READ_OTDR_FILE, &CWaveView::OnReadOtdrFile, kPassed},
        {ID_AUTO_AMEND, &CWaveView::OnAutoAmend, kPassed},
        {ID_SHEET, &CWaveView::OnSheet, kPassed},
        {ID_UPGRADE, &CWaveView::OnUpgrade, kNotPassed},
    };
    return kCommands;
}

// Gives the ids in table order, leaving out the rows marked kNotPassed: the direct print and the
// upgrade command.
std::vector<int> CWaveView::EventTableCommands() {
    std::vector<int> ids;
    for (const MenuCommand& c : MenuCommands())
        if (c.fromEventTable) ids.push_back(c.id);
    return ids;
}

// Called from the constructor, so the handlers are in place before the window exists. The lambdas
// hold this view's own pointer, and what they reach must therefore be used only once the controls
// are bound.
void CWaveView::BindHandlers() {
    OnClicked(IDC_WAVE_DELETE_TRACE, [this] { DeleteCurrentTrace(); });
    OnSelChange(IDC_WAVE_TRACE_LIST, [this] { OnSelectTrace(); });
    OnSelChange(IDC_WAVE_LANGUAGE, [this] { OnSelchangeLanguage(); });
    OnClicked(IDC_WAVE_MK1, [this] { OnMk1(); });
    OnClicked(IDC_WAVE_MK2, [this] { OnMk2(); });
    OnClicked(IDC_WAVE_CLEAR_MARKERS, [this] { OnClearMarkers(); });
    OnClicked(IDC_WAVE_XZOOM_IN, [this] { OnZoomInX(); });
    OnClicked(IDC_WAVE_XZOOM_OUT, [this] { OnZoomOutX(); });
    OnClicked(IDC_WAVE_YZOOM_IN, [this] { OnZoomInY(); });
    OnClicked(IDC_WAVE_YZOOM_OUT, [this] { OnZoomOutY(); });
    OnClicked(IDC_WAVE_RESTORE, [this] { OnRestore(); });
    OnClicked(IDC_WAVE_ADD_EVENT, [this] { AddEventAtMarker(); });
    OnClicked(IDC_WAVE_DELETE_EVENT, [this] { DeleteEventAtMarker(); });
    // This notification and the next are taken and deliberately answered with nothing.
    OnClicked(IDC_WAVE_YSCALE, [] {});
    OnChange(IDC_WAVE_SPARE_EDIT, [] {});
    // The refractive-index edit posts this when it loses the focus; the index
    // is applied only by Enter.
    OnMessage(40030, [](std::uintptr_t, std::intptr_t) { return 0L; });

    // The member pointer is copied into the lambda, so the handler does not refer back to the loop
    // variable after the loop ends.
    for (const MenuCommand& c : MenuCommands())
        OnCommand(c.id, [this, handler = c.handler] { (this->*handler)(); });
    OnClicked(IDC_WAVE_MEASURE, [this] { OnMeasure(); });
    // A running measurement greys what must not interrupt it.
    for (int id : {ID_OPEN_SOR, ID_FILE_PRINT, ID_LINK, ID_SHEET})
        OnUpdateCommand(id, [this](platform::CCmdUI& ui) { ui.Enable(m_bMeasuring == 0); });
    // Nothing is set on the item, so a running measurement does not grey the event limits from
    // here as it does the four commands above.
    OnUpdateCommand(ID_EVENT_LIMIT, [](platform::CCmdUI&) {});
}

// The base call comes first because DoDataExchange looks up the controls. The view is published in
// theApp last, so whoever finds it there finds its control members bound; when creation fails, no
// timer runs and nothing is published.
int CWaveView::OnCreate() {
    if (CFormView::OnCreate() == -1) return -1;
    DoDataExchange();
    SetTimer(kPollTimer, kPollPeriodMs);
    theApp.m_pWaveView = this;
    theApp.m_pTraceWindow = this;
    return 0;
}

// Binds members to the form's controls and moves no values in either direction. The refractive
// index is subclassed rather than looked up, so that its own edit object, set to five decimals in
// the constructor, handles the control.
void CWaveView::DoDataExchange() {
    m_scrollY = GetDlgItem(IDC_WAVE_VSCROLL);
    m_scrollX = GetDlgItem(IDC_WAVE_HSCROLL);
    m_editWavelength = GetDlgItem(IDC_WAVE_WAVELENGTH);
    m_editPulseWidth = GetDlgItem(IDC_WAVE_PULSEWIDTH);
    m_editRange = GetDlgItem(IDC_WAVE_RANGE);
    m_editRefractive.SubclassDlgItem(IDC_WAVE_REFRACTIVE, this);
    m_cbTrace = GetDlgItem(IDC_WAVE_TRACE_LIST);
    m_staticYScale = GetDlgItem(IDC_WAVE_YSCALE);
    m_staticXScale = GetDlgItem(IDC_WAVE_XSCALE);
    m_comboLanguage = GetDlgItem(IDC_WAVE_LANGUAGE);
    m_btnMeasure = GetDlgItem(IDC_WAVE_MEASURE);
    m_listEvent = ListCtrl(IDC_WAVE_EVENT_LIST);
    m_staticMark = GetDlgItem(IDC_WAVE_MARK_CAPTION);
}

void CWaveView::OnTimer(int id) {
    // A poll tick that ended early is not passed on.
    if (!m_measurement.OnTimer(id)) return;
    platform::CFormView::OnTimer(id);
}

void CWaveView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    FillLanguageCombo();
    ShowLanguage(false);
    // The markers have nothing to stand on until a trace is shown; ShowReadTrace then enables the
    // first one.
    for (int id : {IDC_WAVE_MK1, IDC_WAVE_MK2, IDC_WAVE_MK3}) EnableItem(id, false);
    // The second hex escape ends at the M because M is not a hex digit. A word starting with a
    // letter from A to F would be drawn into the escape and need a split literal.
    SetItemText(IDC_WAVE_MARK_CAPTION, "\xCE\x94Mark:");
    m_listEvent.SetExtendedStyle(platform::LVS_EX_GRIDLINES | platform::LVS_EX_FULLROWSELECT);
    // For a language without headings the list gets no columns here. Column 1 holds the event type
    // name, the longest text of a row, and is twice as wide as the others.
    if (auto headings = wavelang::ReportListHeadings(theApp.m_nLanguage))
        for (int c = 0; c < 8; ++c)
            m_listEvent.InsertColumn(c, (*headings)[c], platform::ListColumnFormat::Left,
                                     c == 1 ? 200 : 100);
    m_editRefractive.SetNotifyParent(1);
    // The parent is set before the loop, since the controls are then added by id alone.
    m_controlPos.SetParent(this);
    for (const auto& [id, flags] : AnchoredControls())
        m_controlPos.AddControlById(static_cast<unsigned>(id), flags);
    InstallViewInput();
    OnDraw();
}

const std::vector<std::pair<int, std::uint32_t>>& CWaveView::AnchoredControls() {
    using namespace controls;
    // The plot takes every change of the view's size; the scroll bars run
    // along its bottom and right edges and the button column keeps beside it.
    // The zoom buttons under the plot (hidden) follow its centre, which no
    // flag expresses, and the left-hand panel stays where the form has it.
    static const std::vector<std::pair<int, std::uint32_t>> kAnchored = {
        {IDC_WAVE_PLOT, CP_RESIZE_HORIZONTAL | CP_RESIZE_VERTICAL},
        {IDC_WAVE_HSCROLL, CP_MOVE_VERTICAL | CP_RESIZE_HORIZONTAL},
        {IDC_WAVE_VSCROLL, CP_MOVE_HORIZONTAL | CP_RESIZE_VERTICAL},
        {IDC_WAVE_MK1, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_MK2, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_CLEAR_MARKERS, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_XZOOM_IN, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_XZOOM_OUT, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_YZOOM_IN, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_YZOOM_OUT, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_RESTORE, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_MEASURE, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_ADD_EVENT, CP_MOVE_HORIZONTAL},
        {IDC_WAVE_DELETE_EVENT, CP_MOVE_HORIZONTAL},
    };
    return kAnchored;
}

// A size change can arrive before the form or its plot exists, and is then passed to the base and
// otherwise ignored. The layout runs before the engines and report bitmaps are set up, so that
// they meet the plot at its new size.
void CWaveView::OnSize(int cx, int cy) {
    CFormView::OnSize(cx, cy);
    if (!IsCreated() || !GetDlgItem(IDC_WAVE_PLOT)) return;
    LayoutWaveControls();
    InitScreenGdi();
    CreateReportBitmaps(0);
    // The resized plot is painted again.
    OnDraw();
}

void CWaveView::OnDraw() {
    DrawScreenWave();
}

// Places everything from the plot outwards: the plot first, then the scroll bars on its edges, the
// zoom buttons under it and the button column to its right. The plot control must exist, which
// OnSize tests before calling. The button column here names the same ids as AnchoredControls, so a
// new button belongs in both.
void CWaveView::LayoutWaveControls() {
    // The width of a marker button serves as the margin: two of them stay free to the right of the
    // plot and one below it. With the view's right edge at 1000, the plot's left at 200 and a
    // button 60 wide, the plot becomes 1000 - 200 - 120 = 680 wide.
    const int W = ItemRect(IDC_WAVE_MK1).Width();
    CWnd* plot = GetDlgItem(IDC_WAVE_PLOT);
    // The window rectangles are used only for distances between edges, so their origin cancels
    // out; the position itself is taken from ItemRect, the form MoveItem takes.
    const platform::Rect P0 = plot->GetWindowRect();
    const platform::Rect V = GetWindowRect();
    platform::Rect P = ItemRect(IDC_WAVE_PLOT);
    // A window smaller than the form leaves an empty plot, never a negative one.
    P.right = P.left + std::max(0, V.right - P0.left - 2 * W);
    P.bottom = P.top + std::max(0, V.bottom - P0.top - W);
    MoveItem(IDC_WAVE_PLOT, P);

    const platform::Rect Z = ItemRect(IDC_WAVE_YZOOM_IN);
    const int h = Z.Height();
    const int w = Z.Width();
    // Read again after the move, since the controls that follow are placed from the plot's new
    // edges.
    P = ItemRect(IDC_WAVE_PLOT);

    platform::Rect S = ItemRect(IDC_WAVE_HSCROLL);
    // The bar takes the plot's width and keeps its own height. The right side is evaluated before
    // the assignment, so S.Height() is still the old height.
    S = {P.left, P.bottom, P.left + P.Width(), P.bottom + S.Height()};
    MoveItem(IDC_WAVE_HSCROLL, S);
    ShowItem(IDC_WAVE_HSCROLL, true);

    // Moves a control's top left corner and keeps its size.
    auto place = [this](int id, int x, int y) {
        const platform::Rect r = ItemRect(id);
        MoveItem(id, {x, y, x + r.Width(), y + r.Height()});
    };
    // The two offsets leave a gap of 4 pixels between buttons of width w. With w = 20 and the
    // plot's centre at 300, the first runs from 288 to 308 and the second starts at 312.
    place(IDC_WAVE_HZOOM_IN, P.left + P.Width() / 2 - w / 2 - 2, S.bottom + 4);
    place(IDC_WAVE_HZOOM_OUT, P.left + P.Width() / 2 + w / 2 + 2, S.bottom + 4);

    const platform::Rect VS = ItemRect(IDC_WAVE_VSCROLL);
    MoveItem(IDC_WAVE_VSCROLL, {P.right, P.top, P.right + VS.Width(), P.top + P.Height()});
    ShowItem(IDC_WAVE_VSCROLL, true);

    // The second number is the distance from the plot's top in button heights. Steps of 2 leave
    // one height free between buttons, and the step from 6 to 10 sets the marker buttons apart
    // from the zoom buttons. With a height of 24, the first button sits 48 below the top and the
    // first zoom button 240.
    const std::pair<int, int> column[] = {
        {IDC_WAVE_MK1, 2},        {IDC_WAVE_MK2, 4},          {IDC_WAVE_CLEAR_MARKERS, 6},
        {IDC_WAVE_XZOOM_IN, 10},  {IDC_WAVE_XZOOM_OUT, 12},   {IDC_WAVE_YZOOM_IN, 14},
        {IDC_WAVE_YZOOM_OUT, 16}, {IDC_WAVE_RESTORE, 18},     {IDC_WAVE_MEASURE, 20},
        {IDC_WAVE_ADD_EVENT, 22}, {IDC_WAVE_DELETE_EVENT, 24}};
    for (const auto& [id, k] : column) place(id, P.right + h, P.top + k * h);
}

// --- Slot commands -------------------------------------------------------

int CWaveView::CheckSorFile(const std::string& path) {
    // The messages are shown whatever the outcome, so a file that passes can still have something
    // to say.
    const SorRead check = m_sorFile.CheckSor(LoadSorFileBytes(path), path);
    ShowSorMessages(check.messages);
    return check.Ok() ? 1 : 0;
}
// Reads straight into the current slot, so the caller must have made the wanted slot current. A
// result of 0 covers two states: for a file that is no SOR file the view's markers and flags are
// untouched, while for a SOR file that cannot be read they are already cleared. OpenSorFile undoes
// either through its rollback.
int CWaveView::LoadSorIntoView(const std::string& path) {
    const SorRead read =
        m_sorFile.ReadSor(LoadSorFileBytes(path), path, theApp.CurrentSlot(), SorReadMode::View);
    ShowSorMessages(read.messages);
    if (read.status == SorReadStatus::NotSor) return 0;
    // The file is a SOR file: nothing of the trace shown so far stays marked.
    ClearMarkers();
    m_dZoomStartPos = {};
    m_bTraceShown = 0;
    m_nReadSamplingRate = 0;
    if (!read.Ok()) return 0;
    TakeFileRead(read);
    ShowReadTrace(read.texts);
    return 1;
}

// Shared by the view and the report path. LoadSorIntoView has already cleared the whole zoom start
// array, but LoadSorForReport has not, so the first entry is reset here for its sake.
void CWaveView::TakeFileRead(const SorRead& read) {
    m_strFileName = read.strFileName;
    m_dFileSamplingRate = read.dFileSamplingRate;
    m_dZoomStartPos[0] = 0.0;
}

// Brings form and engines into line with the slot just read. The engines are set up before their
// units are given, and the shown flag and the restored window come before the first draw, because
// the redraw works from both. The slot is marked with state 1 after the screen and the report
// picture have been drawn.
void CWaveView::ShowReadTrace(const SorTexts& texts) {
    TraceSlot& slot = theApp.CurrentSlot();
    SetItemText(IDC_WAVE_WAVELENGTH, texts.strWavelength);
    SetItemText(IDC_WAVE_PULSEWIDTH, texts.strPulseWidth);
    SetItemText(IDC_WAVE_RANGE, texts.strRange);
    SetItemText(IDC_WAVE_REFRACTIVE, texts.strRefractiveIndex);
    InitScreenGdi();
    InitReportGdi(1, 0);
    m_gdiScreen.SetXUnit(texts.strXUnit);
    m_gdiReport.SetXUnit(texts.strXUnit);
    SetItemText(IDC_WAVE_TOTAL_LENGTH, texts.strTotalLength);
    m_gdiScreen.SetYUnit("dB");
    m_gdiReport.SetYUnit("dB");
    EnableItem(IDC_WAVE_MK1, true);
    m_bTraceShown = 1;
    RestoreWindow();
    PassEventThresholds(eventpass::VariantFor(slot.strModel) == eventpass::Variant::SK7710);
    DrawScreenWave();
    InitReportGdi(1, 0);
    DrawReportWave(1, 0);
    slot.Params.nSlotState = 1;
    EnableItem(IDC_WAVE_DELETE_TRACE, true);
}

int CWaveView::LoadSorForReport(const std::string& path, int /*nUnused*/, int nLayout, int nIndex) {
    // The report picture holds this file's drawing (or a blank page) now.
    m_pictureMarkers.reset();
    const SorRead read = m_report.ReadSorForReport(
        path, nLayout, nIndex, RenderInputFor(wavetext::Target::Report), ReportForm());
    // A bad map clears the shown flag; after any other failure the flag keeps the value it had
    // before the call.
    if (read.status == SorReadStatus::BadMap) m_bTraceShown = 0;
    if (!read.Ok()) return 0;
    TakeFileRead(read);
    m_bTraceShown = 1;
    // The report's steps restored the slot's window; the view's scroll bars,
    // screen plot and read-outs follow it (nothing is redrawn here).
    RestoreWindow();
    return 1;
}
int CWaveView::WriteSorFile(const std::string& path) {
    return m_sorFile.WriteSorFile(path);
}
// Checks the file before anything changes, then keeps the shown view, takes the planned slot and
// reads into it. A message from the plan does not stop the opening. The trace list is edited only
// after a successful read, so a failure leaves the list as it was.
void CWaveView::OpenSorFile(const std::string& path) {
    const CTraceSlots::Opening open = m_slots.PlanOpen(path, GetCount(IDC_WAVE_TRACE_LIST));
    if (!open.strMessage.empty()) platform::MessageBox(open.strMessage);
    // The check reads the file whole, which records its length in the
    // current slot; that slot still holds the trace shown so far. A failed
    // check has shown its message and changes nothing.
    const int64_t shownLength = theApp.CurrentSlot().nFileLength;
    const bool checked = CheckSorFile(path) != 0;
    theApp.CurrentSlot().nFileLength = shownLength;
    if (!checked) return;
    // The shown view is kept under the number of the slot that is current at this moment, so this
    // must come before TakeSlot.
    LeaveShownTrace();
    m_slots.TakeSlot(open);
    // Must come before the read, which overwrites the texts and the file values the snapshot
    // holds.
    SaveViewForRollback();
    const bool read = LoadSorIntoView(path) != 0;
    const TraceListEdits edits = m_slots.FinishOpen(open, read);
    if (!read) {
        // The trace shown before is still the one shown.
        m_slots.TakeView(theApp.m_byCurSlot);
        RestoreViewAfterFailedRead();
        DrawScreenWave();
        DrawReportWave(1, 0);
        return;
    }
    ApplyListEdits(edits);
}

// Row n of the list stands for slot n + 1, so row 0 is slot 1. A view kept when its trace was left
// is put back as it was; without one the file is read again from its path.
void CWaveView::OnSelectTrace() {
    const int sel = GetCurSel(IDC_WAVE_TRACE_LIST);
    // The trace shown chosen again stays as it is.
    if (sel + 1 == theApp.m_byCurSlot) return;
    // Captured before SelectTrace, while the controls and the current slot still belong to the
    // trace being left. It is handed to m_slots only once the selection has gone through and if a
    // trace was really shown.
    const std::shared_ptr<const ShownTraceView> left =
        std::make_shared<const ShownTraceView>(KeepShownView());
    const int leftSlot = theApp.m_byCurSlot;
    const int slot = m_slots.SelectTrace(sel);
    if (slot == 0) return;
    if (leftSlot >= kFirstFileSlot && leftSlot <= kLastFileSlot && left->file.shown)
        m_slots.KeepView(leftSlot, left);
    // ShowLeftTrace draws both plots itself, so the draws at the end are for the path that reads
    // the file.
    if (ShowLeftTrace(slot)) return;
    // Nothing was kept of it: its file is read again.
    if (!LoadSorIntoView(m_strSlotPath[slot])) DeleteCurrentTrace();
    DrawScreenWave();
    DrawReportWave(1, 0);
}

// Removes the current trace and shows the one the removal names next, from its kept view or else
// from its file. Texts, event list and ranges are emptied before that, so whatever a failing read
// does not fill stays blank instead of showing the deleted trace.
void CWaveView::DeleteCurrentTrace() {
    const CTraceSlots::Removal removal =
        m_slots.RemoveTrace(GetCount(IDC_WAVE_TRACE_LIST), GetCurSel(IDC_WAVE_TRACE_LIST));
    if (!removal.bRemoved) return;
    ApplyListEdits(removal.edits);
    ClearTraceTexts();
    ClearEventList();
    ResetPlotRanges();
    if (removal.bLast) {
        HideLegends();
        ClearShownTrace();
    } else if (ShowLeftTrace(removal.nReadSlot)) {
        return;
    } else {
        LoadSorIntoView(m_strSlotPath[removal.nReadSlot]);
    }
    DrawScreenWave();
    DrawReportWave(1, 0);
}

// The edits are carried out strictly in order, so each index counts in the list as the edits
// before it have left it.
void CWaveView::ApplyListEdits(const TraceListEdits& edits) {
    for (const TraceListEdit& edit : edits) {
        switch (edit.kind) {
            case TraceListEdit::Kind::Insert:
                InsertString(IDC_WAVE_TRACE_LIST, edit.index, edit.text);
                break;
            case TraceListEdit::Kind::Delete:
                DeleteString(IDC_WAVE_TRACE_LIST, edit.index);
                break;
            case TraceListEdit::Kind::Reset:
                ResetContent(IDC_WAVE_TRACE_LIST);
                break;
            case TraceListEdit::Kind::Select:
                SetCurSel(IDC_WAVE_TRACE_LIST, edit.index);
                break;
        }
    }
}

void CWaveView::ClearTraceTexts() {
    for (int id : kConditionTexts) SetItemText(id, "");
}

void CWaveView::ClearEventList() {
    platform::CListCtrl list = EventList();
    // The list belongs to the event view, which may not exist yet; the handle is then invalid and
    // there is nothing to clear.
    if (list.IsValid()) list.DeleteAllItems();
}

// Gives an empty plot X from 0 to 100 and Y from 0 to 50 without an X unit. Both engines get the
// same, so the report picture does not keep the axes of a deleted trace.
void CWaveView::ResetPlotRanges() {
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) {
        gdi->SetXRange(0.0, 100.0, 0);
        gdi->SetAxisXRange(0.0, 100.0);
        gdi->SetYRange(0.0, 50.0);
        gdi->SetXUnit("");
    }
}

void CWaveView::HideLegends() {
    for (CDevGDI* gdi : {&m_gdiReport, &m_gdiScreen})
        for (int i = 0; i < 6; ++i) gdi->SetWaveLegend(i, " ", RGB(255, 0, 0), false, 3);
}

// The flag drops first, so whatever the later calls ask of the view finds no trace shown. The two
// buttons disabled here are the ones ShowReadTrace enables.
void CWaveView::ClearShownTrace() {
    m_bTraceShown = 0;
    m_strFileName.clear();
    EnableItem(IDC_WAVE_MK1, false);
    OnClearMarkers();
    EnableItem(IDC_WAVE_DELETE_TRACE, false);
}

// The values are matched to FileView's fields by position, so their order must follow the struct.
// The two sampling rates are the easiest to swap unnoticed.
CWaveView::FileView CWaveView::KeepFileView() const {
    return {m_sorFile.m_Blocks,  m_strFileName,       m_dZoomStartPos,
            m_dFileSamplingRate, m_nReadSamplingRate, m_bTraceShown};
}

void CWaveView::PutBackFileView(const FileView& file) {
    m_sorFile.m_Blocks = file.blocks;
    m_strFileName = file.fileName;
    m_dZoomStartPos = file.zoomStart;
    m_dFileSamplingRate = file.fileRate;
    m_nReadSamplingRate = file.readRate;
    m_bTraceShown = file.shown;
}

// Collects what the view holds about the shown trace outside its slot: file values, texts,
// read-outs, markers, scroll bars, Y spans and units. Much of it is read back from the controls,
// so it must run while they still show that trace.
ShownTraceView CWaveView::KeepShownView() {
    ShownTraceView v;
    v.file = KeepFileView();
    for (size_t i = 0; i < v.texts.size(); ++i) v.texts[i] = ItemText(kConditionTexts[i]);
    for (size_t i = 0; i < v.readouts.size(); ++i) v.readouts[i] = ItemText(kReadoutItems[i]);
    v.markers = m_markers;
    v.activeMarker = m_gdiScreen.GetActiveMarker();
    v.mk1Enabled = IsItemEnabled(IDC_WAVE_MK1);
    v.mk2Enabled = IsItemEnabled(IDC_WAVE_MK2);
    v.barX = m_barX;
    v.barY = m_barY;
    std::copy(std::begin(m_dYSpan), std::end(m_dYSpan), v.ySpan.begin());
    // Index 0 is the screen and 1 the report, here and in PutBackShownView; the order has to stay
    // the same in both.
    const CDevGDI* engines[] = {&m_gdiScreen, &m_gdiReport};
    for (size_t e = 0; e < 2; ++e) {
        v.xUnit[e] = UnitSet(engines[e]->GetXUnit());
        v.yUnit[e] = UnitSet(engines[e]->GetYUnit());
    }
    return v;
}

// Puts back what KeepShownView took, without drawing: the caller must redraw afterwards, as
// ShowLeftTrace does.
void CWaveView::PutBackShownView(const ShownTraceView& v) {
    PutBackFileView(v.file);
    for (size_t i = 0; i < v.texts.size(); ++i) SetItemText(kConditionTexts[i], v.texts[i]);
    for (size_t i = 0; i < v.readouts.size(); ++i) SetItemText(kReadoutItems[i], v.readouts[i]);
    m_markers = v.markers;
    // The engines were set up again for the traces shown since: the markers
    // that were on are switched on again, the active one last.
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport})
        for (int m = 0; m <= 2; ++m) gdi->ShowMarker(m, false);
    if (m_markers.bMk1On) SwitchMarkerOn(0);
    if (m_markers.bMk2On) SwitchMarkerOn(1);
    for (CDevGDI* gdi : {&m_gdiScreen, &m_gdiReport}) gdi->SetActiveMarker(v.activeMarker);
    ShowMarkerButtons();
    // Set after ShowMarkerButtons, so that the kept states have the last word on whether the
    // buttons are enabled.
    EnableItem(IDC_WAVE_MK1, v.mk1Enabled);
    EnableItem(IDC_WAVE_MK2, v.mk2Enabled);
    m_barX = v.barX;
    m_barY = v.barY;
    // The scroll bar controls hold their own position, so the restored members are pushed to them;
    // otherwise the bars would still show the other trace's window.
    PushScrollBar(IDC_WAVE_HSCROLL, m_barX);
    PushScrollBar(IDC_WAVE_VSCROLL, m_barY);
    std::copy(v.ySpan.begin(), v.ySpan.end(), std::begin(m_dYSpan));
    CDevGDI* engines[] = {&m_gdiScreen, &m_gdiReport};
    for (size_t e = 0; e < 2; ++e) {
        engines[e]->SetXUnit(v.xUnit[e]);
        engines[e]->SetYUnit(v.yUnit[e]);
    }
}

// Without a shown trace, or outside slots 1 to 5, nothing is kept, and choosing that slot later
// reads its file again. The copy is const, so sharing it with m_slots cannot change it.
void CWaveView::LeaveShownTrace() {
    const int slot = theApp.m_byCurSlot;
    if (slot < kFirstFileSlot || slot > kLastFileSlot || !m_bTraceShown) return;
    m_slots.KeepView(slot, std::make_shared<const ShownTraceView>(KeepShownView()));
}

// Returns false when no view was kept, and the caller then reads the file. On success it has drawn
// both plots. The delete button is enabled outright because ShownTraceView does not carry its
// state.
bool CWaveView::ShowLeftTrace(int slot) {
    const std::shared_ptr<const ShownTraceView> v = m_slots.TakeView(slot);
    if (!v) return false;
    PutBackShownView(*v);
    EnableItem(IDC_WAVE_DELETE_TRACE, true);
    DrawScreenWave();
    DrawReportWave(1, 0);
    // The distance unit may have changed while another trace was shown.
    RetakeReadouts();
    return true;
}

// Replaces any earlier snapshot, so one left over from a successful opening does no harm. The
// button states are included because no trace may have been shown before, in which case both must
// go back to disabled.
void CWaveView::SaveViewForRollback() {
    auto r = std::make_unique<Rollback>();
    r->file = KeepFileView();
    for (size_t i = 0; i < r->texts.size(); ++i) r->texts[i] = ItemText(kConditionTexts[i]);
    r->mk1Enabled = IsItemEnabled(IDC_WAVE_MK1);
    r->deleteEnabled = IsItemEnabled(IDC_WAVE_DELETE_TRACE);
    m_rollback = std::move(r);
}

// Does nothing without a snapshot. The snapshot is released at the end, so it is used once, and r
// must not be touched after the reset because it refers into it.
void CWaveView::RestoreViewAfterFailedRead() {
    if (!m_rollback) return;
    const Rollback& r = *m_rollback;
    PutBackFileView(r.file);
    for (size_t i = 0; i < r.texts.size(); ++i) SetItemText(kConditionTexts[i], r.texts[i]);
    EnableItem(IDC_WAVE_MK1, r.mk1Enabled);
    EnableItem(IDC_WAVE_DELETE_TRACE, r.deleteEnabled);
    m_rollback.reset();
}

// Asked for anew on each use rather than stored, so it follows the event view as that comes and
// goes. Callers test IsValid before using the handle, as ClearEventList does.
platform::CListCtrl CWaveView::EventList() const {
    // The event-table window is a list view; until it exists there is no list.
    return theApp.m_pEventView ? theApp.m_pEventView->GetListCtrl() : platform::CListCtrl{};
}

#pragma once
// CWaveView: the trace window's form view and the program's hub. It owns the
// two plotting engines (the live plot and the report pictures), the SOR
// reader with the block records of the file read last, the slots of the open
// files, the marker read-outs and the form's controls, and every menu command
// of the program's features lands here.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appstate/commandids.h"
#include "appstate/tracewindow.h"
#include "controls/controlpos.h"
#include "controls/modelesseditors.h"
#include "controls/numberedit.h"
#include "controls/vokdialog.h"
#include "core/recorddata.h"
#include "core/tracerecords.h"
#include "events/eventedit.h"
#include "events/eventend.h"
#include "events/traceanalysis.h"
#include "platform/print/printjob.h"
#include "platform/shell/docview.h"
#include "platform/window/dialog.h"
#include "platform/window/viewinput.h"
#include "plot/devgdi.h"
#include "remote/measurement.h"
#include "report/reporthead.h"
#include "tracefile/sorfile.h"
#include "traceview/markerlogic.h"
#include "traceview/reportpictures.h"
#include "traceview/traceslots.h"
#include "traceview/waveform.h"
#include "traceview/waverender.h"
#include "traceview/zoomlogic.h"

class CRespond;
class CRespondNew;
class CColor;
class CDistance;
class CDistanceSK7710;
class CZeroRespond;
class CZeroBMPRespond;
namespace report {
class CPage;
}

class CWaveView : public platform::CFormView, public TraceWindow, public platform::CPrintClient {
public:
    // What the view keeps of the file it shows beside the slot: the block
    // records Save writes, the file's name, its sampling rates and zoom
    // starts, and whether a trace is shown. A failed open, a batch print and
    // a trace shown again put it back.
    struct FileView {
        SorBlocks blocks;
        std::string fileName;
        std::array<double, 5> zoomStart{};
        double fileRate = 0.0;
        int readRate = 0;
        int shown = 0;
    };

    // The remote-measurement poll runs on this timer.
    static constexpr int kPollTimer = 1;
    static constexpr int kPollPeriodMs = 10000;

    CWaveView();
    ~CWaveView() override;

    int OnCreate() override;
    void OnInitialUpdate() override;
    void OnSize(int cx, int cy) override;
    void OnTimer(int id) override;
    // Repaint: the trace set is drawn again.
    void OnDraw();
    void LayoutWaveControls();

    // --- Rendering ----------------------------------------------------------
    void InitScreenGdi();
    void DrawScreenWave() override;
    // What both redraws give the renderer: units, language, Y spans, markers.
    waverender::RenderInput RenderInputFor(wavetext::Target target);
    void InitReportGdi(int nType, int nPicture);
    void DrawReportWave(int nLayout, int nPicture) override;
    // The report pictures, created once each against the view's context.
    void CreateReportBitmaps(platform::CDC* pDC, int nPicture);
    void CreateReportBitmaps(int nPicture);

    // --- SOR files and trace slots -----------------------------------------
    int CheckSorFile(const std::string& path) override;
    // Reads the file into the current slot and shows it: the form's texts,
    // the units, the full window and the threshold pass, then one redraw of
    // the screen plot and of the report picture. 0 after the failure message.
    int LoadSorIntoView(const std::string& path);
    // The report reader (see CReportPictures) with this view's look and form.
    int LoadSorForReport(const std::string& path, int nUnused, int nLayout, int nIndex);
    int WriteSorFile(const std::string& path);
    void OnOpenSor();
    void OnSelectTrace();
    void DeleteCurrentTrace();

    // --- Language ------------------------------------------------------------
    void FillLanguageCombo();
    void OnSelchangeLanguage();
    // Switches the window, its menus and titles to the language the box
    // shows; chosen: the user chose it there, so it is stored.
    void ShowLanguage(bool chosen);
    void RelabelMenu(platform::CMenu& menu);

    // --- Commands ------------------------------------------------------------
    void OnSaveSor();
    void SaveTracePicture();
    void OnWaveInformation();
    void OnBatchPrint();
    void OnLink();
    void OnEventLimit();
    void OnScreenPrinting();
    void OnFilePrint();
    void OnFilePrintPreview();

    // --- The test report: print, preview and pages (waveview_print.cpp) -----
    // The platform's print command (printer dialog, then the job) and its
    // preview, each reporting a file that cannot be written.
    void RunPrintCommand();
    void RunPreviewCommand();
    // Before a print or preview of the current trace: the one-per-page
    // report picture drawn anew when the markers are no longer those it was
    // drawn with (a drag or Clear redraws only the screen).
    void DrawReportPictureForPrint();
    // Tells what a print that printed nothing met: a file that cannot be
    // written, or a page range holding none of the report's pages.
    void SayPrintOutcome(const platform::PrintOutcome& out);
    bool OnPreparePrinting(platform::CPrintInfo* pInfo) override;
    void OnBeginPrinting(platform::CDC* pDC, platform::CPrintInfo* pInfo) override;
    void OnPrint(platform::CDC* pDC, platform::CPrintInfo* pInfo) override;
    void OnPreviewPrint() override;
    // Pages of the report of picture nPicture in print mode nMode; also sets
    // its rows on the first and on every further page.
    int CountReportPages(int nMode, platform::CDC* pDC, int nPicture);
    void PrintHeaderSingle(report::CPage* pPage);
    // The header block of a picture of a two- or four-per-page batch page.
    void PrintHeaderMulti(report::CPage* pPage, int nPicture);
    void PrintPicturePage(platform::CDC* pDC, platform::CPrintInfo* pInfo);
    void PrintHeaderEventPage(platform::CDC* pDC, platform::CPrintInfo* pInfo);
    void PrintFullPage(platform::CDC* pDC, platform::CPrintInfo* pInfo);
    // nPage: the number at the page's foot, its place in the printed document.
    void PrintEventTable(const std::vector<std::string>& headings, const std::string& strTitle,
                         report::CPage* pPage, double dRow0, int nFirst, int nEnd, int nPage,
                         int nPicture);
    CReportHead m_dlgReportHead;
    // Event rows of each picture's table on the first page and on every
    // further page, set by the page count at the start of a job.
    std::array<int, 4> m_nFirstPageRows{};
    std::array<int, 4> m_nRowsPerPage{};
    // One mark per job of the running batch: set when the job's page was
    // printed, or the job went through with no page in the range chosen. The
    // batch loaders size and clear it when a batch starts.
    std::vector<int> m_bBatchPrinted;

    // --- Batch printing (waveview_batchprint.cpp) ---------------------------
    // Print the SOR files of paths as test reports with one, two or four
    // traces per page, one print job per page.
    void BatchPrint(const std::vector<std::string>& paths, int perPage) override;

    // --- What the dialogs use (TraceWindow) -----------------------------------
    int DistanceUnit() const override { return m_nDistanceUnit; }
    void SetDistanceUnit(int unit) override;
    void ShowDownloadedTrace() override;
    // The current trace is left for another: what the view shows of it is
    // kept with its slot, so that it comes back as the user left it.
    void LeaveShownTrace() override;

    // --- Operations of later features (markers, zoom, events, remote
    // operations, calibrations, settings); reached by their ids, each filled
    // by its own feature.
    void OnClearMarkers();
    void OnRestore();
    void OnMk1();
    void OnMk2();
    void OnZoomInX();
    void OnZoomOutX();
    void OnZoomInY();
    void OnZoomOutY();
    void AddEventAtMarker();
    void DeleteEventAtMarker();
    void ApplyEventThresholds();
    void ApplyEventThresholdsSK7710();
    double ComputeOffsetLoss();
    void ConnectInstrument();
    void OnRespond();
    void OnRespondNew();
    void OnZeroRespond();
    void OnDistance();
    void OnColor();
    void OnTempRespond();
    // Command 32820: a standard-layout table file into the instrument, read
    // back and compared (waveview_respondupgrade.cpp).
    void UpgradeRespondFromIni();
    void OnTerminal();
    void OnUpgrade();
    void OnUsbDownload();
    void OnJuncture();
    void OnZeroBmpRespond();
    void SaveTraceText();
    void OnReadOtdrFile();
    void OnAutoAmend();
    void OnSheet();
    // The newest colour editor (waveview_color.cpp), a handle that is empty
    // once that editor is gone.
    std::weak_ptr<CColor> m_pColor;

    // --- Remote measurement (remote/measurement*.cpp) ------------------------
    // The view owns the measurement and passes its timers and handlers on.
    CRemoteMeasurement m_measurement{*this};
    static constexpr int kMeasureTickTimer = CRemoteMeasurement::kTickTimer;
    static constexpr int kMeasureButtonTimer = CRemoteMeasurement::kButtonTimer;
    static constexpr int kMeasureTimeoutTimer = CRemoteMeasurement::kTimeoutTimer;
    void OnMeasure() { m_measurement.OnMeasure(); }
    int WriteSamplingParameters() { return m_measurement.WriteSamplingParameters(); }
    int WriteSamplingParametersSK7710() { return m_measurement.WriteSamplingParametersSK7710(); }
    void WriteDistanceOffsetFromTrace() { m_measurement.WriteDistanceOffsetFromTrace(); }
    void ReadDistanceOffsetIntoTrace() { m_measurement.ReadDistanceOffsetIntoTrace(); }
    int ReadSamplingParameters() { return m_measurement.ReadSamplingParameters(); }
    int ReadSamplingData(std::string* points) { return m_measurement.ReadSamplingData(points); }
    void ShowSamplingStatus(int status, int alarms) {
        m_measurement.ShowSamplingStatus(status, alarms);
    }
    void ReadInstrumentEvents(int unused) { m_measurement.ReadInstrumentEvents(unused); }
    void DisableMenusForMeasurement(platform::CMenu* menu) {
        m_measurement.DisableMenusForMeasurement(menu);
    }
    void EnableMenusAfterMeasurement(platform::CMenu* menu) {
        m_measurement.EnableMenusAfterMeasurement(menu);
    }
    uint8_t& m_bMeasuring = m_measurement.m_bMeasuring;
    int& m_bTimeoutArmed = m_measurement.m_bTimeoutArmed;

    // --- What the measurement uses of the view (TraceWindow) -------------------
    platform::CWnd& FormWindow() override { return *this; }
    void SetFormText(FormItem item, const std::string& text) override;
    void EnableFormItem(FormItem item, bool enable) override;
    void SetReportHeadText(FormItem item, const std::string& text) override;
    platform::CMenu* MainMenu() override;
    void RefreshMenuBar() override;
    int ReadSamplingRate() const override { return m_nReadSamplingRate; }
    void SetReadSamplingRate(int rate10) override { m_nReadSamplingRate = rate10; }
    void MarkersOn(int* mk1, int* mk2) const override;
    void RestoreMarkers(int mk1, int mk2) override;
    void SetPlotXUnit(const std::string& unit) override;
    void PrepareMeasuredTrace(const std::string& xUnit) override;
    void ScrollToTraceStart() override;
    void RunEventThresholds(bool twoCharacter) override;

    // --- Markers, zoom and scroll, the index entry (waveview_markers.cpp) ---
    void OnLButtonDown(unsigned nFlags, platform::Point point);
    void OnMouseMove(unsigned nFlags, platform::Point point);
    void OnLButtonUp(unsigned nFlags, platform::Point point);
    void OnRButtonDown(unsigned nFlags, platform::Point point);
    void OnHScroll(unsigned nSBCode, unsigned nPos, int nBarId);
    void OnVScroll(unsigned nSBCode, unsigned nPos, int nBarId);
    void HScrollTrace(unsigned nSBCode, unsigned nPos, int nBarId, int bScreen);
    void VScrollTrace(unsigned nSBCode, unsigned nPos, int nBarId);
    // The view's key filter: true when the message is swallowed.
    bool PreTranslateMessage(unsigned msg, unsigned code);
    void OnRefractiveEntry();

    // --- Event analysis on the current trace (waveview_events.cpp) ----------
    uint16_t FindFiberStart() override;
    double FitLineSlope(uint16_t start, uint16_t end, uint16_t nParts, bool bNoTrim);

    // --- State ----------------------------------------------------------------
    double m_dPrintScaleX = 1.0;
    double m_dPrintScaleY = 1.0;
    CSorFile m_sorFile;  // the SOR reader and writer with the block records
    CReportPictures m_report{m_sorFile};
    CTraceSlots m_slots;
    std::array<std::string, TRACE_SLOT_COUNT>& m_strSlotPath = m_slots.m_strSlotPath;
    std::array<std::string, TRACE_SLOT_COUNT>& m_strSlotName = m_slots.m_strSlotName;
    int m_bPreviewed = 0;
    std::unique_ptr<platform::CDC>& m_dcReport = m_report.m_dcReport;
    platform::CSize& m_sizeReport = m_report.m_sizeReport;
    // Visible Y span in dB for Y zoom levels 0..8.
    double m_dYSpan[WAVE_YSPAN_COUNT] = {};
    // Mk1 and Mk2: which are on, where they stand, the pending read-out and
    // the read-out texts. The plots, the form's buttons and the event editing
    // take the markers from here.
    markerlogic::MarkerRecord m_markers;
    // The intercept of the last line fit (dB at sample 0).
    double m_dFitIntercept = 0.0;
    CRecordData m_RecordData;
    platform::Point m_ptZoomStart;
    int m_nZoomStartIndex = 0;
    // What the view keeps of scroll bars 1003 and 1011.
    zoomlogic::ScrollBarState m_barX;
    zoomlogic::ScrollBarState m_barY;
    CDevGDI m_gdiScreen;
    int m_nDistanceUnit = 0;
    // The unit before the settings pages last changed it.
    int m_nPrevDistanceUnit = 0;
    CDevGDI& m_gdiReport = m_report.m_gdiReport;
    int m_nBatchFileCount = 0;
    int m_bBatchFirstFile = 1;
    int m_bBatchConfirmed = 0;
    int m_bBatchPrint = 0;
    int m_nBatchIndex = 0;

    // The modeless editors the menu opened, each kept until the program
    // ends (a closed colour editor until the next one comes); the pointers
    // name the latest of each kind.
    CModelessEditors m_editors;
    CDistance* m_pDistance = nullptr;
    CDistanceSK7710* m_pDistanceSK7710 = nullptr;
    CZeroRespond* m_pZeroRespond = nullptr;
    CZeroBMPRespond* m_pZeroBmpRespond = nullptr;

    // The refractive-index edit (control 1073), five decimals.
    CNumberEdit m_editRefractive;

    // Handles on the form's other named controls, bound by DoDataExchange
    // once the form's controls exist (null or empty before that).
    platform::CWnd* m_scrollY = nullptr;         // 1011, beside the plot
    platform::CWnd* m_scrollX = nullptr;         // 1003, under the plot
    platform::CWnd* m_editWavelength = nullptr;  // 1026
    platform::CWnd* m_editPulseWidth = nullptr;  // 1027
    platform::CWnd* m_editRange = nullptr;       // 1028
    platform::CWnd* m_cbTrace = nullptr;         // 1029, the trace selector
    platform::CWnd* m_staticYScale = nullptr;    // 1039
    platform::CWnd* m_staticXScale = nullptr;    // 1040
    platform::CWnd* m_comboLanguage = nullptr;   // 1082
    platform::CWnd* m_btnMeasure = nullptr;      // 1042
    platform::CListCtrl m_listEvent;             // 1275, the list the report reads
    platform::CWnd* m_staticMark = nullptr;      // 1220, the read-out caption
    void DoDataExchange();

    // The record of how the controls placed around the plot follow the
    // view's size, as CControlPos anchor flags; the view's own layout
    // places them.
    static const std::vector<std::pair<int, std::uint32_t>>& AnchoredControls();
    CControlPos m_controlPos;

    // What the view keeps of the file read last: its name, the zoom start of
    // each X level, its sampling rate, the rate of a trace read from the
    // instrument, and whether a trace is shown.
    std::string m_strFileName;
    std::array<double, 5> m_dZoomStartPos{};
    double m_dFileSamplingRate = 0.0;
    int m_nReadSamplingRate = 0;
    // The same rate in 0.1 MHz, under the name the measurement reads it by.
    int& m_nSampleRate10 = m_nReadSamplingRate;
    int m_bTraceShown = 0;

    // The latest frequency-response editor of each layout (kept in
    // m_editors; closing one only hides it).
    CRespond* m_pRespond = nullptr;
    CRespondNew* m_pRespondNew = nullptr;

    // --- What the slot commands decide, carried out by the view -------------
    void ApplyListEdits(const TraceListEdits& edits);
    void ClearTraceTexts();
    void ClearEventList();
    void ResetPlotRanges();
    void HideLegends();
    void ClearShownTrace();
    void SaveViewForRollback();
    void RestoreViewAfterFailedRead();

    // The event-table window's list (invalid while there is none).
    platform::CListCtrl EventList() const;
    // Opens a SOR file into the next slot as the open command does after its
    // file chooser (the program's command line uses it too).
    void OpenSorFile(const std::string& path);
    // The menu commands the event table passes on to this view, in the order
    // of the view's command table.
    static std::vector<int> EventTableCommands();

private:
    // One menu command: its id, its handler and whether the event table
    // passes it on while that window is active.
    struct MenuCommand {
        int id;
        void (CWaveView::*handler)();
        bool fromEventTable;
    };
    static const std::vector<MenuCommand>& MenuCommands();
    void BindHandlers();
    // Markers, zoom and the view's input (waveview_markers.cpp).
    void InstallViewInput();
    double MarkerValue(int k, int nPointCount, double* pX = nullptr);
    // Marker k (0 or 1) is on: the plot shows it, or the user switched it on
    // and zooming or scrolling left it outside the window, where it still
    // stands.
    bool MarkerOn(int k) const;
    void SwitchMarkerOn(int k);
    void MoveMarkerTo(platform::Point point);
    void ApplyXWindow(double start);
    void ApplyYWindow(double start);
    void PushScrollBar(int id, const zoomlogic::ScrollBarState& bar);
    // The read-outs of the markers while one is pending (both markers on,
    // inside the window or not, and a trace shown), into the record and,
    // when it says so, the form.
    void UpdateReadouts();
    void RefreshReadouts();
    // The read-outs of the markers where they stand, on the current trace
    // with its refractive index and the view's unit as they are now, into
    // the record (the texts the report prints). The form, a change of the
    // index or the unit, and the print all take them here.
    markerlogic::Readout TakeReadouts();
    // After a change of the trace's index or of the unit: the read-outs
    // taken since the markers were placed are taken again.
    void RetakeReadouts();
    // Presses the marker buttons as the record says.
    void ShowMarkerButtons();
    zoomlogic::ActiveMarker ZoomMarker();
    void ZoomBox(platform::Point point);
    bool m_bIndexRefusedThisPress = false;
    // The rubber band of a Shift+drag and where it started.
    platform::CRubberBand m_zoomBand;
    platform::Point m_ptZoomPress;
    // The parts of the show sequence that draw nothing: a file read into the
    // view is drawn once, at its end.
    void ClearMarkers();
    void RestoreWindow();
    bool PassEventThresholds(bool bSK7710);
    void ShowReadTrace(const SorTexts& texts);
    void TakeFileRead(const SorRead& read);
    waverender::RenderOutput ReportForm();
    // The markers as the report picture draws them: Mk1 and Mk2 on, and
    // their samples.
    std::array<int, 4> PictureMarkersNow() const;
    // Those the one-per-page report picture was last drawn with; none while
    // it holds no drawing of the current trace (a batch page, for one).
    std::optional<std::array<int, 4>> m_pictureMarkers;
    platform::InputHook m_mouseHook;
    platform::InputHook m_keyHook;
    platform::InputHook m_hScrollHook;
    platform::InputHook m_vScrollHook;
    // Events (waveview_events.cpp).
    CTraceAnalysis CurrentAnalysis();
    void RunThresholdPass(bool bSK7710);
    eventedit::MarkerInput EditMarkers() const;
    // The settings Add and Delete Event judge the table with.
    eventend::Judging EndJudging();
    bool NoTraceMessage();
    // Batch printing: clears what file path fills on the page (picture, texts,
    // event rows) before it is read; its name stays on it.
    void ClearBeforeBatchLoad(int nLayout, int nIndex, const std::string& path);
    // Reads file path for picture nIndex of a batch page: what the read says
    // is shown naming the file, except the checksum note, which is added to
    // checksumFiles.
    void LoadBatchFile(const std::string& path, int nLayout, int nIndex,
                       std::vector<std::string>& checksumFiles);

    FileView KeepFileView() const;
    void PutBackFileView(const FileView& file);
    // Everything the view shows of the current trace beside its slot, taken
    // and put back (nothing is drawn).
    ShownTraceView KeepShownView();
    void PutBackShownView(const ShownTraceView& v);
    // Shows the trace of slot as it was left, unsaved edits, markers and
    // read-outs included; false when nothing was kept of it (it was never
    // left, or has been read from its file since).
    bool ShowLeftTrace(int slot);

    struct Rollback;
    std::unique_ptr<Rollback> m_rollback;
    // What a batch print changes of the view while it reads its files for
    // the report (the block records, the file's name and rate, the windows,
    // the markers' read-outs, the report picture), kept from before it.
    struct ViewBeforeBatch;
    std::unique_ptr<ViewBeforeBatch> KeepViewForBatch();
    // The trace current before the batch shown again as it was, unsaved
    // edits included: nothing is read again from its file.
    void RestoreViewAfterBatch(const ViewBeforeBatch& before);
};

// What the trace view shows of a trace beside the trace's slot record (which
// holds its samples, events and index): the file's block records and rates,
// the form's texts (the index as typed), the markers, their read-outs and
// buttons, the scroll bars and Y spans, and the plots' units. A batch print
// keeps it for the current trace; the slot book keeps it for every trace the
// user left for another.
struct ShownTraceView {
    CWaveView::FileView file;
    std::array<std::string, 5> texts;
    std::array<std::string, 4> readouts;
    markerlogic::MarkerRecord markers;
    int activeMarker = 0;
    bool mk1Enabled = false;
    bool mk2Enabled = false;
    zoomlogic::ScrollBarState barX, barY;
    std::array<double, WAVE_YSPAN_COUNT> ySpan{};
    // The units of the screen plot and of the report picture.
    std::array<std::string, 2> xUnit, yUnit;
};

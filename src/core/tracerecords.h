#pragma once
// Trace slot and event records: the in-memory record of one OTDR trace (its
// counts, three event tables, measurement parameters, the trace window's view
// state for it, summary and report texts, test information, offsets and model)
// and the header texts of one batch-printed trace.
//
// The samples are not part of a slot: block s of g_TraceSamples (and of the
// display copy g_TraceDisplay) belongs to theApp.m_TraceSlot[s].
//
// Every plain field starts at zero and every text empty, so a new slot is an
// empty slot. Copy assignment copies every field, the three event tables and
// every text included; the trace window moves slots with it.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// Seven trace slots: 0 for the instrument's trace, 1 to 5 for open SOR files,
// 6 as the scratch slot of batch printing.
constexpr int TRACE_SLOT_COUNT = 7;
// Samples per slot block; TraceSlot::nPointCount never exceeds it.
constexpr int TRACE_MAX_SAMPLES = 65535;
// Entries of each event table; every event count stays within it.
constexpr int TRACE_MAX_EVENTS = 200;
// Wavelength indexes: 0 = 1310 nm, 1 = 1550 nm, 2 = 1490 nm.
constexpr int TRACE_WAVELENGTH_COUNT = 3;

// A date and time as the days since 1899-12-30 00:00 (local calendar time),
// the fraction being the time of day. 0.0 is that very moment: a test time
// that was never set.
using OleDate = double;

// The OLE date of a calendar date and time (month 1-12, day 1-31; fields out of
// range roll over as they would on a calendar).
OleDate OleDateFromCalendar(int year, int month, int day, int hour, int minute, int second);
// The calendar fields of an OLE date, rounded to the nearest second: tm_year
// (from 1900), tm_mon (from 0), tm_mday, tm_hour, tm_min, tm_sec, tm_wday and
// tm_yday; tm_isdst is -1 (unknown). False, with `out` unchanged, for a value
// that is not a finite date within years 100 to 9999.
bool OleDateToCalendar(OleDate date, std::tm& out);

// One event of an event table.
struct TraceEvent {
    // 0-based position in TraceSlot::Events; in TraceSlot::ShownEvents the
    // position of the event in TraceSlot::Events.
    int nIndex = 0;
    // 0 non-reflective, 1 reflective, 2 gain (SOR files: non-reflective),
    // 3 fibre end, 4 added by the user.
    uint8_t byType = 0;
    float fReflectance = 0.0f;  // dB
    float fSlope = 0.0f;        // attenuation coefficient, dB/km
    float fSection = 0.0f;      // fourth value of an instrument event record
    float fTotalLoss = 0.0f;    // cumulative loss up to this event, dB
    uint16_t wEndPoint = 0;     // sample index of the event's end
    int bShown = 0;             // 1 = listed and drawn
    int bUserAdded = 0;         // 1 = added by the user at a marker
    // Check states: 0 shown, 1 shown and beyond its threshold, 2 not shown.
    int16_t nLossState = 0;
    float fSpliceLoss = 0.0f;  // event (splice) loss, dB
    int16_t nSlopeState = 0;
    int16_t nReflectanceState = 0;
    double dDistance = 0.0;  // metres
    uint16_t wPoint = 0;     // sample index of the event's start
    // The type the event was loaded with (same values as byType); files keep
    // it beside the working type.
    uint8_t byOrigType = 0;
    // Set only on the chosen fibre end: 2 when chosen automatically, 0 when
    // chosen by value.
    int16_t nEndState = 0;
    // 1 = an edit of the end (an event added behind the last, the end
    // deleted) took the fibre end's type off this event and gave it its
    // reflectance's: a save writes it with that type, not its file's code.
    int bEndRetyped = 0;
    // 1 = a delete made this event the last of a family's file, which
    // carries no loss there: it is judged, listed and saved without its
    // loss while it stays the last, and has fHeldLoss back once an edit
    // puts an event behind it again.
    int bLossHeld = 0;
    float fHeldLoss = 0.0f;  // dB
};

// Measurement parameters of a trace and the trace window's view state for it.
struct TraceParams {
    uint8_t byWavelength = 0;  // wavelength index (TRACE_WAVELENGTH_COUNT)
    uint8_t byPulseWidth = 0;  // pulse-width index
    uint8_t byRange = 0;       // range index; gives the range when nRange is 0
    // Range in 0.1 m; -1 = the dead-zone range; 0 = take it from byRange.
    int nRange = 0;
    // Group index per wavelength index; the trace uses its own byWavelength's.
    std::array<double, TRACE_WAVELENGTH_COUNT> dRefractiveIndex{};
    int nZoomLevelX = 0;      // 0..4: visible span = full span / 2^level
    int nZoomLevelY = 0;      // 0..8: span from the trace window's table
    int nFiberStart = 0;      // sample index where the fibre starts
    int nSampleStep = 0;      // raw samples per stored sample (1 once the view is built)
    double dBaseLevel = 0.0;  // backscatter level of the local analysis (0 until computed)
    // Largest sample of the trace's tail, found by the fibre-start search;
    // adding an event at a marker reads it.
    double dMaxLevel = 0.0;
    // Full range (X in km or m by TraceSlot::bKmUnit, Y in dB) and the visible
    // window inside it.
    double dFullXStart = 0.0;
    double dFullYStart = 0.0;
    double dFullXEnd = 0.0;
    double dFullYEnd = 0.0;
    double dViewXStart = 0.0;
    double dViewXEnd = 0.0;
    double dViewYStart = 0.0;
    double dViewYEnd = 0.0;
    // Position of the horizontal scroll bar, in whole units of the X axis.
    int nViewFirstPoint = 0;
    // Position of the vertical scroll bar, in whole dB.
    int nViewOffsetY = 0;
    // First visible sample of the last drawing; markers count from it.
    int nDrawFirstPoint = 0;
    // Visible Y span / full Y span (1.0 when the view is reset).
    double dScaleY = 0.0;
    // Distance correction factor (1.0 unless a file or the instrument gives one).
    float fDistanceFactor = 0.0f;
    // 1 = trace of the newer instrument family: wider threshold and
    // refractive-index ranges.
    int bNewFormat = 0;
    // 0 free, 1 the slot loaded last, 2 taken earlier.
    int nSlotState = 0;
    // X zoom factor of the view (1.0 when the view is built).
    double dZoomX = 0.0;
    // Start of the visible Y window when the view was built.
    double dViewYStartBase = 0.0;
};

// Descriptive test information of a trace.
struct TraceInfo {
    std::string strComment;
    // Twelfth, second, seventh and first texts of the newest family's own data
    // block, kept so that the trace can be written back with them.
    std::string strBlockText12;
    std::string strFileTitle;  // set to the target file's name when writing
    std::string strCorporation;
    std::string strOperator;
    std::string strCableId;
    std::string strOriginLocation;
    std::string strTerminalLocation;
    int16_t nFiberNumber = 0;  // the fibre identifier as a decimal number
    std::string strBlockText7;
    int nDirection = 0;             // 0 "O->E", 1 "E->O"
    int16_t nFiberType = 0;         // 651..655 (G.651 to G.655)
    std::string strBuildCondition;  // "CC", "BC", "RC" or "OT"
    OleDate dtTest = 0.0;           // test date and time
    std::string strBlockText1;
    std::string strLanguage;  // language text of the newest family's data block
};

// What a SOR file gave that the slot's index fields cannot hold, so that
// saving the trace writes it back as it was read (zero or empty where the
// indexes or the fibre number give the value), and the fibre end the file
// marks. Every SOR read sets all of it; a slot filled otherwise starts from
// empty values.
struct TraceFileValues {
    uint16_t wWavelength = 0;  // actual wavelength as stored (nm, or 0.1 nm from 10,000 on)
    uint16_t wPulseWidth = 0;  // ns
    std::string strFiberId;    // fibre ID text, written while TraceInfo::nFiberNumber is its number
    // Data spacing whose exact quotient gave the sampling rate, written while
    // the slot's rate and sample step are still the ones derived from it.
    uint32_t dwDataSpacing = 0;

    // The sample of the event the file marks as the end of fibre where that
    // is not its last event; -1 otherwise. The automatic fibre end takes it,
    // the Total Length and Total Loss read it and a save codes the end on
    // it. Only an edit of the end moves it (Add Event behind the last event,
    // Delete Event at the fibre end or the last event): to the end the table
    // then lists where that is not its last event. A fibre end the thresholds list elsewhere
    // moves no mark.
    int nFileEndPoint = -1;
    // An edit moved the end mark (the user deleted the fibre end, or added
    // an event behind the last that the table then lists as the end): a save
    // of another maker's file codes the end on the marked event, not where
    // the file marked it.
    bool bEndMoved = false;
    // Metres from the trace's first data point to the point every distance
    // shown of it counts from: the zero another maker's file sets with its
    // user offset (the end of a launch cable, say); 0 for the family's files.
    // It follows the refractive index as the events' distances do.
    double dZeroDistance = 0.0;

    // The DataPts traces as read (their points and scale factors, in file
    // order): a save writes the samples back in them while their points add
    // up to the slot's, so that no sample changes; else one trace of 0.001 dB
    // steps.
    struct DataTrace {
        uint32_t dwPoints = 0;
        uint16_t wScale = 0;
    };
    std::vector<DataTrace> DataTraces;

    // The rest is kept only for a file without a block of the family's own:
    // a save writes back what the program does not itself measure. Its texts
    // are the file's bytes (without the NUL, whole, in whatever code page the
    // file used; every byte of a fixed field), so that what nobody changed is
    // saved as it was.
    bool bForeign = false;
    std::string strLanguage;  // two bytes
    std::string strCableCode;
    uint16_t wNominalWavelength = 0;  // nm
    // Fibre type and build condition as read: written back while TraceInfo
    // still holds them, even where the family's files allow no such value.
    uint16_t wFiberType = 0;
    std::string strBuildCondition;  // two bytes
    int32_t nUserOffset = 0;        // 100 ps
    int32_t nUserOffsetDistance = 0;
    std::string strUnits;  // two bytes
    int32_t nAcqOffset = 0;
    int32_t nAcqOffsetDistance = 0;
    int32_t nAverages = 0;
    uint16_t wAveragingTime = 0;
    int32_t nAcqRange = 0;
    int32_t nAcqRangeDistance = 0;
    int32_t nFrontPanelOffset = 0;
    uint16_t wNoiseFloorLevel = 0;
    uint16_t wNoiseFloorScale = 0;
    uint16_t wLossThreshold = 0;
    uint16_t wReflectanceThreshold = 0;
    uint16_t wEndThreshold = 0;
    uint16_t wBackscatter = 0;  // -0.1 dB
    uint16_t wPowerOffset = 0;
    std::string strTraceType;  // two bytes
    std::array<int32_t, 4> nWindowCoords{};
    // The bytes of GenParams' texts that TraceInfo holds (and the user may
    // edit): each is written as read while TraceInfo's text is still the one
    // read from it.
    struct InfoTexts {
        std::string strCableId, strFiberId, strOriginLocation, strTerminalLocation, strOperator,
            strComment;
    } InfoBytes;
    // SupParams' seven texts in the block's order (supplier, mainframe ID and
    // serial number, module ID and serial number, software revision, other):
    // this file's own, not those of a file opened after it into another slot.
    std::array<std::string, 7> strSupplierTexts;
    // KeyEvents summary: end-to-end loss (0.001 dB; 0 when the file gives
    // none), optical return loss and their marker positions.
    int32_t nEndToEndLoss = 0;
    std::array<int32_t, 2> nEndToEndMarkers{};
    uint16_t wReturnLoss = 0;
    std::array<int32_t, 2> nReturnLossMarkers{};
    // Each key event as read, in every file (the family's for its time):
    // written back for the event still on its sample.
    struct KeyEvent {
        int nPoint = 0;  // the sample the reader placed it on
        uint16_t wNumber = 0;
        uint32_t dwPropagationTime = 0;  // 100 ps, as stored
        std::string strCode;             // six bytes
        std::string strTechnique;        // two bytes
        std::array<int32_t, 5> nMarkers{};
        std::string strComment;
    };
    std::vector<KeyEvent> KeyEvents;
    // The file's blocks after the Map in the file's order, Cksum left out:
    // a block the writer writes itself is only named (its ID, no bytes); any
    // other is kept whole, with its name and revision as the Map gave them.
    struct Block {
        std::string strName;  // the Map's bytes; the ID of a block the writer writes
        uint16_t wRevision = 0;
        bool bWritten = false;
        std::vector<uint8_t> Bytes;
    };
    std::vector<Block> Blocks;
    // 100 ps from the first data point to where event times count from.
    int64_t EventTimeOrigin() const {
        const int64_t firstPoint = nAcqOffset != 0 ? nAcqOffset : -int64_t{nFrontPanelOffset};
        return int64_t{nUserOffset} - firstPoint;
    }
};

// One trace.
struct TraceSlot {
    int nPointCount = 0;       // samples in the slot's block; 0 = empty slot
    int nEventCount = 0;       // entries used in Events
    int nShownEventCount = 0;  // entries used in ShownEvents
    int nOrigEventCount = 0;   // entries used in OrigEvents
    // 1 = distances in the large unit (km, kft, mi), 0 = the small one.
    int bKmUnit = 0;
    float fSamplingRate = 0.0f;  // MHz
    // The working table: what the event list shows and the thresholds judge.
    std::array<TraceEvent, TRACE_MAX_EVENTS> Events{};
    // The table as loaded from the file or read from the instrument.
    std::array<TraceEvent, TRACE_MAX_EVENTS> OrigEvents{};
    // The shown events in table order (nIndex = position in Events).
    std::array<TraceEvent, TRACE_MAX_EVENTS> ShownEvents{};
    TraceParams Params;
    std::string strTotalLength;  // summary texts built by the redraw
    std::string strTotalLoss;
    std::string strDateTime;  // "%Y-%m-%d %H:%M:%S", local time
    std::tm tmTest{};         // the test time broken down
    std::string strAverageLoss;
    std::string strInstallPerson;  // report header texts
    std::string strInstallCompany;
    std::string strFiberNumber;
    std::string strDirection;
    std::string strFiberType;
    std::string strWavelength;  // "%dnm"
    std::string strPulseWidth;  // "%dns" or "%dus"
    std::string strRange;
    std::string strRefractiveIndex;  // "%4.5f"
    std::string strFileName;
    double dTraceLength = 0.0;  // metres
    int bHasEvents = 0;         // 1 = the trace carries an event table
    TraceInfo Info;
    int bDistanceOffsetOn = 0;
    float fDistanceOffset = 0.0f;  // metres, subtracted from event distances
    int bLossOffsetOn = 0;
    float fLossOffset = 0.0f;  // dB, subtracted from cumulative losses
    int64_t nFileLength = 0;   // bytes of the file last read whole into the slot
    std::string strModel;      // instrument model, or empty
    // Refractive index of the trace's own wavelength as the older family's
    // data block and the instrument's measurement give it.
    float fRefractiveIndex = 0.0f;
    TraceFileValues FileValues;
};

// The event that ends the fibre as the file marks it (or as an edit of the
// end moved the mark): the one marked where that is not the last event,
// else the last event. -1 for a slot without events.
inline int FiberEndIndex(const TraceSlot& slot) {
    const int count = slot.nEventCount < TRACE_MAX_EVENTS ? slot.nEventCount : TRACE_MAX_EVENTS;
    if (count <= 0) return -1;
    const int point = slot.FileValues.nFileEndPoint;
    if (point >= 0)
        for (int i = count - 1; i >= 0; --i)
            if (slot.Events[i].wPoint == point) return i;
    return count - 1;
}

// The eighteen report-header texts of one batch-printed trace.
struct BatchHeaderRecord {
    std::string strDate;
    std::string strFiberType;
    std::string strComment;
    std::string strCorporation;
    std::string strOriginLocation;
    std::string strOperator;
    std::string strCableId;
    std::string strFiberNumber;
    std::string strTerminalLocation;
    std::string strInstallPerson;
    std::string strInstallCompany;
    std::string strDirection;
    std::string strWavelength;
    std::string strPulseWidth;
    std::string strRange;
    std::string strRefractiveIndex;
    std::string strFileName;
    std::string strTotalLength;
};

// The start values the trace window gives every slot when its view is built:
// each slot's sample block zeroed, no event table, zoom levels 0, full range
// 0..100 by 0..50 dB with the visible window equal to it, both zoom factors,
// the distance factor 1.0, sample step 1, no offsets, empty summary texts; the
// current slot's base Y start then follows its full range. Other fields keep
// their values.
void InitTraceSlotsForView();

// A slot's view state back to its empty-trace values: no events, zoom levels
// 0, full window 0-100 x 0-50 and the visible window on it, no scroll, Y scale
// and distance factor 1.
void ResetTraceView(TraceSlot& slot);

// Everything a trace file or a measurement gave the slot beyond its texts,
// back to an empty slot's values: sample step 1, the older format, no model,
// fibre start, range, range and pulse-width index 0, distance factor 1, no
// base or tail level, no distance or loss offset, no refractive index of the
// older family's block, empty event tables, no summary texts (Total Length,
// Total Loss, Ave. Loss), no test information and no file values. A trace
// read into the slot then owes nothing to the one it held before.
void ResetTraceFileFields(TraceSlot& slot);
// The slot's event tables (working, as loaded, shown) and the summary texts
// built from them, emptied.
void ClearTraceEvents(TraceSlot& slot);

#pragma once
// The trace window's SOR reader and writer: reads a SOR file (the standard
// blocks and the instrument family's own) into the current trace slot, checks
// its CRC-16, derives the slot's texts and view values, and writes the current
// slot back as a SOR file. It keeps one record of each block kind, holding the
// blocks of the file read last; the writer takes the supplier texts and the
// carried-over values of the program's own block from them.
//
// Everything here is plain C++ with no window. What the reading asks of the
// trace view (clearing markers, unit labels, control texts, redraws, the
// threshold pass, report pictures) goes through SorViewHooks; a hook left
// empty is skipped.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/tracerecords.h"
#include "tracefile/sorblocks.h"

// Largest SOR file the reader takes: the size of the original file image. A
// longer file is refused with the failure message.
constexpr size_t SOR_READ_BUFFER_SIZE = 1200000;

// The image of the SOR file being read, exactly the file's bytes.
extern std::vector<uint8_t> g_SorReadBuffer;
// The buffer in which the writer builds a file.
extern std::vector<uint8_t> g_SorWriteBuffer;

// The trace view's plotting engines.
enum class SorEngine { Screen, Report };

// Trace view controls the reader writes.
constexpr int IDC_SOR_WAVELENGTH = 1026;
constexpr int IDC_SOR_PULSEWIDTH = 1027;
constexpr int IDC_SOR_RANGE = 1028;
constexpr int IDC_SOR_REFRACTIVE = 1073;
constexpr int IDC_SOR_TOTALLENGTH = 1146;
constexpr int IDC_SOR_MK1 = 1008;
constexpr int IDC_SOR_DELETETRACE = 1080;

// What the reader asks of the trace view, by the view's own operation names.
struct SorViewHooks {
    std::function<void()> OnClearMarkers;
    std::function<void()> InitScreenGdi;
    std::function<void(int layout, int index)> InitReportGdi;
    std::function<void(SorEngine engine, const std::string& unit)> SetXUnit;
    std::function<void(SorEngine engine, const std::string& unit)> SetYUnit;
    std::function<void(int id, const std::string& text)> SetDlgItemText;
    std::function<void(int id, bool enable)> EnableItem;
    std::function<void()> OnRestore;
    std::function<void()> ApplyEventThresholds;
    std::function<void()> ApplyEventThresholdsSK7710;
    std::function<void()> DrawScreenWave;
    std::function<void(int layout, int index)> DrawReportWave;
    std::function<double()> ComputeOffsetLoss;
    std::function<void(int index)> CreateReportBitmaps;
    // The report's event list (control 1275): emptied, then one row of eight
    // column texts per key event.
    std::function<void()> ClearReportEventList;
    std::function<void(const std::array<std::string, 8>& row)> AppendReportEventRow;
};

class CSorFile {
public:
    CSorFile() = default;
    explicit CSorFile(SorViewHooks hooks) : m_hooks(std::move(hooks)) {}

    SorViewHooks m_hooks;

    // Block records of the file read last.
    SorMapBlock m_MapBlock;
    SorGenParams m_GenParams;
    SorSupParams m_SupParams;
    SorFxdParams m_FxdParams;
    SorKeyEvents m_KeyEvents;
    SorDataPts m_DataPts;
    SorCksum m_Cksum;
    SorUsrParams m_UsrParams;

    // View values the reader sets.
    std::string m_strFileName;
    std::array<double, 5> m_dZoomStartPos{};
    double m_dFileSamplingRate = 0.0;
    int m_nReadSamplingRate = 0;
    int m_bTraceShown = 0;
    // Rows of the report's event list as the report reader filled them.
    std::vector<std::array<std::string, 8>> m_listEvent;

    static uint16_t SorCrc16(const uint8_t* data, uint32_t length);

    // 1 when the file can be read and its first block is the Map; else the
    // failure message and 0.
    int CheckSorFile(const std::string& path);
    // Reads the file into the current slot and shows it: 1; or the failure
    // message and 0 (the caller puts back what it had before).
    int LoadSorIntoView(const std::string& path);
    // The report variant: reads the file into the current slot for picture
    // nIndex of a page with nLayout traces (1, 2 or 4). nUnused is not used.
    int LoadSorForReport(const std::string& path, int nUnused, int nLayout, int nIndex);
    // Parses the image already in g_SorReadBuffer as LoadSorIntoView does after
    // its file read (for measuring and fuzzing the parser alone).
    int LoadSorImageIntoView(const std::string& path);

    // Standard block readers: 1, or the failure message and 0.
    int ReadGenParams(int nStart, int nSize, SorGenParams& rec);
    int ReadSupParams(int nStart, int nSize, SorSupParams& rec);
    int ReadFxdParams(int nStart, int nSize, SorFxdParams& rec);
    int ReadKeyEvents(int nStart, int nSize, SorKeyEvents& rec);
    int ReadLnkParams(int nStart, int nSize, SorLnkParams& rec);
    int ReadDataPts(int nStart, int nSize, SorDataPts& rec);
    int ReadCksum(int nStart, int nSize, SorCksum& rec, uint16_t wCrc);
    // The family's own blocks.
    int ReadUsrParamsBlock(int nStart, int nSize, SorUsrParams& rec);
    int ReadRM6KEXBlock(int nStart, int nSize);
    int ReadRM6KDTBlock(int nStart, int nSize);
    int ReadRM5KDTBlock(const std::string& path, int nStart, int nSize);

    // Writes the current slot's trace to path: 1, or a message naming the
    // file and 0 when it cannot be written.
    int WriteSorFile(const std::string& path);
    // Builds that file in g_SorWriteBuffer without writing it.
    void BuildSorFile();

    // The failure message of the readers, in the current language.
    static void ShowSorFailure();

private:
    enum class Mode { View, Report };
    TraceSlot& CurSlot();
    void ResetRecords();
    void Fail();
    int ParseImage(const std::string& path, Mode mode, int nLayout, int nIndex);
    int ParseMap();
    void ReadBlocks(const std::string& path, uint16_t wCrc);
    bool DerivationPossible();
    void DeriveSlot(const std::string& path, Mode mode);
    void DeriveEvents(Mode mode);
    void ShowInView();
    void ShowInReport(int nLayout, int nIndex);

    // Per read: messages shown, and whether this file's FxdParams and
    // DataPts blocks reached their records.
    int m_nFailures = 0;
    bool m_bFxdThisFile = false;
    bool m_bDataThisFile = false;
    bool m_bKeyCommitted = false;
};

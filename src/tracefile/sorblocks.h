#pragma once
// In-memory records of the SOR blocks. A reader parses a block into the record
// of its kind before anything reaches a trace slot; SorBlocks keeps one record
// of each kind, so each holds the block of the file read last. Texts are
// UTF-8, each beside the file's bytes it was read from (Stored: without the
// NUL, whole, in whatever code page the file used; every byte of a fixed
// field), so that a save can give back a text nobody changed as it was; the
// other fields have the width of their file field.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Capacities of the records. A file that counts more is refused, never cut.
// The Map's bounds what a save lists too: the Map, the six blocks the writer
// writes and every other block of the file as read, so a file is read with at
// most SOR_MAX_MAP_ENTRIES - 7 blocks of the latter kind and its save always
// opens again.
constexpr int SOR_MAX_MAP_ENTRIES = 64;
constexpr int SOR_WRITTEN_MAP_ENTRIES = 7;
constexpr int SOR_MAX_PULSE_WIDTHS = 20;
constexpr int SOR_MAX_KEY_EVENTS = 200;
constexpr int SOR_MAX_LANDMARKS = 20;
constexpr int SOR_MAX_DATA_TRACES = 10;
constexpr int SOR_MAX_TRACE_POINTS = 65535;
constexpr int SOR_MAX_USR_EVENTS = 200;
// Every block revision the program writes: 2.00.
constexpr uint16_t SOR_REVISION = 200;

struct SorMapEntry {
    std::string strName;
    uint16_t wRevision = 0;
    uint32_t dwSize = 0;
};

struct SorMapBlock {
    std::string strId = "Map";
    uint16_t wBlockCount = 1;
    // Entry 0 is the Map itself.
    std::array<SorMapEntry, SOR_MAX_MAP_ENTRIES> Entries{};
    void Reset();
};

struct SorGenParams {
    std::string strId = "GenParams";
    std::string strLanguage = "EN";
    std::string strCableId;
    std::string strFiberId;
    uint16_t wFiberType = 652;
    uint16_t wNominalWavelength = 1310;
    std::string strOriginLocation;
    std::string strTerminalLocation;
    std::string strCableCode;
    std::string strDataFlag = "BC";
    int32_t nUserOffset = 0;
    int32_t nUserOffsetDistance = 0;
    std::string strOperator;
    std::string strComment;
    struct StoredTexts {
        std::string strLanguage, strCableId, strFiberId, strOriginLocation, strTerminalLocation,
            strCableCode, strDataFlag, strOperator, strComment;
    } Stored;
    void Reset() { *this = SorGenParams(); }
};

struct SorSupParams {
    std::string strId = "SupParams";
    std::string strSupplier;
    std::string strMainframeId;
    std::string strMainframeSerial;
    std::string strModuleId;
    std::string strModuleSerial;
    std::string strSoftwareRevision;
    std::string strOther;
    // The seven texts' bytes in the block's order.
    std::array<std::string, 7> Stored;
    void Reset() { *this = SorSupParams(); }
};

struct SorFxdParams {
    std::string strId = "FxdParams";
    uint32_t dwDateTime = 0;  // seconds since 1970-01-01 00:00:00 UTC
    std::string strUnits = "km";
    uint16_t wActualWavelength = 0;  // nm
    int32_t nAcqOffset = 0;
    int32_t nAcqOffsetDistance = 0;
    uint16_t wPulseWidthCount = 0;
    std::array<uint16_t, SOR_MAX_PULSE_WIDTHS> wPulseWidths{};  // ns
    uint32_t dwDataSpacing = 0;                                 // of the first pulse width
    uint32_t dwDataPoints = 0;                                  // of the first pulse width
    int32_t nGroupIndex = 0;                                    // refractive index x 100000
    uint16_t wBackscatter = 800;
    int32_t nAverages = 0;
    uint16_t wAveragingTime = 0;
    int32_t nAcqRange = 0;
    int32_t nAcqRangeDistance = 0;
    int32_t nFrontPanelOffset = 0;
    uint16_t wNoiseFloorLevel = 65535;
    uint16_t wNoiseFloorScale = 1000;
    uint16_t wPowerOffset = 0;
    uint16_t wLossThreshold = 200;
    uint16_t wReflectanceThreshold = 40000;
    uint16_t wEndThreshold = 3000;
    std::string strTraceType = "ST";
    std::array<int32_t, 4> nWindowCoords{};
    struct StoredTexts {
        std::string strUnits, strTraceType;
    } Stored;
    // Back to the reset values; the fields without one keep the last file's.
    void Reset();
};

struct SorKeyEvent {
    uint16_t wNumber = 1;
    uint32_t dwPropagationTime = 0;  // 100 ps units, one way
    int16_t nAttenuation = 0;        // 0.001 dB/km
    int16_t nLoss = 0;               // 0.001 dB
    int32_t nReflectance = 0;        // 0.001 dB
    std::string strCode;             // 6 characters
    std::string strTechnique = "2P";
    std::array<int32_t, 5> nMarkers{};
    std::string strComment;
    struct StoredTexts {
        std::string strCode, strTechnique, strComment;
    } Stored;
    void Reset();
};

struct SorKeyEvents {
    std::string strId = "KeyEvents";
    uint16_t wEventCount = 0;
    std::array<SorKeyEvent, SOR_MAX_KEY_EVENTS> Events{};
    int32_t nEndToEndLoss = 0;
    std::array<int32_t, 2> nEndToEndMarkers{};
    uint16_t wReturnLoss = 0;
    std::array<int32_t, 2> nReturnLossMarkers{};
    void Reset();
};

struct SorLandmark {
    uint16_t wNumber = 0;
    std::string strCode;
    int32_t nLocation = 0;
    uint16_t wRelatedEvent = 0;
    int32_t nLongitude = 0;
    int32_t nLatitude = 0;
    uint16_t wCorrection = 0;
    int32_t nSheathEntering = 0;
    int32_t nSheathLeaving = 0;
    std::string strSheathUnits;
    uint16_t wModeFieldDiameter = 0;
    std::string strComment;
};

struct SorLnkParams {
    std::string strId = "LnkParams";
    uint16_t wLandmarkCount = 0;
    std::array<SorLandmark, SOR_MAX_LANDMARKS> Landmarks{};
};

struct SorDataTrace {
    uint32_t dwPoints = 0;
    uint16_t wScale = 0;           // as read, never 0
    std::vector<uint16_t> Points;  // dwPoints values
};

// No reset: a file without a DataPts block leaves the record as it was.
struct SorDataPts {
    std::string strId = "DataPts";
    uint32_t dwTotalPoints = 0;
    uint16_t wTraceCount = 0;
    std::array<SorDataTrace, SOR_MAX_DATA_TRACES> Traces{};
};

struct SorCksum {
    std::string strId = "Cksum";
    uint16_t wCrc = 0;
    void Reset() { *this = SorCksum(); }
};

struct SorUsrEvent {
    uint16_t wTypes = 0;  // type in the low byte, loaded type in the high byte
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    int32_t nTotalLoss = 0;  // 0.001 dB
};

// The program's own block. Never reset: the writer carries its six values of
// unknown meaning over from the last file that had the block.
struct SorUsrParams {
    std::string strId = "OTDRUsrParams";
    std::string strModel;
    int32_t nSamplingRateHz = 0;
    uint16_t wSampleStep = 0;
    int32_t nFiberStart = 0;
    int32_t nRange = 0;  // 0.1 m; -1 = dead-zone range
    uint16_t wCarried1 = 0;
    uint16_t wCarried2 = 0;
    uint16_t wCarried3 = 0;
    uint32_t dwCarried4 = 0;
    uint16_t wCarried5 = 0;
    uint16_t wDistanceOffsetFlag = 0;  // 1 on, 2 off
    int32_t nDistanceOffset = 0;       // 0.1 m
    int32_t nLossOffset = 0;           // 0.001 dB
    uint16_t wLossOffsetFlag = 0;      // 1 on, 2 off
    std::string strCorporation;
    uint16_t wCarried6 = 0;
    std::string strDirection;  // "OE" or "EO"
    uint16_t wEventCount = 0;
    std::array<SorUsrEvent, SOR_MAX_USR_EVENTS> Events{};
};

// One record of each block kind: the blocks of the file read last. Records a
// file lacks keep what they held (their reset values, or an earlier file's).
struct SorBlocks {
    SorMapBlock MapBlock;
    SorGenParams GenParams;
    SorSupParams SupParams;
    SorFxdParams FxdParams;
    SorKeyEvents KeyEvents;
    SorDataPts DataPts;
    SorCksum Cksum;
    SorUsrParams UsrParams;
    // The resets made before every read (DataPts has none; UsrParams goes
    // back to empty).
    void Reset();
};

#pragma once
// What the simulated instrument knows: identity, versions, network and system
// settings, measurement parameters, the measured trace with its events, and
// the progress of a measurement. Commands read and change it under the
// simulator's lock.
#include <cstdint>
#include <string>
#include <vector>

#include "simstorage.h"
#include "simterminal.h"

namespace otdrsim {

// One event record as the instrument sends it (25 bytes, little-endian).
struct EventRecord {
    uint8_t type = 0;
    uint16_t point = 0;
    float spliceLoss = 0;
    float reflectance = 0;
    float slope = 0;
    float section = 0;
    float totalLoss = 0;
    uint16_t endPoint = 0;
};
constexpr size_t EVENT_RECORD_BYTES = 25;
constexpr size_t EVENTS_PER_PACKET = 60;
constexpr size_t EVENT_PACKET_BYTES = 1500;

// The measurement parameters, one text per field of the parameter commands.
struct SamplingParameters {
    std::string mode, wavelength, pulseWidth, distanceRange, smoothing, acqTime, refractiveIndex,
        smoothingTimes, samplingFields, dataTypeSelect, zeroExchMode, noiseOffset, resolution;
    float scatterCoeff = 0.0f;
};

// The two instrument generations. The older keeps a 64-entry zero-drift
// table in one block and a single-block distance table, and has no standby
// setting; the newer keeps both tables in four packets.
enum class Generation { Older, Newer };

struct InstrumentState {
    // Identity and versions.
    std::string model;
    std::string serial = "OTDR-SIM-000001";
    std::string softwareVersion = "V2.3.1";
    std::string hardwareVersion = "H1.2";
    std::string dspVersion = "D1.0.4";
    std::string biosVersion = "B1.1";
    std::string kernelVersion = "2.6.30";
    std::string fpgaVersion = "F3.2";
    std::string qtVersion = "4.8.7";
    std::string appVersion = "T5.0.2";
    std::string fileSystemVersion = "FS1.3";
    std::string cpldVersions = "C001C002C003C004";  // four fields of 4 characters
    std::string macAddress = "00:1A:2B:3C:4D:5E";
    // IP address, gateway and subnet mask, 15 characters each.
    std::string network = "192.168.001.100192.168.001.001255.255.255.000";

    // System settings: language, unit, time, date, contrast, auto-off, standby,
    // interface style, date format (26 characters).
    std::string systemSettings = "0012:00:002026-01-011e0100";

    SamplingParameters sampling;

    // Measurement progress.
    bool measuring = false;
    std::string startMode;  // argument of the last start
    int readPollsLeft = 0;  // "N" answers to the read-ready poll before "Y"
    int eventBusyLeft = 0;  // "WAIT" answers to the event count before the count
    // Set by a start: how many polls the next measurement takes.
    int measurePolls = 2;
    int eventWaitPolls = 1;
    // Status digits sent after the answer character of the readiness query
    // (1110) and the events-ready query (1140), as the read-ready poll
    // (1120) always sends its own; empty: none, as most instruments do.
    std::string answerStatus;
    std::string productionFlags;  // the three flags of the production check

    // The measured trace: values in thousandths of a dB, sent in packets of
    // packetSamples samples (packetSamples x 4 bytes each).
    std::vector<int32_t> samples;
    int packetSamples = 1000;
    int samplingRate10 = 250;  // sampling rate in 0.1 MHz
    int resolution = 1;
    float slopeParameter = 1.0f;
    std::vector<EventRecord> events;
    int startBackscatter = 50;

    // Distance and loss offsets.
    char displayExcurs = '0';
    char displayMin = '0';
    float excursValue = 0.0f;
    float totalLossValue = 0.0f;

    // Screen image, file system, calibration tables, colours.
    StorageState storage = MakeStorage();

    // The terminal's payloads and downloads, and the upgrade handshake.
    TerminalState terminal;

    // True for the two models that speak the two-character parameter codes
    // and the raw scatter coefficient.
    bool SpeaksSK7710Form() const;

    // The generation a model belongs to: RM5100 is of the older, RM6100 of
    // the newer; any other model is taken as the newer unless told.
    static Generation GenerationOf(const std::string& model);
    // Makes the instrument one of generation: its zero-drift and distance
    // packet counts (1 or 4).
    void SetGeneration(Generation generation);

    // A fresh instrument of the model and its generation, with a measured
    // trace of points samples.
    static InstrumentState ForModel(const std::string& model, int points = 16000);
    // Replaces the trace with a synthetic fibre of points samples and its
    // events.
    void MakeTrace(int points);
};

// The screen a model shows as it leaves the factory (the test pattern of
// ScreenPattern), as the bytes the instrument sends: SK7710 and RM5400 send
// 480 x 272 pixels of 4 bytes, 510 packets, first row at the top; every
// other model sends 320 x 240 pixels in RGB565, 150 packets, turned by 180
// degrees, so that the first pixel sent is the bottom right one.
std::string FactoryScreen(const std::string& model);

}  // namespace otdrsim

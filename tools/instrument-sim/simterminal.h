#pragma once
// What the terminal's preset commands and the upgrade handshake read from
// the simulated instrument. Tests set the payloads; the event table goes out
// in packets of 26-byte records, the trace in packets of 256 floats.
#include <string>
#include <vector>

namespace otdrsim {

struct TerminalState {
    std::string askStart = "2";       // 1230: "1" measuring, "2" may start
    std::string dataState = "2";      // 1210: "1" .. "5"
    std::string result = "0001E848";  // 1220: hexadecimal, in 0.00001 km
    // 0270: serial (13 characters), software (5), hardware (the rest).
    std::string serialVersions = "SIM0000000001V2.31H1.2";
    // 1280: each record's 26 bytes, and how many records each packet holds
    // (packet p holds the next eventsPerPacket[p - 1] records).
    std::vector<std::string> eventRecords;
    std::vector<int> eventsPerPacket;
    // 1260: the trace in dB; empty takes the measured trace. 1250 announces
    // its packets, curvePoints (0: the samples there are) and the distance
    // in 0.00001 km (0: from the measured trace's sampling).
    std::vector<float> curve;
    int curvePoints = 0;
    int distance = 0;
    // The whole answer to "UPGRADE:HANDShake?".
    std::string upgradeReply = "UPGRADE:HANDShake.";
};

// The 26 bytes of one terminal event record, little-endian.
std::string TerminalEventBytes(int number, int type, float distance, float spliceLoss,
                               float reflectance, float slope, float section, float totalLoss);

}  // namespace otdrsim

#pragma once
// Event-threshold settings, mirroring the [LIMIT] section of the program's INI
// file: how the event loss, slope and reflectance columns are judged, how the
// fibre end is found, the backscatter coefficient, the distance offset and
// which checks are on. Each text is stored under the [LIMIT] key named beside
// it; the numbers are the decimal values of their texts and are not stored.
// A plain value type: texts start empty and numbers 0.
#include <string>

struct LimitParamRecord {
    std::string strMode;              // MODE: "AUTO" or "MANUAL"
    std::string strSpliceLimit;       // SPLICELIMIT: "NONE", "ALL" or "VALUE"
    std::string strSpliceLimitValue;  // SPLICELIMITVALUE: dB, "%1.2f"
    double dSpliceLimit = 0.0;
    std::string strSlopeLimit;       // SLOPELIMIT: "NONE", "ALL" or "VALUE"
    std::string strSlopeLimitValue;  // SLOPELIMITVALUE: dB/km, "%1.2f"
    double dSlopeLimit = 0.0;
    std::string strReflecLimit;         // REFLECLIMIT: "NONE", "ALL" or "VALUE"
    std::string strReflecLimitValue;    // REFLECLIMITVALUE: dB, a whole number as typed
    int nReflecLimit = 0;               // cut toward zero
    std::string strFiberEndLimit;       // FIBERENDLIMIT: "AUTO" or "VALUE"
    std::string strFiberEndLimitValue;  // FIBERENDLIMITVALUE: dB, "%d"
    int nFiberEndLimit = 0;             // cut toward zero
    std::string strScatterCoeff;        // SCATTERCOEFF: dB, "%3.1f"
    double dScatterCoeff = 0.0;
    std::string strCheckDistanceExcurs;  // CHECKDISTANCEEXCURS: "Y" = distance offset on
    std::string strEditDistanceExcurs;   // EDITDISTANCEEXCURS: the distance offset, metres
    std::string strCheckDistanceMin;     // CHECKDISTANCEMIN: "Y" = the trace's loss offset on
    std::string strCheckSpliceExcurs;    // CHECKSPLICEEXCURS: "Y" = splice check on
    std::string strCheckReflecExcurs;    // CHECKREFLECEXCURS: "Y" = reflectance check on
    std::string strCheckSlopeExcurs;     // CHECKSLOPEEXCURS: "Y" = slope check on
};

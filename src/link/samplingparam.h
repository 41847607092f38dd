#pragma once
// The measurement parameters that the sampling-parameter commands carry:
// fifteen texts and the scatter coefficient of the SK7710 form. It never
// passes through the INI store.
#include <string>

struct SamplingParamRecord {
    std::string strMode;             // 0 measurement mode
    std::string strWavelength;       // 1 wavelength code
    std::string strPulseWidth;       // 2 pulse-width code (1 or 2 characters)
    std::string strDistanceRange;    // 3 range code (1 or 2 characters)
    std::string strSmoothing;        // 4 smoothing level "0" to "3"
    std::string strAcqTime;          // 5 acquisition time "m:ss"
    std::string strRefractiveIndex;  // 6 index x 100,000, 5 hexadecimal digits
    std::string strSmoothingTimes;   // 7 smoothing passes, 1 hexadecimal digit
    std::string strSamplingFields;   // 8 sampling fields, 4 hexadecimal digits
    std::string strDataTypeSelect;   // 9 "0" dB values, "1" A/D values
    std::string strZeroExchMode;     // 10 "0" manual, "1" automatic
    std::string strNoiseOffset;      // 11 offset + 500, 4 hexadecimal digits
    std::string strReserved12;       // 12 carried by neither command
    std::string strResolution;       // 13 resolution code (SK7710 form)
    std::string strReserved14;       // 14 never carried
    // SK7710 form only; a read whose reply ended before its four bytes
    // leaves NaN here.
    float fScatterCoeff = 0.0f;

    bool operator==(const SamplingParamRecord&) const = default;
};

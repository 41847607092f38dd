#pragma once
// The family's own files at short pulses, whose edits behind the fibre's end
// are admitted (the 100 ns files refuse an event added on the floor there):
// a 20 ns file of six events at 0.51 m a sample, and a 10 ns file at 0.05 m a
// sample with a launch connector in front of a splice. Both end as real
// fibre ends do (madetrace's EndShape).
#include <cstdint>
#include <string>
#include <vector>

#include "events/longhaul.h"
#include "events/madetrace.h"

namespace shortpulse {

// 1310 nm at 0.51 m a sample, noise of 0.005-0.008 dB correlated as a quiet
// detector's (0.97 one sample apart, 0.92 three), fibre of 0.33 dB/km: a
// launch connector 300 m out with its slow tail, a splice, a connector, a
// splice and a connector, and the fibre's open end at 5.2 km, its floor
// 0.9 km long behind it.
inline madetrace::MadeTrace TwentyNsTrace() {
    madetrace::MadeTrace t{
        "20 ns, 1310 nm, 0.51 m a sample",
        250000,
        12000,
        13100,
        0.33,
        0.005,
        0.008,
        31,
        1.0,
        8.0,
        0,
        {{588, 0.40, 6.0, 4, 0.5, 4.0, false, 0, {}, madetrace::MeasuredLaunchTail(0.51)},
         {2550, 0.09},
         {4510, 0.50, 8.0, 4, 0.5, 6.0},
         {6470, 0.08},
         {7840, 0.35, 5.0, 4, 0.4, 6.0},
         {10200, 0.0, 22.0, 12}}};
    t.lag1 = 0.97;
    t.lag3 = 0.92;
    return t;
}
inline const madetrace::MadeTrace kTwentyNs = TwentyNsTrace();

// The family's own file of kTwentyNs at a 20 ns pulse.
inline std::vector<uint8_t> TwentyNsFile() {
    return longhaul::FamilyFileOf(kTwentyNs, 20, 10,
                                  {{588, 610, "1F9999", 1, 400, -48000},
                                   {2550, 2554, "0F9999", 2, 90, 0},
                                   {4510, 4530, "1F9999", 1, 500, -45000},
                                   {6470, 6474, "0F9999", 2, 80, 0},
                                   {7840, 7860, "1F9999", 1, 350, -50000},
                                   {10200, 10214, "1E9999", 3, 0, -14000}});
}

// 1550 nm at 0.05 m a sample, noise of 0.035-0.045 dB (0.85 one sample
// apart, 0.45 three), fibre of 0.2 dB/km: a 0.45 dB launch connector 60 m
// out with its slow tail, a 0.12 dB splice at 0.661 km, and the fibre's
// open end at 1.2 km, its floor 400 m long behind it.
inline madetrace::MadeTrace FineSpliceTrace() {
    madetrace::MadeTrace t{
        "10 ns, 1550 nm, 0.05 m a sample",
        24483,
        32000,
        15500,
        0.2,
        0.035,
        0.045,
        37,
        1.0,
        100.0,
        0,
        {{1200, 0.45, 6.0, 20, 2.0, 12.0, false, 0, {}, madetrace::MeasuredLaunchTail(0.05)},
         {13220, 0.12},
         {24000, 0.0, 22.0, 120}}};
    t.lag1 = 0.85;
    t.lag3 = 0.45;
    return t;
}
inline const madetrace::MadeTrace kFineSplice = FineSpliceTrace();
inline constexpr int kFineSpliceAt = 13220;

// The family's own file of kFineSplice at a 10 ns pulse. The splice is
// listed where no threshold hides it (on fibre under the slope threshold
// the default splice threshold hides 0.12 dB).
inline std::vector<uint8_t> FineSpliceFile() {
    return longhaul::FamilyFileOf(kFineSplice, 10, 20,
                                  {{1200, 1300, "1F9999", 1, 450, -47000},
                                   {kFineSpliceAt, kFineSpliceAt + 20, "0F9999", 2, 120, 0},
                                   {24000, 24140, "1E9999", 3, 0, -14000}});
}

}  // namespace shortpulse

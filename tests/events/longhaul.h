#pragma once
// The long-haul trace the added-end tests edit: 1310 nm at 4.08 m a sample,
// and the family's own file of it; the 1549 nm launch-cable trace the
// fibre-end tests edit, and other makers' files of it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "events/madetrace.h"
#include "events/makerfile.h"
#include "tracefile/sorfixtures.h"

namespace longhaul {

// 1310 nm at 4.08 m a sample, noise of 0.008-0.02 dB correlated over three
// samples, fibre of 0.34 dB/km: connectors at 1.2 km and 6.9 km, a splice
// between them, and the fibre's open end at 10.2 km. The instrument took the
// second connector for the fibre's end; the fibre goes on behind it.
inline const madetrace::MadeTrace kLongHaul{"1310 nm, 4.08 m a sample",
                                            2000000,
                                            3000,
                                            13100,
                                            0.34,
                                            0.008,
                                            0.02,
                                            11,
                                            1.0,
                                            3.0,
                                            0,
                                            {{300, 0.45, 4.0, 2, 0.5, 3.0},
                                             {900, 0.12},
                                             {1700, 0.55, 5.0, 2, 0.6, 3.0},
                                             {2500, 0.0, 14.0, 3}},
                                            3};
inline constexpr int kLongHaulEnd = 1700, kLongHaulFibreEnd = 2500;

inline std::vector<uint16_t> StoredLevels(const madetrace::MadeTrace& t) {
    const std::vector<double> db = madetrace::MadeFile{t}.Stored();
    return makerfile::Stored(t.points, [&](int i) { return db[static_cast<size_t>(i)]; });
}

// Where the family's file that lists an event behind its end lists it: on
// the fibre behind the connector taken for the end.
inline constexpr int kLongHaulPastEnd = 2100;

// One event of the family's own file of kLongHaul: its sample and the end
// of its stretch, its code, its type in the own block, its loss (0.001 dB)
// and reflectance (0.001 dB).
struct FamilyEvent {
    int at, end;
    const char* code;
    uint8_t type;
    int16_t loss;
    int32_t reflectance;
};

// The family's own file of trace t from an instrument of that model at a
// pulse of so many ns, its fibre starting at sample fiberStart, listing
// `events` in its standard blocks and, by sample, in its own block.
inline std::vector<uint8_t> FamilyFileOf(const madetrace::MadeTrace& t, uint16_t pulseNs,
                                         int fiberStart, const std::vector<FamilyEvent>& events,
                                         const std::string& model = "RM6100") {
    const madetrace::MadeFile made{t};
    SorSpec s;
    s.points = StoredLevels(t);
    s.pulseNs = pulseNs;
    s.spacing = t.spacing;
    s.wavelength = static_cast<uint16_t>(t.tenthsNm / 10);
    UsrSpec u;
    u.model = model;
    u.step = 1;
    u.fiberStart = fiberStart;
    uint16_t number = 1;
    const auto slope = static_cast<int16_t>(std::lround(t.fibre * 1000));
    for (const FamilyEvent& e : events) {
        s.events.push_back({e.code, static_cast<uint32_t>(made.Hundreds(e.at)), slope, e.loss,
                            e.reflectance, number++});
        u.events.push_back({e.type, e.type, static_cast<uint32_t>(e.at),
                            static_cast<uint32_t>(e.end),
                            static_cast<int32_t>(std::lround(made.LossTo(e.at) * 1000))});
    }
    auto blocks = StandardBlocks(s);
    blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
    return BuildSor(blocks);
}

// The family's own file of kLongHaul from an instrument of that model,
// listing `events` in its standard blocks and, by sample, in its own block.
inline std::vector<uint8_t> FamilyFileOf(const std::vector<FamilyEvent>& events,
                                         const std::string& model = "RM6100") {
    return FamilyFileOf(kLongHaul, 100, 8, events, model);
}

// The family's own file of kLongHaul from an instrument of that model: its
// events up to the connector coded as the end, their samples in its own
// block; where pastEnd says so, one more event on the fibre behind that end.
inline std::vector<uint8_t> FamilyFile(const std::string& model = "RM6100", bool pastEnd = false) {
    std::vector<FamilyEvent> events = {{300, 312, "1F9999", 1, 450, -45000},
                                       {900, 904, "0F9999", 2, 120, 0},
                                       {kLongHaulEnd, 1712, "1E9999", 3, 0, -38000}};
    if (pastEnd) {
        events.back().loss = 550;
        events.push_back({kLongHaulPastEnd, 2104, "0F9999", 2, 0, 0});
    }
    return FamilyFileOf(events, model);
}

// 1549 nm at 0.51 m a sample behind a launch cable whose end (the file's
// zero) lies `zero` samples in, noise of 0.023-0.030 dB correlated over four
// samples, fibre of 0.19 dB/km: the cable's connector at the zero, a splice,
// a connector the instrument took for the fibre's end and the fibre's open
// end 2.1 km behind the zero; `more` events put in among them by sample.
inline madetrace::MadeTrace LaunchCable(int zero = 1000,
                                        std::vector<madetrace::MadeEvent> more = {}) {
    madetrace::MadeTrace t{"1549 nm behind a launch cable",
                           250000,
                           6000,
                           15490,
                           0.19,
                           0.023,
                           0.030,
                           23,
                           1.0,
                           6.0,
                           zero,
                           {{zero, 0.30, 4.0, 3, 0.4, 20.0},
                            {2300, 0.06},
                            {3600, 0.5, 5.0, 3, 0.5, 15.0},
                            {5100, 0.0, 15.0, 4}},
                           4};
    t.events.insert(t.events.end() - 1, more.begin(), more.end());
    std::stable_sort(
        t.events.begin(), t.events.end(),
        [](const madetrace::MadeEvent& a, const madetrace::MadeEvent& b) { return a.at < b.at; });
    return t;
}

// Another maker's file of trace t listing the events at `samples` (each as
// reflective or not as it was made), the one at `end` coded as the fibre's
// end.
inline std::vector<uint8_t> ListingFile(const madetrace::MadeTrace& t,
                                        const std::vector<int>& samples, int end) {
    const LaunchCableSor all = madetrace::MadeFile{t}.Sor();
    LaunchCableSor f = all;
    f.events.clear();
    for (const int at : samples)
        for (size_t k = 0; k < t.events.size(); ++k)
            if (t.events[k].at == at) {
                LaunchCableSor::Event e = all.events[k];
                e.code = t.events[k].Reflective() ? "1F9999" : "0F9999";
                if (at == end) e.code[1] = 'E';
                f.events.push_back(e);
            }
    return makerfile::WithWavelength(f.Bytes(), t.tenthsNm);
}

}  // namespace longhaul

#pragma once
// The long-haul trace the added-end tests edit: 1310 nm at 4.08 m a sample,
// and the family's own file of it.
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

// The family's own file of kLongHaul from an instrument of that model: its
// events up to the connector coded as the end, their samples in its own
// block; where pastEnd says so, one more event on the fibre behind that end.
inline std::vector<uint8_t> FamilyFile(const std::string& model = "RM6100", bool pastEnd = false) {
    const madetrace::MadeFile made{kLongHaul};
    SorSpec s;
    s.points = StoredLevels(kLongHaul);
    s.pulseNs = 100;
    UsrSpec u;
    u.model = model;
    u.step = 1;
    u.fiberStart = 8;
    struct Event {
        int at, end;
        const char* code;
        uint8_t type;
        int16_t loss;
        int32_t reflectance;
    };
    std::vector<Event> events = {{300, 312, "1F9999", 1, 450, -45000},
                                 {900, 904, "0F9999", 2, 120, 0},
                                 {kLongHaulEnd, 1712, "1E9999", 3, 0, -38000}};
    if (pastEnd) {
        events.back().loss = 550;
        events.push_back({kLongHaulPastEnd, 2104, "0F9999", 2, 0, 0});
    }
    uint16_t number = 1;
    for (const Event& e : events) {
        s.events.push_back(
            {e.code, static_cast<uint32_t>(e.at * 200), 340, e.loss, e.reflectance, number++});
        u.events.push_back({e.type, e.type, static_cast<uint32_t>(e.at),
                            static_cast<uint32_t>(e.end),
                            static_cast<int32_t>(std::lround(made.LossTo(e.at) * 1000))});
    }
    auto blocks = StandardBlocks(s);
    blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
    return BuildSor(blocks);
}

}  // namespace longhaul

#pragma once
// The files the event edits are tried on: the family's own in each format
// and step, other makers' with and without a launch cable, with a gainer, at
// an off-table pulse width and at 850 nm, files without events, and a flat
// trace whose added reflection has no level to measure.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "events/makerfile.h"
#include "support/launchcablesor.h"
#include "tracefile/sorfixtures.h"

namespace fixturefiles {

// A trace of n samples: a launch reflection dying away over the first
// samples, fibre from 30 dB at 0.2 dB/km (m metres a sample), a connector's
// reflection at 300 ending by 330 (0.5 dB), splices at 450 (0.2 dB, or a gain
// of as much) and 560 (0.3 dB), the fibre's end at 1600 and a noise floor of
// about 2 dB after it.
inline std::vector<uint16_t> Levels(int n, double m, bool gainer = false) {
    return makerfile::Stored(n, [m, gainer](int i) {
        if (i >= 1605) return 2.0 + 0.05 * (i % 3);
        double v = 30.0 - 0.0002 * i * m + 0.004 * ((i * 7) % 5 - 2);
        v += 9.0 * std::exp(-i / 9.0);
        if (i >= 300) v -= 0.5;
        if (i >= 450) v -= gainer ? -0.2 : 0.2;
        if (i >= 560) v -= 0.3;
        if (i >= 300 && i < 306) v += 4.0;
        if (i >= 306 && i < 330) v += 4.0 * std::exp(-(i - 305) / 3.0);
        if (i >= 1600) v += 5.0;
        return v;
    });
}

inline constexpr int kEvents[] = {300, 450, 560, 1600};

struct Fixture {
    std::string name;
    std::vector<uint8_t> bytes;
    int points;
    // Where events are added: clean fibre by default (and the trace's end).
    int addAt = 1000;
};

// The family's standard blocks at 25 MHz (200 x 100 ps a sample, 4.08 m at
// its index) with its four events.
inline SorSpec FamilySpec(int points) {
    SorSpec s;
    s.points = Levels(points, 4.0849);
    s.pulseNs = 100;
    const char* codes[] = {"1F9999", "0F9999", "0F9999", "1E9999"};
    for (int k = 0; k < 4; ++k)
        s.events.push_back({codes[k], static_cast<uint32_t>(kEvents[k] * 200), 200,
                            static_cast<int16_t>(k == 3 ? 0 : 300 + 100 * k),
                            k % 3 == 0 ? -40000 : 0, static_cast<uint16_t>(k + 1)});
    return s;
}

inline std::vector<Fixture> Fixtures() {
    std::vector<Fixture> files;
    // Newer family: its own block with a fibre start, step 1 or 2, and a
    // distance and loss offset switched on.
    for (uint16_t step : {1, 2}) {
        const SorSpec s = FamilySpec(2200);
        UsrSpec u;
        u.model = step == 1 ? "RM6100" : "RM5400";
        u.step = step;
        u.fiberStart = 31;
        u.distanceFlag = 1;
        u.distanceOffset = 1500;  // 150 m
        u.lossFlag = 1;
        u.lossOffset = 350;  // 0.35 dB
        for (int k = 0; k < 4; ++k)
            u.events.push_back({static_cast<uint8_t>(k == 3 ? 3 : k % 2), 0,
                                static_cast<uint32_t>(kEvents[k]),
                                static_cast<uint32_t>(kEvents[k] + (k == 0 ? 30 : 4)), 500 * k});
        auto blocks = StandardBlocks(s);
        blocks.push_back({"OTDRUsrParams", UsrParamsBlock(u)});
        files.push_back({"own-step" + std::to_string(step), BuildSor(blocks), 2200});
    }
    // Newer family's data block with its offset extension, step 2 and a
    // distance factor.
    {
        const SorSpec s = FamilySpec(2400);
        Rm6Spec r;
        r.points = 2400;
        r.step = 2;
        r.factor = 1.05f;
        r.fiberStart = 17;
        r.pulse = 4;
        r.range = 3;
        for (int k = 0; k < 4; ++k) {
            Rm6EventSpec e;
            e.type = static_cast<uint8_t>(k == 3 ? 3 : k % 2);
            e.start = static_cast<uint16_t>(kEvents[k]);
            e.end = static_cast<uint16_t>(kEvents[k] + 6);
            e.values[0] = 0.3f;
            e.values[4] = 0.5f * k;
            r.events.push_back(e);
        }
        auto blocks = StandardBlocks(s);
        blocks.push_back({"RM6KDT", RM6KDTBlock(r)});
        blocks.push_back({"RM6KEX", RM6KEXBlock(1, 1, 250.0f, 0.6f)});
        files.push_back({"own-rm6kdt", BuildSor(blocks), 2400});
    }
    // Older family, step 4.
    {
        const SorSpec s = FamilySpec(2600);
        Rm5Spec r;
        r.pulse = '4';
        r.step = 4;
        r.fiberStart = 12;
        for (int k = 0; k < 4; ++k) {
            Rm5EventSpec e;
            e.fields[0] = std::to_string(k + 1);
            e.start = static_cast<uint32_t>(kEvents[k]);
            e.end = static_cast<uint32_t>(kEvents[k] + 8);
            e.type = static_cast<uint8_t>(k == 3 ? 3 : 0);
            e.loaded = e.type;
            e.splice = 0.25f;
            r.events.push_back(e);
        }
        files.push_back({"own-older-step4", FileWithRM5KDT(s, r), 2600});
    }
    // Other makers' files (20 MHz, 5.1 m a sample): without and with a
    // launch cable (its end at the connector), with a gainer, at an
    // off-table pulse width and at 850 nm stored in 0.1 nm.
    struct Maker {
        std::string name;
        int points;
        bool launch, gainer;
        uint16_t pulseNs, tenthsNm;
    } makers[] = {{"maker-plain", 2000, false, false, 100, 15500},
                  {"maker-launch", 1900, true, false, 100, 15500},
                  {"maker-gainer", 2100, false, true, 100, 13100},
                  {"maker-pulse-3us", 1800, true, false, 3000, 15500},
                  {"maker-850nm-30ns", 2300, false, false, 30, 8500}};
    for (const Maker& mk : makers) {
        LaunchCableSor f;
        f.points = static_cast<uint32_t>(mk.points);
        f.userOffset = mk.launch ? 300 * 250 : 0;
        const int zero = mk.launch ? 300 : 0;
        f.events.clear();
        const char* codes[] = {"1F9999", "0F9999", "0F9999", "1E9999"};
        const int16_t losses[] = {500, static_cast<int16_t>(mk.gainer ? -200 : 200), 300, 0};
        for (int k = 0; k < 4; ++k)
            f.events.push_back({codes[k], static_cast<uint32_t>((kEvents[k] - zero) * 250),
                                losses[k], k % 3 == 0 ? -40000 : 0});
        f.endToEndMarkers[1] = (1600 - zero) * 250;
        f.storedLevels = Levels(mk.points, 5.1055, mk.gainer);
        std::vector<uint8_t> bytes = makerfile::WithEndMarkers(f.Bytes(), {(330 - zero) * 250});
        bytes = makerfile::WithWavelength(bytes, mk.tenthsNm);
        makerfile::Put16(bytes, makerfile::BlockStart(bytes, "FxdParams") + 28, mk.pulseNs);
        makerfile::Reseal(bytes);
        files.push_back({mk.name, bytes, mk.points});
    }
    // Files without events: another maker's without a KeyEvents block (a
    // shorter trace than the others), and the older family's whose block
    // lists none.
    {
        SorSpec s = FamilySpec(1700);
        s.withKeyEvents = false;
        s.events.clear();
        files.push_back({"maker-no-events", BuildSor(StandardBlocks(s)), 1700});
        Rm5Spec r;
        r.pulse = '4';
        r.step = 4;
        r.fiberStart = 12;
        files.push_back({"own-older-no-events", FileWithRM5KDT(s, r), 1700});
    }
    // A flat fibre at 20 dB with reflections, its end at 1559 before a noise
    // floor: the reflection added at 1000 has the same level on both sides,
    // so its reflectance is the drawn fallback.
    {
        LaunchCableSor f;
        f.storedLevels = makerfile::Stored(static_cast<int>(f.points), [](int i) {
            if (i > 1565) return 2.0 + 0.05 * (i % 3);
            for (int at : {99, 1002, 1559})
                if (i >= at && i < at + 6) return 25.0;
            return 20.0;
        });
        files.push_back({"maker-flat", f.Bytes(), static_cast<int>(f.points), 1000});
    }
    return files;
}

}  // namespace fixturefiles

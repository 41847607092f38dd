#pragma once
// A SOR file of another maker written byte by byte, as such an instrument
// writes one measured behind a launch cable: only the standard blocks, a user
// offset that puts the file's zero at the launch cable's end, and event times
// that count from there. Header-only: only the test programs that include it
// need the program's libraries.
#include <cstdint>
#include <string>
#include <vector>

#include "tracefile/sorcrc.h"

struct LaunchCableSor {
    // 100 ps of one-way time from the first data point to the file's zero.
    int32_t userOffset = 24641;
    int32_t groupIndex = 146800;  // 1.468
    // 20 MHz: 250 x 100 ps per sample, 5.1055 m at this index.
    uint32_t spacing = 2500000;
    // 10.2 km, shown in km; a file of fewer (under 10 km) is shown in metres.
    uint32_t points = 2000;
    // 100 ps of one-way time the acquisition reached: 10.2 km at this index.
    uint32_t acqRange = 500000;
    struct Event {
        std::string code;
        uint32_t time;  // 100 ps from the file's zero
        int16_t loss = 0;
        int32_t reflectance = 0;
    };
    // The launch cable's end at the zero, a splice and the fibre's end.
    std::vector<Event> events = {
        {"1F9999", 0, 600, -45000}, {"0F9999", 100000, 800, 0}, {"1E9999", 365000, 0, -20000}};
    int32_t endToEndLoss = 1150;  // 0.001 dB
    // The samples at 20 dB with a reflection of 25 dB at each of these
    // samples and the five after it.
    std::vector<int> reflections = {99, 1559};
    // When not empty, the 2,000 levels as stored (65535 - 1000 x dB) in
    // place of the flat trace with its reflections.
    std::vector<uint16_t> storedLevels;
    // End-to-end loss marker positions, 100 ps; none (0, 0) by default.
    int32_t endToEndMarkers[2] = {0, 0};
    uint16_t pulseNs = 100;

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> gen, sup, fxd, key, data;
        Text(gen, "GenParams");
        Chars(gen, "EN");
        Text(gen, "Cable");
        Text(gen, "3");
        U16(gen, 652);
        U16(gen, 1550);
        Text(gen, "A");
        Text(gen, "B");
        Text(gen, "");
        Chars(gen, "BC");
        U32(gen, static_cast<uint32_t>(userOffset));
        U32(gen, 0);
        Text(gen, "op");
        Text(gen, "note");
        Text(sup, "SupParams");
        for (const char* t : {"Maker", "M", "1", "O", "2", "3", ""}) Text(sup, t);
        Text(fxd, "FxdParams");
        U32(fxd, 1600000000);
        Chars(fxd, "mt");
        U16(fxd, 15500);
        U32(fxd, 0);  // acquisition offset
        U32(fxd, 0);
        U16(fxd, 1);
        U16(fxd, pulseNs);
        U32(fxd, spacing);
        U32(fxd, points);
        U32(fxd, static_cast<uint32_t>(groupIndex));
        U16(fxd, 800);
        U32(fxd, 30000);
        U16(fxd, 60);
        U32(fxd, acqRange);
        U32(fxd, 0);
        U32(fxd, 0);  // front-panel offset
        for (uint16_t v : {52000, 1000, 0, 100, 55000, 5000}) U16(fxd, v);
        Chars(fxd, "ST");
        fxd.insert(fxd.end(), 16, 0);
        Text(key, "KeyEvents");
        U16(key, static_cast<uint16_t>(events.size()));
        uint16_t number = 1;
        for (const Event& e : events) {
            U16(key, number++);
            U32(key, e.time);
            U16(key, 210);  // attenuation, 0.001 dB/km
            U16(key, static_cast<uint16_t>(e.loss));
            U32(key, static_cast<uint32_t>(e.reflectance));
            Chars(key, e.code);
            Chars(key, "LS");
            key.insert(key.end(), 20, 0);  // markers
            Text(key, "");
        }
        U32(key, static_cast<uint32_t>(endToEndLoss));
        for (int32_t m : endToEndMarkers) U32(key, static_cast<uint32_t>(m));
        U16(key, 0);
        for (int i = 0; i < 2; ++i) U32(key, 0);
        std::vector<uint16_t> levels(points, 45535);  // 20 dB
        for (int at : reflections)
            for (int i = at; i < at + 6 && i < static_cast<int>(points); ++i) levels[i] = 40535;
        if (storedLevels.size() == points) levels = storedLevels;
        Text(data, "DataPts");
        U32(data, points);
        U16(data, 1);
        U32(data, points);
        U16(data, 1000);
        for (uint16_t v : levels) U16(data, v);
        return File({{"GenParams", gen},
                     {"SupParams", sup},
                     {"FxdParams", fxd},
                     {"KeyEvents", key},
                     {"DataPts", data}});
    }

    // The Map, the blocks and a Cksum block with the right CRC.
    static std::vector<uint8_t> File(
        const std::vector<std::pair<std::string, std::vector<uint8_t>>>& blocks) {
        std::vector<uint8_t> entries;
        for (const auto& [name, bytes] : blocks) {
            Text(entries, name);
            U16(entries, 200);
            U32(entries, static_cast<uint32_t>(bytes.size()));
        }
        Text(entries, "Cksum");
        U16(entries, 200);
        U32(entries, 8);
        std::vector<uint8_t> file;
        Text(file, "Map");
        U16(file, 200);
        U32(file, static_cast<uint32_t>(4 + 8 + entries.size()));
        U16(file, static_cast<uint16_t>(blocks.size() + 2));
        file.insert(file.end(), entries.begin(), entries.end());
        for (const auto& block : blocks)
            file.insert(file.end(), block.second.begin(), block.second.end());
        Text(file, "Cksum");
        U16(file, 0);
        const uint16_t crc = SorCrc16(file.data(), static_cast<uint32_t>(file.size() - 2));
        file[file.size() - 2] = static_cast<uint8_t>(crc);
        file[file.size() - 1] = static_cast<uint8_t>(crc >> 8);
        return file;
    }

private:
    static void U16(std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(static_cast<uint8_t>(x));
        v.push_back(static_cast<uint8_t>(x >> 8));
    }
    static void U32(std::vector<uint8_t>& v, uint32_t x) {
        U16(v, static_cast<uint16_t>(x));
        U16(v, static_cast<uint16_t>(x >> 16));
    }
    static void Chars(std::vector<uint8_t>& v, const std::string& s) {
        v.insert(v.end(), s.begin(), s.end());
    }
    static void Text(std::vector<uint8_t>& v, const std::string& s) {
        Chars(v, s);
        v.push_back(0);
    }
};

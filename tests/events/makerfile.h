#pragma once
// Another maker's SOR file for the event tests: the launch-cable layout of the
// test support with what such a file may give beyond it (its actual
// wavelength, each event's end-of-event marker), and the file read into a
// slot as the trace window reads one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
#include "support/launchcablesor.h"
#include "support/tempfolder.h"
#include "tracefile/sorcrc.h"
#include "tracefile/sorfile.h"

namespace makerfile {

inline uint32_t Get32(const std::vector<uint8_t>& f, size_t p) {
    return uint32_t(f[p]) | uint32_t(f[p + 1]) << 8 | uint32_t(f[p + 2]) << 16 |
           uint32_t(f[p + 3]) << 24;
}
inline void Put16(std::vector<uint8_t>& f, size_t p, uint16_t v) {
    f[p] = static_cast<uint8_t>(v);
    f[p + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& f, size_t p, uint32_t v) {
    Put16(f, p, static_cast<uint16_t>(v));
    Put16(f, p + 2, static_cast<uint16_t>(v >> 16));
}

// Where the Map puts the block of that name (0 when it lists none).
inline size_t BlockStart(const std::vector<uint8_t>& f, const std::string& wanted) {
    const int count = f[10] | f[11] << 8;
    size_t pos = 12, start = Get32(f, 6);
    for (int k = 1; k < count; ++k) {
        const std::string name(reinterpret_cast<const char*>(&f[pos]));
        if (name == wanted) return start;
        start += Get32(f, pos + name.size() + 3);
        pos += name.size() + 7;
    }
    return 0;
}

// The checksum of the bytes as they now are.
inline void Reseal(std::vector<uint8_t>& f) {
    Put16(f, f.size() - 2, SorCrc16(f.data(), static_cast<uint32_t>(f.size() - 2)));
}

// The FxdParams actual wavelength, in 0.1 nm.
inline std::vector<uint8_t> WithWavelength(std::vector<uint8_t> f, uint16_t tenthsNm) {
    Put16(f, BlockStart(f, "FxdParams") + 16, tenthsNm);
    Reseal(f);
    return f;
}

// Each event's end-of-event marker (the third of its five marker
// locations), 100 ps like the event times. The file's events have empty
// comments: 43 bytes each after the ID and the count.
inline std::vector<uint8_t> WithEndMarkers(std::vector<uint8_t> f,
                                           const std::vector<int32_t>& ends) {
    const size_t key = BlockStart(f, "KeyEvents");
    for (size_t k = 0; k < ends.size(); ++k)
        Put32(f, key + 12 + 43 * k + 30, static_cast<uint32_t>(ends[k]));
    Reseal(f);
    return f;
}

// Every event's attenuation coefficient, 0.001 dB/km, in a file whose events
// have empty comments.
inline std::vector<uint8_t> WithAttenuation(std::vector<uint8_t> f, uint16_t attenuation) {
    const size_t key = BlockStart(f, "KeyEvents");
    const int count = f[key + 10] | f[key + 11] << 8;
    for (int k = 0; k < count; ++k)
        Put16(f, key + 12 + 43 * static_cast<size_t>(k) + 6, attenuation);
    Reseal(f);
    return f;
}

// The levels as stored (65535 - 1000 x dB).
template <typename F>
std::vector<uint16_t> Stored(int points, F db) {
    std::vector<uint16_t> v(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        v[static_cast<size_t>(i)] = static_cast<uint16_t>(65535 - std::lround(db(i) * 1000.0));
    return v;
}

// Reads the file (written to the folder under name) into the slot as the
// trace window does, with the one reader the window keeps; true when it is
// shown without a message.
inline bool ReadInto(CSorFile& reader, int slot, const TempProgramFolder& folder,
                     const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = folder.Path(name);
    if (!TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end()))) return false;
    theApp.m_byCurSlot = static_cast<uint8_t>(slot);
    const SorRead read =
        reader.ReadSor(LoadSorFileBytes(path), path, theApp.CurrentSlot(), SorReadMode::View);
    return read.Ok() && read.messages.empty();
}

}  // namespace makerfile

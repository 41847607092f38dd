#pragma once
// Another maker's launch-cable file with GenParams and FxdParams fields
// patched in place (the checksum made right again): codes and dates that
// the program's lists and date boxes cannot show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "appstate/commandids.h"
#include "appstate/verdanex.h"
#include "support/guiscript.h"
#include "support/launchcablesor.h"
#include "support/tempfolder.h"
#include "tracefile/sorcrc.h"
#include "tracefile/sorfile.h"

struct PatchedSor {
    uint16_t fiberType = 652;
    std::string dataFlag = "BC";  // two characters
    uint32_t stamp = 1600000000;  // seconds from 1970-01-01 UTC

    std::vector<uint8_t> Bytes() const {
        std::vector<uint8_t> file = LaunchCableSor().Bytes();
        // Each name stands in the Map first, then at the start of its block.
        const size_t gen = BlockAt(file, "GenParams");
        const size_t type = gen + 10 + 2 + 6 + 2;  // name, language, "Cable", "3"
        Put16(file, type, fiberType);
        const size_t flag = type + 2 + 2 + 2 + 2 + 1;  // wavelength, "A", "B", ""
        file[flag] = static_cast<uint8_t>(dataFlag[0]);
        file[flag + 1] = static_cast<uint8_t>(dataFlag[1]);
        const size_t fxd = BlockAt(file, "FxdParams") + 10;
        Put16(file, fxd, static_cast<uint16_t>(stamp));
        Put16(file, fxd + 2, static_cast<uint16_t>(stamp >> 16));
        const auto n = static_cast<uint32_t>(file.size() - 2);
        Put16(file, n, SorCrc16(file.data(), n));
        return file;
    }

private:
    static size_t BlockAt(const std::vector<uint8_t>& file, const std::string& name) {
        const std::string key = name + '\0';
        auto first = std::search(file.begin(), file.end(), key.begin(), key.end());
        EXPECT_NE(first, file.end()) << name;
        if (first == file.end()) return 0;
        auto block = std::search(first + 1, file.end(), key.begin(), key.end());
        EXPECT_NE(block, file.end()) << name;
        return block == file.end() ? 0 : static_cast<size_t>(block - file.begin());
    }
    static void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
        v[at] = static_cast<uint8_t>(x);
        v[at + 1] = static_cast<uint8_t>(x >> 8);
    }
};

// The GenParams and the test stamp of a file as the program's reader reads
// them (into scratch slot 6; the current slot is kept).
struct SorHeader {
    SorGenParams gen;
    uint32_t stamp = 0;
};
inline SorHeader ReadHeader(const std::string& path) {
    const int current = theApp.m_byCurSlot;
    theApp.m_byCurSlot = 6;
    CSorFile reader;
    const SorRead read =
        reader.ReadSor(LoadSorFileBytes(path), path, theApp.m_TraceSlot[6], SorReadMode::View);
    EXPECT_TRUE(read.Ok()) << path;
    theApp.m_byCurSlot = static_cast<uint8_t>(current);
    return {reader.m_Blocks.GenParams, reader.m_Blocks.FxdParams.dwDateTime};
}

// Every GenParams field and the stamp of the saved file are those of the
// file read, but the operator when the user typed one.
inline void ExpectHeaderAsRead(const SorHeader& read, const SorHeader& saved,
                               const std::string& typedOperator = "") {
    const SorGenParams& a = read.gen;
    const SorGenParams& b = saved.gen;
    EXPECT_EQ(b.strLanguage, a.strLanguage);
    EXPECT_EQ(b.strCableId, a.strCableId);
    EXPECT_EQ(b.strFiberId, a.strFiberId);
    EXPECT_EQ(b.wFiberType, a.wFiberType);
    EXPECT_EQ(b.wNominalWavelength, a.wNominalWavelength);
    EXPECT_EQ(b.strOriginLocation, a.strOriginLocation);
    EXPECT_EQ(b.strTerminalLocation, a.strTerminalLocation);
    EXPECT_EQ(b.strCableCode, a.strCableCode);
    EXPECT_EQ(b.strDataFlag, a.strDataFlag);
    EXPECT_EQ(b.nUserOffset, a.nUserOffset);
    EXPECT_EQ(b.nUserOffsetDistance, a.nUserOffsetDistance);
    EXPECT_EQ(b.strOperator, typedOperator.empty() ? a.strOperator : typedOperator);
    EXPECT_EQ(b.strComment, a.strComment);
    EXPECT_EQ(saved.stamp, read.stamp);
}

// Opens the file through File > Open, runs the dialog the test asks for,
// saves through Save SOR and returns what the saved file holds.
inline SorHeader OpenEditSave(TempProgramFolder& folder, FileChooser& chooser,
                              const std::vector<uint8_t>& bytes, const std::string& name,
                              const std::function<void()>& runDialog) {
    const std::string path = folder.Path(name + ".sor");
    EXPECT_TRUE(TempProgramFolder::WriteFile(path, std::string(bytes.begin(), bytes.end())));
    chooser.Answer(path);
    EXPECT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_OPEN_SOR));
    runDialog();
    const std::string saved = folder.Path(name + "-saved.sor");
    chooser.Answer(saved);
    EXPECT_TRUE(theApp.m_pMainWnd->ChooseMenuItem(ID_SAVE_SOR));
    return ReadHeader(saved);
}

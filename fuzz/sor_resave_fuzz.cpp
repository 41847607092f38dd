// Opens arbitrary bytes as a SOR file in the trace window, saves the trace,
// opens the saved file and saves it again, as a user re-saving a file would.
// After each open the trace window's threshold pass runs, as the program runs
// it: it chooses the fibre end a save codes as the end. An input of even
// length runs it with the shipped event thresholds (the end chosen
// automatically), one of odd length with the fibre end chosen by value.
// Findings are only what a save changed, besides crashes and undefined
// behaviour: a saved file the program does not open again, a save whose Map
// lists a block name more often than the file read did (twice where the file
// had it once or not at all), and a second save that differs from the first
// (saving a saved file must change nothing).
//
// An input longer than its Map says (the Map's own size and its blocks' sizes
// added up) holds two files: the first is opened, and the second opened after
// it into the same slot by the same reader, as a user opens one file after
// another. The second must then open and save exactly as it does opened first
// in a fresh trace window; that is a finding too. The resave checks run on
// the whole input, as before.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "appstate/verdanex.h"
#include "core/limitparam.h"
#include "core/recorddata.h"
#include "events/eventthresholds.h"
#include "platform/core/paths.h"
#include "platform/window/msgbox.h"
#include "tracefile/sorbytes.h"
#include "tracefile/sorfile.h"

namespace {

// Each input starts from a trace window just opened, so that a finding
// replays alone.
CSorFile& Sor() {
    static CSorFile sor;
    return sor;
}
TraceSlot& FreshSlot() {
    static TraceSlot fresh;
    return fresh;
}

// The program folders of the two settings: each holds the program's INI
// file with its [LIMIT] section.
std::string g_programs[2];

// The shipped [LIMIT] section, the fibre end chosen automatically or by value
// (the models of the SK7710 family choose it by MODE).
std::string LimitSection(bool byValue) {
    return std::string("[LIMIT]\n") + (byValue ? "MODE=MANUAL\n" : "MODE=AUTO\n") +
           "SPLICELIMIT=VALUE\nSPLICELIMITVALUE=0.43\nSLOPELIMIT=VALUE\n"
           "SLOPELIMITVALUE=0.33\nREFLECLIMIT=ALL\nREFLECLIMITVALUE=-56\n" +
           (byValue ? "FIBERENDLIMIT=VALUE\n" : "FIBERENDLIMIT=AUTO\n") +
           "FIBERENDLIMITVALUE=3\nSCATTERCOEFF=-79.0\nCHECKDISTANCEEXCURS=Y\n"
           "EDITDISTANCEEXCURS=10000.0\nCHECKDISTANCEMIN=Y\nCHECKSPLICEEXCURS=Y\n"
           "CHECKREFLECEXCURS=Y\nCHECKSLOPEEXCURS=Y\n";
}

std::filesystem::path g_base;

void RemoveProgramFolders() {
    std::error_code ec;
    std::filesystem::remove_all(g_base, ec);
}

bool MakeProgramFolders() {
    std::error_code ec;
    g_base =
        std::filesystem::temp_directory_path(ec) / ("sor_resave_fuzz." + std::to_string(getpid()));
    const std::filesystem::path& base = g_base;
    std::atexit(RemoveProgramFolders);
    for (int k = 0; k < 2; ++k) {
        const std::filesystem::path dir = base / std::to_string(k);
        std::filesystem::create_directories(dir, ec);
        if (ec) return false;
        g_programs[k] = (dir / "Brenvale").string();
        std::ofstream ini(platform::IniPathFor(g_programs[k]));
        ini << LimitSection(k == 1);
        if (!ini) return false;
    }
    return true;
}

// The trace window's pass after an open (without its redraw), with the
// settings in its program folder.
void RunThresholdPass() {
    TraceSlot& slot = theApp.CurrentSlot();
    CRecordData settings;
    eventpass::RunTraceViewPass(slot, theApp.m_byCurSlot, g_TraceSamples[theApp.m_byCurSlot],
                                theApp.m_LimitParam, settings, eventpass::VariantFor(slot.strModel),
                                theApp.m_nLanguage);
}

// A trace window just opened: a fresh slot, no sample, a new reader.
void FreshWindow() {
    theApp.m_byCurSlot = 1;
    theApp.CurrentSlot() = FreshSlot();
    std::fill(std::begin(g_TraceSamples[1]), std::end(g_TraceSamples[1]), 0.0);
    Sor() = CSorFile();
}

// The length of the file the input begins with, as its Map gives it: 0 when
// the Map cannot be read or the input holds no more than that file.
size_t FirstFileLength(const std::vector<uint8_t>& input) {
    SorByteReader r(input.data(), input.size(), 0);
    if (r.RawText() != "Map") return 0;
    r.Skip(2);
    uint64_t total = r.U32();
    const uint16_t count = r.U16();
    for (int k = 1; k < count && r.Ok(); ++k) {
        r.RawText();
        r.Skip(2);
        total += r.U32();
    }
    if (!r.Ok() || total == 0 || total >= input.size()) return 0;
    return static_cast<size_t>(total);
}

bool Open(std::vector<uint8_t> bytes) {
    if (!Sor()
             .ReadSor({SorLoad::Loaded, std::move(bytes)}, "fuzz.sor", theApp.CurrentSlot(),
                      SorReadMode::View)
             .Ok())
        return false;
    RunThresholdPass();
    return true;
}

std::vector<uint8_t> Save() {
    Sor().BuildSorFile();
    return g_SorWriteBuffer;
}

// How often the Map of a file lists each name (as far as the Map can be
// read).
std::map<std::string, int> MapNames(const std::vector<uint8_t>& file) {
    SorByteReader r(file.data(), file.size(), 10);  // the block count
    const uint16_t count = r.U16();
    std::map<std::string, int> names;
    for (int k = 1; k < count; ++k) {
        const std::string_view name = r.RawText();
        r.Skip(6);
        if (!r.Ok()) break;
        ++names[std::string(name)];
    }
    return names;
}

// Whether the save lists a name twice that the file read did not: the save
// keeps a file's own repeated names as read, and adds none of its own.
bool SaveAddsAName(const std::vector<uint8_t>& read, const std::vector<uint8_t>& saved) {
    const std::map<std::string, int> before = MapNames(read);
    for (const auto& [name, times] : MapNames(saved)) {
        const auto it = before.find(name);
        if (times > 1 && times > (it == before.end() ? 0 : it->second)) return true;
    }
    return false;
}

void Dump(const char* name, const std::vector<uint8_t>& bytes) {
    if (std::FILE* f = std::fopen(name, "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// Says which check failed, and leaves the saves in the current folder, for
// the one who replays the input.
[[noreturn]] void Finding(const char* what, const std::vector<uint8_t>& first,
                          const std::vector<uint8_t>& second = {}) {
    std::fprintf(stderr, "sor_resave_fuzz: %s (saves in resave-first.sor, resave-second.sor)\n",
                 what);
    Dump("resave-first.sor", first);
    Dump("resave-second.sor", second);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::SetMessageBoxHandler([](const platform::MessageBoxCall&) { return platform::IDOK; });
    if (!MakeProgramFolders()) {
        std::fprintf(stderr, "sor_resave_fuzz: no temporary folder for the settings\n");
        std::abort();
    }
    InitTraceSlotsForView();
    theApp.m_byCurSlot = 1;
    FreshSlot() = theApp.CurrentSlot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshWindow();
    platform::SetProgramPathForTests(g_programs[size % 2]);
    const std::vector<uint8_t> input(data, data + size);
    const size_t split = FirstFileLength(input);
    if (split != 0) {
        const std::vector<uint8_t> earlier(input.begin(), input.begin() + split);
        const std::vector<uint8_t> later(input.begin() + split, input.end());
        const bool alone = Open(later);
        const std::vector<uint8_t> aloneSave = alone ? Save() : std::vector<uint8_t>();
        FreshWindow();
        // A file that does not open leaves the window as it was: the second
        // is then opened first after all.
        if (Open(earlier)) {
            const bool after = Open(later);
            if (after != alone)
                Finding(alone ? "the second file does not open after the first"
                              : "the second file opens only after the first",
                        aloneSave);
            if (after) {
                const std::vector<uint8_t> afterSave = Save();
                if (afterSave != aloneSave)
                    Finding("the second file saves otherwise after the first", aloneSave,
                            afterSave);
            }
        }
        FreshWindow();
    }
    if (!Open(input)) return 0;
    const std::vector<uint8_t> first = Save();
    if (SaveAddsAName(input, first))
        Finding("the save's Map lists a name twice that the file did not", first);
    if (!Open(first)) Finding("the saved file does not open again", first);
    const std::vector<uint8_t> second = Save();
    if (second != first) Finding("the second save differs from the first", first, second);
    return 0;
}

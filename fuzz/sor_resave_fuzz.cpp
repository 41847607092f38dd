// Opens arbitrary bytes as a SOR file in the trace window, saves the trace,
// opens the saved file and saves it again, as a user re-saving a file would.
// Findings, besides crashes and undefined behaviour: a saved file the program
// does not open again, a save whose Map lists a block name twice, and a
// second save that differs from the first (saving a saved file must change
// nothing).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "appstate/verdanex.h"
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

bool Open(std::vector<uint8_t> bytes) {
    return Sor()
        .ReadSor({SorLoad::Loaded, std::move(bytes)}, "fuzz.sor", theApp.CurrentSlot(),
                 SorReadMode::View)
        .Ok();
}

std::vector<uint8_t> Save() {
    Sor().BuildSorFile();
    return g_SorWriteBuffer;
}

// Whether the Map of a file the writer built lists some name twice.
bool NameListedTwice(const std::vector<uint8_t>& file) {
    SorByteReader r(file.data(), file.size(), 10);  // the block count
    const uint16_t count = r.U16();
    std::set<std::string> names;
    for (int k = 1; k < count && r.Ok(); ++k) {
        if (!names.insert(std::string(r.RawText())).second) return true;
        r.Skip(6);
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
    InitTraceSlotsForView();
    theApp.m_byCurSlot = 1;
    FreshSlot() = theApp.CurrentSlot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    theApp.m_byCurSlot = 1;
    theApp.CurrentSlot() = FreshSlot();
    Sor() = CSorFile();
    if (!Open(std::vector<uint8_t>(data, data + size))) return 0;
    const std::vector<uint8_t> first = Save();
    if (NameListedTwice(first)) Finding("the save's Map lists a name twice", first);
    if (!Open(first)) Finding("the saved file does not open again", first);
    const std::vector<uint8_t> second = Save();
    if (second != first) Finding("the second save differs from the first", first, second);
    return 0;
}

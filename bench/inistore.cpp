// Saving and reopening a calibration table through the INI parameter store:
// N sections of 6 keys (zero-drift rows), written one key per profile call as
// the store does, and read back key by key.
//
// The writes stay linear because the table save holds a ProfileBatch on the
// file: the profile layer keeps the parsed file with hash indexes of its
// sections and keys, so each key write is a hash look-up and an in-memory
// edit, and the file is written to disk once when the batch ends. The reads
// parse the file once and then look every key up in the same indexes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/recorddata.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"

namespace {

class TempDir {
public:
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "brenvale-bench-XXXXXX").string();
        char* made = mkdtemp(tmpl.data());
        dir_ = std::string(made ? made : tmpl.c_str()) + "/";
        platform::SetProgramPathForTests(dir_ + "Brenvale");
    }
    ~TempDir() {
        platform::SetProgramPathForTests("");
        platform::FlushProfileCache();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string Path(const std::string& name) const { return dir_ + name; }

private:
    std::string dir_;
};

ZeroRespondRecord Row(int i) {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", i % 1000);
    return ZeroRespondRecord{num, "0a00", "ff00", std::to_string(1000 + i), "1300", "1100"};
}

void SaveTable(CRecordData& store, const std::string& file, int rows) {
    platform::ProfileBatch batch(file);
    for (int i = 0; i < rows; ++i) store.WriteZeroRespond(Row(i), i, file);
    if (!batch.Commit()) std::abort();
}

void BM_WriteTable(benchmark::State& state) {
    TempDir dir;
    CRecordData store;
    const std::string file = dir.Path("zero.ini");
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(file.c_str());
        platform::FlushProfileCache();
        state.ResumeTiming();
        SaveTable(store, file, rows);
    }
    state.SetComplexityN(rows);
    state.counters["keys"] = rows * ZeroRespondRecord::FIELD_COUNT;
}
BENCHMARK(BM_WriteTable)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_ReadTable(benchmark::State& state) {
    TempDir dir;
    CRecordData store;
    const std::string file = dir.Path("zero.ini");
    const int rows = static_cast<int>(state.range(0));
    SaveTable(store, file, rows);
    ZeroRespondRecord rec;
    for (auto _ : state) {
        // Reopening the table parses the file anew.
        platform::FlushProfileCache();
        platform::ProfileBatch table(file);
        for (int i = 0; i < rows; ++i) {
            store.ReadZeroRespond(&rec, i, file, 256);
            benchmark::DoNotOptimize(rec);
        }
    }
    if (rec.NoiseLine != std::to_string(1000 + rows - 1)) state.SkipWithError("read back wrong");
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ReadTable)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The same read without a table-wide batch: each record checks the file on
// disk once.
void BM_ReadTableRowByRow(benchmark::State& state) {
    TempDir dir;
    CRecordData store;
    const std::string file = dir.Path("zero.ini");
    const int rows = static_cast<int>(state.range(0));
    SaveTable(store, file, rows);
    ZeroRespondRecord rec;
    for (auto _ : state) {
        platform::FlushProfileCache();
        for (int i = 0; i < rows; ++i) {
            store.ReadZeroRespond(&rec, i, file, 256);
            benchmark::DoNotOptimize(rec);
        }
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_ReadTableRowByRow)->Arg(1000)->Unit(benchmark::kMillisecond);

// For comparison: the same save without a table-wide batch writes the whole
// file after every row, which grows with the square of the table.
void BM_WriteTableWithoutBatch(benchmark::State& state) {
    TempDir dir;
    CRecordData store;
    const std::string file = dir.Path("zero.ini");
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::remove(file.c_str());
        platform::FlushProfileCache();
        state.ResumeTiming();
        for (int i = 0; i < rows; ++i) store.WriteZeroRespond(Row(i), i, file);
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_WriteTableWithoutBatch)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

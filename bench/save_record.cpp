// Writing and reading the whole save record: JSON, cipher, Base64 and the atomic file
// replace, with a well-played record (a full board history, a long online-time log and
// a full zombie book). BM_SaveOnGameThread is what a save costs the frame that asks for
// it (goal: under 0.1 ms); BM_WriteSaveFile is the writer thread's share (cipher, write,
// two syncs and the renames), which the game thread once paid itself.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "foundation/GetConst.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveDataJson.h"
#include "foundation/SaveManagerCom.h"

namespace {

SaveDataCom FullRecord() {
    SaveDataCom r = SaveDataCom::GetDefaultSaveData();
    r.CoinsNum = 1.2345678901234567e30;
    r.HaveComputeEnterGame = true;
    r.BeiList = std::vector<double>(50);
    for (int i = 0; i < 50; ++i) (*r.BeiList)[i] = 1.0 + i * 0.137;
    r.SpaceUseList = std::vector<int32_t>{49, 48, 47, 46, 45, 44, 43, 42, 41, 40, 39, 38};
    r.AchievementNumList = std::vector<int32_t>(50, 17);  // the board history: units made per kind
    r.AchievementGetList = std::vector<int32_t>(50, 1);
    for (int i = 0; i < 100; ++i)
        r.OnlineTimeLog.time_log_list->push_back({1714969000 + i * 700, 1714969600 + i * 700});
    r.BookZombieKillCount = TextIntMap{};
    for (int i = 0; i < 60; ++i) (*r.BookZombieKillCount)["Zombie_" + std::to_string(i)] = i * 13;
    r.LastOpenGameTime = eng::DateTime::Now();
    r.DeepLinkUri = "fenrally://open?campaign=spring&src=mail";
    return r;
}

struct Folder {
    Folder() {
        dir = std::filesystem::temp_directory_path() / "fen_bench_save";
        std::filesystem::create_directories(dir / "ComData");
        eng::Application::SetPersistentDataPath(dir.string());
        GetConst::Reset();
        eng::Log::SetQuiet(true);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

void BM_WriteSaveFile(benchmark::State& state) {
    Folder folder;
    const SaveDataCom record = FullRecord();
    for (auto _ : state) IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), record);
    state.counters["bytes"] = static_cast<double>(save_json::Write(record).size());
}
BENCHMARK(BM_WriteSaveFile)->Unit(benchmark::kMicrosecond);

void BM_SaveOnGameThread(benchmark::State& state) {
    Folder folder;
    SaveDataCom::SetInstance(FullRecord());
    SaveDataCom::Instance().CoinsNum = 1;
    for (auto _ : state) {
        // Saves come seconds apart in play: each one finds the writer idle.
        SaveManagerCom::WaitForWrites();
        SaveDataCom::Instance().CoinsNum += 1;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SaveManagerCom::Save());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    SaveManagerCom::WaitForWrites();
    SaveDataCom::ResetInstanceForTests();
}
// A fixed count: each iteration also waits for a real write with its syncs.
BENCHMARK(BM_SaveOnGameThread)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ReadSaveFile(benchmark::State& state) {
    Folder folder;
    IOHelper::SetData(GetConst::SAVEDATA_FILENAME(), FullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(IOHelper::GetData(GetConst::SAVEDATA_FILENAME()));
}
BENCHMARK(BM_ReadSaveFile)->Unit(benchmark::kMicrosecond);

void BM_RecordToJson(benchmark::State& state) {
    const SaveDataCom record = FullRecord();
    for (auto _ : state) benchmark::DoNotOptimize(save_json::Write(record));
}
BENCHMARK(BM_RecordToJson)->Unit(benchmark::kMicrosecond);

void BM_RecordFromJson(benchmark::State& state) {
    const std::string text = save_json::Write(FullRecord());
    for (auto _ : state) benchmark::DoNotOptimize(save_json::Read(text));
}
BENCHMARK(BM_RecordFromJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

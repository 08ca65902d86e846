// The real game killed at random instants while it saves and while it recovers a
// damaged save file. After every kill the next start must have the newest record that
// was on disk before the kill, or a newer one: never an older one, never a fresh game.
// FEN_SAVE_KILL_ROUNDS sets the number of rounds (each kills once while saving, and
// about every other one once more while recovering); FEN_SAVE_KILL_SEED repeats a run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "GameProcess.h"
#include "engine/core/Log.h"
#include "foundation/IOHelper.h"
#include "foundation/SaveDataCom.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::optional<SaveDataCom> Decode(const fs::path& path) {
    try {
        if (fs::exists(path)) return IOHelper::GetData(path.string());
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

int EnvNumber(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

class SaveKills : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetQuiet(true);
        dir_ = fs::temp_directory_path() / ("fen-save-kills-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        file_ = dir_ / "ComData" / "ComSave";
        backup_ = dir_ / "ComData" / "ComSave.bak";
    }
    void TearDown() override {
        eng::Log::SetQuiet(false);
        fs::remove_all(dir_);
    }
    std::unique_ptr<GameProcess> Start() {
        return std::make_unique<GameProcess>(
            std::vector<std::string>{"--language", "en"},
            std::vector<std::pair<std::string, std::string>>{{"FEN_DATA_DIR", dir_.string()}}, 60'000);
    }
    // The record a start reads: the file, or the backup of a finished player when the
    // file is missing or damaged (a backup in the tutorial is not restored).
    std::optional<SaveDataCom> WhatAStartReads() const {
        if (auto r = Decode(file_)) return r;
        auto b = Decode(backup_);
        if (b && b->HaveComputeEnterGame) return b;
        return std::nullopt;
    }

    fs::path dir_, file_, backup_;
};

TEST_F(SaveKills, EveryStartAfterAKillHasTheLastRecordOnDiskOrANewerOne) {
    const int rounds = EnvNumber("FEN_SAVE_KILL_ROUNDS", 140);
    const unsigned seed = static_cast<unsigned>(EnvNumber("FEN_SAVE_KILL_SEED", std::random_device{}()));
    SCOPED_TRACE("FEN_SAVE_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    // A player past the tutorial, saved and quit normally.
    {
        auto game = Start();
        ASSERT_TRUE(game->Ask("frames 1").value("ok", false));
        ASSERT_TRUE(
            game->Ask(R"(set-save {"HaveComputeEnterGame":true,"CoinsNum":1000})").value("ok", false));
        ASSERT_TRUE(game->Ask("focus false").value("ok", false));
        ASSERT_EQ(game->Quit(), 0);
    }
    double confirmed = 1000;  // the newest record seen on disk
    bool damaged = false;
    int kills = 0;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        if (damaged) {
            // Killed within the first moments of a start that recovers the record.
            auto game = Start();
            std::this_thread::sleep_for(std::chrono::milliseconds(uniform(0, 120)));
            game->Kill();
            ++kills;
            damaged = false;
        }
        auto game = Start();
        ASSERT_TRUE(game->Ask("frames 1").value("ok", false));
        nlohmann::json record = game->Ask("save")["save"];
        ASSERT_TRUE(record.is_object());
        ASSERT_EQ(record["HaveComputeEnterGame"], true) << "a fresh game after kill " << kills;
        const double coins = record["CoinsNum"].get<double>();
        ASSERT_GE(coins, confirmed) << "an older record after kill " << kills;

        // A burst of saves (each focus loss writes the record), killed at a random instant.
        for (int k = 1; k <= 20; ++k) {
            game->Send("set-save {\"CoinsNum\":" + std::to_string(coins + k) + "}");
            game->Send(k % 2 ? "focus false" : "focus true");
        }
        double seen = coins;
        const auto until = Clock::now() + std::chrono::microseconds(uniform(0, 60'000));
        while (Clock::now() < until)
            if (auto r = Decode(file_)) seen = std::max(seen, r->CoinsNum);
        game->Kill();
        ++kills;
        confirmed = std::max(confirmed, seen);
        std::optional<SaveDataCom> disk = WhatAStartReads();
        ASSERT_TRUE(disk) << "nothing a start can read after kill " << kills;
        ASSERT_GE(disk->CoinsNum, confirmed);

        // Now and then the file is damaged, as a bad sector or a bad copy leaves it; the
        // backup of the last good write is then the newest record there is.
        std::optional<SaveDataCom> backup = Decode(backup_);
        if (uniform(0, 1) && backup && backup->HaveComputeEnterGame) {
            switch (uniform(0, 2)) {
                case 0:
                    fs::remove(file_);
                    break;
                case 1:
                    std::ofstream(file_, std::ios::binary | std::ios::trunc).flush();  // empty
                    break;
                default:
                    std::ofstream(file_, std::ios::binary | std::ios::trunc) << "not a save record";
            }
            confirmed = backup->CoinsNum;
            damaged = true;
        }
    }
    auto game = Start();
    ASSERT_TRUE(game->Ask("frames 1").value("ok", false));
    nlohmann::json record = game->Ask("save")["save"];
    ASSERT_EQ(record["HaveComputeEnterGame"], true);
    EXPECT_GE(record["CoinsNum"].get<double>(), confirmed);
    EXPECT_GE(kills, rounds);
}

}  // namespace

/*
 * Surrounds each test with a reset of process-wide state: the data path, constants, record
 * instance, clock and settings. SetUp empties the folder and points the data path at it before the
 * test runs. TearDown must wait for pending saves before it deletes that folder. The text helpers
 * use binary mode, so bytes and line ends stay exact on every platform.
 */
#pragma once
// A private data folder per test, a fixed local zone (+08:00) and a fresh record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Settings.h"
#include "foundation/FoundationModule.h"
#include "foundation/GetConst.h"
#include "foundation/SaveDataCom.h"
#include "foundation/SaveManagerCom.h"

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFoundation();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name separate the tests, and the process id separates runs going on at
        // the same time.
        dir_ =
            std::filesystem::temp_directory_path() / ("fen_save_" + std::string(info->test_suite_name()) +
                                                      "_" + info->name() + "_" + std::to_string(::getpid()));
        // Process ids get reused, so files left by a run that ended early could otherwise turn up
        // here.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        eng::Application::SetPersistentDataPath(dir_.string());
        GetConst::Reset();
        SaveDataCom::ResetInstanceForTests();
        eng::WallClock::Reset();
        eng::WallClock::SetUtcOffsetMinutes(8 * 60);
    }
    void TearDown() override {
        // A write still on the writer thread must land before its folder goes.
        SaveManagerCom::WaitForWrites();
        SaveDataCom::ResetInstanceForTests();
        eng::WallClock::Reset();
        eng::Settings::Clear();
        GetConst::Reset();
        std::filesystem::remove_all(dir_);
    }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static void WriteText(const std::string& path, const std::string& text) {
        // The save path may lie in a folder that does not exist yet, and opening a stream does not
        // create one.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Fixture(const std::string& name) {
        return ReadText(std::string(FEN_SOURCE_DIR) + "/tests/foundation/fixtures/" + name);
    }
    std::filesystem::path dir_;
};

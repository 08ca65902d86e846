#pragma once
// A temporary folder of the running test's own: ctest runs tests side by side, so a
// folder named only after the fixture would be shared (and wiped) by neighbours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

inline std::string TestTempDir(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix;
    if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    name += "_" + std::to_string(::getpid());
    return (std::filesystem::temp_directory_path() / name).string();
}

#pragma once
// The merge screen's panels driven on the real binary, headless: a game started on a
// record of the test's own, and the reads and taps the panel tests share.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ads_store_process.h"

namespace fen::e2e {

struct PanelsDriveTest : ::testing::Test {
    explicit PanelsDriveTest(const std::string& folder) : dir(TestFolder(folder)) {}

    // Starts the game on a record with these members; the game is started twice, so the
    // board and the HUD are built for the record (its spaces follow the player level).
    void Open(const std::string& save) {
        Start();
        ASSERT_TRUE(Ok("set-save " + save));
        ASSERT_TRUE(Ok("quit"));
        ASSERT_EQ(game->Wait(), 0);
        Start();
    }
    void Start() {
        game.emplace(dir, settings);
        ASSERT_TRUE(Ok("until-scene demo 60"));
        ASSERT_TRUE(Ok("frames 10"));
    }
    // The settings the game starts with.
    nlohmann::json settings = nlohmann::json::object();
    bool Ok(const std::string& line) {
        last = game->Ask(line);
        return last.value("ok", false);
    }
    nlohmann::json Get(const std::string& path) {
        game->Ask("frames 1");
        return game->Ask("get \"" + path + "\"");
    }
    bool Active(const std::string& path) { return Get(path).value("active", false); }
    std::string Text(const std::string& path) { return Get(path).value("text", ""); }
    nlohmann::json Save() { return game->Ask("save")["save"]; }
    // Whether the panel is open: grown to full size.
    bool Shown(const std::string& panel) {
        auto g = Get("Canvas/PopUpWindows/" + panel + "(Clone)");
        return g.value("ok", false) && g["scale"][0].get<double>() > 0.99;
    }
    void TearDown() override {
        if (game) game->Ask("quit");
        game.reset();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::optional<DrivenGame> game;
    nlohmann::json last;
};

}  // namespace fen::e2e

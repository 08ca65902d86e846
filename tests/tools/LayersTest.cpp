/*
 * Checks the include rules on made-up includes, without reading a source tree, so the paths need
 * not exist. A table of single includes covers the rules between folders, one test feeds a whole
 * set to `Check` to find a cycle, and the last passes text through `ParseIncludes` and hands the
 * result to `Check`. The expected messages are compared word for word, so a change of wording in
 * the checker has to be made here too.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "tools/layers/Layers.h"

namespace fen::layers {
namespace {

// One row of the table: an including file, the name it includes and whether the rules let it
// through.
struct Edge {
    const char* file;
    const char* target;
    bool allowed;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of `Edge`.
void PrintTo(const Edge& e, std::ostream* os) { *os << e.file << " -> " << e.target; }

class LayerRule : public testing::TestWithParam<Edge> {};

TEST_P(LayerRule, AllowsOnlyDownwardIncludes) {
    const Edge& e = GetParam();
    // The line number 3 is arbitrary. With one include there can be no cycle, so the result comes
    // from the folder rules alone and holds one violation at most.
    auto found = Check({{e.file, 3, e.target}});
    // The message reads `found[0]` only when there is one, since a row that was wrongly allowed
    // leaves the list empty.
    EXPECT_EQ(found.empty(), e.allowed)
        << e.file << " -> " << e.target << (found.empty() ? "" : ": " + found[0].text());
}

// Each row pins one verdict. For example, `tests/engine/IoTest.cpp` may include `tests/TestDir.h`,
// whose area is plain `tests`, but not `tests/merge/MergeFixture.h`, whose area is `tests/merge`.
// `SaveTestSupport.h` has no folder in its name, so `Check` skips it before any rule is asked.
INSTANTIATE_TEST_SUITE_P(
    Tree, LayerRule,
    testing::Values(
        // The game: foundation, then services, then the four that call each other.
        Edge{"foundation/SaveManagerCom.cpp", "merge/ComposeGameController.h", false},
        Edge{"foundation/SaveDataCom.h", "services/OnlineTimeLogdata.h", false},
        Edge{"services/IAPManager.cpp", "merge/ComposeGameController.h", false},
        Edge{"services/IAPManager.cpp", "foundation/SaveDataCom.h", true},
        Edge{"services/Ads.cpp", "platform/FirstAdNetwork.h", true},
        Edge{"merge/Box.cpp", "services/LogServerManager.h", true},
        Edge{"merge/Box.cpp", "panels/TipsPanel.h", true}, Edge{"battle/Level.cpp", "enemies/Zombie.h", true},
        Edge{"enemies/Zombie.cpp", "battle/Level.h", true},
        // Engine and stand-ins never see the game.
        Edge{"engine/ui/Text.cpp", "foundation/LanguageManager.h", false},
        Edge{"platform/Store.cpp", "services/IAPManager.h", false},
        Edge{"engine/ui/Text.cpp", "platform/Store.h", false},
        Edge{"platform/Store.cpp", "engine/ui/Text.h", true},
        // Inside the engine: core at the bottom, backends and the root on top.
        Edge{"engine/core/App.cpp", "engine/io/Files.h", false},
        Edge{"engine/physics/Physics.cpp", "engine/core/Mesh.h", true},
        Edge{"engine/ui/Canvas.cpp", "engine/backends/sdl/Gl.h", false},
        Edge{"engine/backends/sdl/Gl.cpp", "engine/core/Mesh.h", true},
        Edge{"engine/Modules.cpp", "engine/tween/TweenModule.h", true},
        // Content: above the game, included only by app, end-to-end tests and benches.
        Edge{"content/scenes/Start.cpp", "merge/BoxScript.h", true},
        Edge{"content/scenes/Start.cpp", "app/lib/App.h", false},
        Edge{"merge/Box.cpp", "content/art/Art.h", false}, Edge{"app/lib/App.cpp", "content/Content.h", true},
        Edge{"bench/desktop_fps.cpp", "content/art/Art.h", true},
        Edge{"tests/e2e/DriverTest.cpp", "content/Content.h", true},
        Edge{"tests/merge/BoxTest.cpp", "content/Content.h", false},
        // Tests follow their folder's rule; names relative to the test folder cross nothing.
        Edge{"tests/foundation/SaveTest.cpp", "merge/ComposeGameController.h", false},
        Edge{"tests/merge/BoxTest.cpp", "services/LogServerManager.h", true},
        Edge{"tests/engine/PhysicsTest.cpp", "engine/backends/sdl/Gl.h", true},
        Edge{"tests/foundation/SaveTest.cpp", "SaveTestSupport.h", true},
        Edge{"tests/engine/IoTest.cpp", "tests/TestDir.h", true},
        Edge{"tests/engine/IoTest.cpp", "tests/merge/MergeFixture.h", false},
        Edge{"foundation/SaveDataCom.cpp", "tests/TestDir.h", false},
        Edge{"tools/sheets/import_sheets.cpp", "foundation/SheetImport.h", true},
        Edge{"tools/sheets/import_sheets.cpp", "content/Content.h", false}),
    [](const testing::TestParamInfo<Edge>& info) {
        // GoogleTest wants unique names made of letters, digits and underscores. `merge/Box.cpp`
        // with `panels/TipsPanel.h` becomes `merge_Box_cpp_to_panels_TipsPanel_h`; two rows that
        // differ only in punctuation would clash.
        std::string name = std::string(info.param.file) + "_to_" + info.param.target;
        // The cast is needed because `std::isalnum` is undefined for a negative `char`.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

TEST(LayerCycle, NamesEveryIncludeOfAnEngineCycle) {
    // physics and scene3d reach each other through ui; anim only looks down.
    std::vector<Include> includes = {
        {"engine/physics/Physics.cpp", 4, "engine/scene3d/Mesh.h"},
        {"engine/scene3d/Camera.h", 9, "engine/ui/Canvas.h"},
        {"engine/ui/Canvas.cpp", 2, "engine/physics/Physics.h"},
        {"engine/scene3d/Camera.cpp", 5, "engine/anim/Animator.h"},
        {"engine/anim/Animator.cpp", 1, "engine/core/Log.h"},
    };
    // Three of the five includes are reported: physics to scene3d, scene3d to ui, ui to physics.
    // The one to anim starts inside the cycle but anim never leads back, so it stays out. The
    // results come sorted by file and then line, which the indexes below rely on.
    auto found = Check(includes);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].text(),
              "engine/physics/Physics.cpp:4: includes \"engine/scene3d/Mesh.h\": the engine folders "
              "engine/physics, engine/scene3d, engine/ui include each other");
    EXPECT_EQ(found[1].include.file, "engine/scene3d/Camera.h");
    EXPECT_EQ(found[2].include.file, "engine/ui/Canvas.cpp");

    includes.erase(includes.begin());  // the one upward edge gone, the graph has no cycle
    EXPECT_TRUE(Check(includes).empty());
}

TEST(LayerParse, ReadsQuotedIncludesWithTheirLines) {
    const std::string text =
        "#pragma once\n"
        "#include <vector>\n"
        "  #  include \"merge/BoxScript.h\"  // the box\n"
        "// #include \"commented/out.h\"\n"
        "#include \"engine/core/Log.h\"\n";
    auto found = ParseIncludes("foundation/X.h", text);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 3);
    EXPECT_EQ(found[0].target, "merge/BoxScript.h");
    EXPECT_EQ(found[1].line, 5);
    // Only the first include breaks a rule: merge ranks above foundation, while `engine/core`
    // ranks below it.
    auto broken = Check(found);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0].text(),
              "foundation/X.h:3: includes \"merge/BoxScript.h\": foundation is below merge");
}

}  // namespace
}  // namespace fen::layers

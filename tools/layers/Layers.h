#pragma once
// The include rules of the source tree: which folder may include which. The build runs
// them over every source file (check_layers.cpp) and fails naming file and line, so an
// upward include never lands. The rules:
//   engine < platform < foundation < services < {merge, battle, enemies, panels}
// and content above the game, app above content. The four upper game folders call each
// other. Inside the engine, core is the bottom and the other folders form no cycle; the
// engine root (Modules.cpp) and the backends may include every engine folder. Content is
// included only by app, end-to-end tests and benches. Tests of a folder follow that
// folder's rule (and may use the shared test helpers); end-to-end tests, benches and
// tools see everything below app (tools nothing above the game).
#include <string>
#include <vector>

namespace fen::layers {

// One quoted include of a source file.
struct Include {
    std::string file;    // the including file, relative to the source root ("merge/Box.cpp")
    int line = 0;        // 1-based
    std::string target;  // the include text as written ("engine/core/Log.h")
};

// A broken rule, worded for the build log: "file:line: why".
struct Violation {
    Include include;
    std::string reason;
    std::string text() const;
};

// The quoted includes of one file's text, in order. Angle includes are system headers.
std::vector<Include> ParseIncludes(const std::string& file, const std::string& text);

// Every broken rule among `includes`: single includes that go where they may not, and
// each cycle among the engine's folders (reported on the include that closes it).
std::vector<Violation> Check(const std::vector<Include>& includes);

// Reads every C++ file under the source root's folders and checks them.
std::vector<Violation> CheckTree(const std::string& root);

}  // namespace fen::layers

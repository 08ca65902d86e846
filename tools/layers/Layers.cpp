/*
 * Finds includes that go against the layering of the source tree. `CheckTree` reads the sources
 * under the known top folders, `ParseIncludes` turns each text into includes with line numbers,
 * and `Check` judges them all together. Each include is reduced to a pair of areas and put to
 * `Refusal`; engine includes that pass become edges of a graph, which `EngineCycles` then searches
 * for folders that reach each other. The cycle search needs the full set of includes, so checking
 * file by file would miss cycles.
 */
#include "tools/layers/Layers.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

namespace fen::layers {
namespace {

const std::set<std::string> kUpperGame = {"merge", "battle", "enemies", "panels"};
// Serves twice: as the folders `CheckTree` walks and as the first names by which `Check` knows a
// project include. A top folder absent from this set is neither scanned nor checked.
const std::set<std::string> kRoots = {"app",        "bench", "content", "engine",  "platform",
                                      "foundation", "merge", "battle",  "enemies", "panels",
                                      "services",   "tests", "tools"};

std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    std::stringstream in(path);
    for (std::string p; std::getline(in, p, '/');)
        if (!p.empty()) parts.push_back(p);
    return parts;
}

// The folder a path belongs to for the rules: "engine/<folder>" inside the engine
// ("engine" for its root files), "tests/<folder>" for tests, else the top folder.
std::string Area(const std::string& path) {
    std::vector<std::string> p = Split(path);
    if (p.empty()) return "";
    // More than two parts means there is a folder between the top and the file name.
    // `engine/backends/sdl/Gl.h` gives `engine/backends`, while `engine/Modules.cpp` has two parts
    // and gives `engine`.
    if ((p[0] == "engine" || p[0] == "tests") && p.size() > 2) return p[0] + "/" + p[1];
    return p[0];
}

// The slash in the prefix keeps a folder whose name merely begins with "engine" from matching.
bool IsEngine(const std::string& area) { return area == "engine" || area.rfind("engine/", 0) == 0; }

// Libraries from the bottom up; the four upper game folders share a rank.
int Rank(const std::string& area) {
    if (IsEngine(area)) return 0;
    if (area == "platform") return 1;
    if (area == "foundation") return 2;
    if (area == "services") return 3;
    if (kUpperGame.count(area)) return 4;
    if (area == "content") return 5;
    if (area == "app") return 6;
    // No rank: tests, tools and bench are not libraries, and `Refusal` has to test for this before
    // it compares.
    return -1;
}

// Why `from` may not include `to`, or nothing when it may. Engine cycles are found apart.
std::optional<std::string> Refusal(const std::string& from, const std::string& to) {
    if (from == to) return std::nullopt;
    const bool fromTests = from.rfind("tests", 0) == 0;
    if (to.rfind("tests", 0) == 0 && !fromTests) return "only tests include test helpers";
    if (to == "tests" && fromTests) return std::nullopt;  // the helpers every test folder shares
    if (from == "tools" || from == "tests/tools") {
        if (to == "tools" || (Rank(to) >= 0 && Rank(to) <= 4)) return std::nullopt;
        return "tools build on the game and what is below it, never on " + to;
    }
    // Stands before the exemption on the next line, so even benches and end-to-end tests may not
    // include tools.
    if (to == "bench" || to == "tools") return to + " is not included by the build's libraries";
    if (from == "bench" || from == "tests/e2e") return std::nullopt;
    // Tests of a folder follow the folder's rule; the engine's tests see all of it.
    std::string self = from.rfind("tests/", 0) == 0 ? from.substr(6) : from;
    if (self == to) return std::nullopt;
    if (from == "tests/engine") self = "engine";
    if (IsEngine(self)) {
        if (!IsEngine(to)) return "the engine never includes " + to;
        if (self == "engine/core") return "engine/core is the bottom of the engine";
        if (to == "engine" || to == "engine/backends")
            if (self != "engine" && self != "engine/backends")
                return "only the engine root and the backends include " + to;
        return std::nullopt;
    }
    // From here a higher rank may include a lower one. Foundation (2) to services (3) is refused,
    // services to foundation passes, and merge to battle passes as both have 4.
    int rf = Rank(self), rt = Rank(to);
    if (rf < 0 || rt < 0) return std::nullopt;  // not a library folder: no rule
    if (to == "content" && self != "app")
        return "content is included only by app, end-to-end tests and benches";
    if (self == "content")
        return to == "app" ? std::optional<std::string>("content never includes app") : std::nullopt;
    if (rt < rf) return std::nullopt;
    if (rt == rf && rf == 4) return std::nullopt;  // the upper game folders call each other
    return self + " is below " + to;
}

// The engine folders (not the root and not the backends) that reach each other.
std::vector<std::set<std::string>> EngineCycles(const std::map<std::string, std::set<std::string>>& edges) {
    // Collects the targets too, since a folder may be included without including anything itself.
    std::set<std::string> nodes;
    for (const auto& [a, bs] : edges) {
        nodes.insert(a);
        nodes.insert(bs.begin(), bs.end());
    }
    // Walks the graph from one folder. The start is not put in `seen` beforehand, so it shows up
    // there only if some path leads back to it; that is how a folder on a cycle is told below. The
    // insert test queues each folder once, which ends the walk on cyclic graphs.
    auto reach = [&](const std::string& from) {
        std::set<std::string> seen;
        std::vector<std::string> todo = {from};
        while (!todo.empty()) {
            std::string n = todo.back();
            todo.pop_back();
            auto it = edges.find(n);
            if (it == edges.end()) continue;
            for (const auto& m : it->second)
                if (seen.insert(m).second) todo.push_back(m);
        }
        return seen;
    };
    std::map<std::string, std::set<std::string>> reaches;
    for (const auto& n : nodes) reaches[n] = reach(n);
    std::vector<std::set<std::string>> cycles;
    std::set<std::string> placed;
    for (const auto& n : nodes) {
        if (placed.count(n) || !reaches[n].count(n)) continue;
        std::set<std::string> group;
        // Two folders belong together when each reaches the other. With physics to scene3d to ui
        // to physics, and scene3d to anim, the group is the first three: anim is reached but does
        // not reach back. Marking the group as placed keeps it from being found again from its
        // other members.
        for (const auto& m : nodes)
            if (reaches[n].count(m) && reaches[m].count(n)) group.insert(m);
        placed.insert(group.begin(), group.end());
        cycles.push_back(group);
    }
    return cycles;
}

}  // namespace

std::string Violation::text() const {
    return include.file + ":" + std::to_string(include.line) + ": includes \"" + include.target +
           "\": " + reason;
}

std::vector<Include> ParseIncludes(const std::string& file, const std::string& text) {
    // Anchored at the start of the line with only blanks allowed before `#`, so an include behind
    // `//` does not match. The group captures the name between the quotes.
    static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<Include> out;
    std::stringstream in(text);
    int line = 0;
    for (std::string s; std::getline(in, s);) {
        ++line;
        std::smatch m;
        if (std::regex_search(s, m, kInclude)) out.push_back({file, line, m[1]});
    }
    return out;
}

std::vector<Violation> Check(const std::vector<Include>& includes) {
    std::vector<Violation> out;
    std::map<std::string, std::set<std::string>> engineEdges;
    // Points into `includes`, which has to stay unchanged until the cycle pass below is done.
    std::vector<const Include*> engineIncludes;
    for (const Include& inc : includes) {
        std::vector<std::string> parts = Split(inc.target);
        // A name relative to the including file or to the tests' folder: no layer to cross.
        if (parts.size() < 2 || !kRoots.count(parts[0])) continue;
        std::string from = Area(inc.file), to = Area(inc.target);
        if (auto why = Refusal(from, to)) {
            out.push_back({inc, *why});
            // A refused include stays out of the graph, so it is not reported a second time as
            // part of a cycle.
            continue;
        }
        // The root and the backends may include any engine folder, so they add no edges. They are
        // not targets here either, as `Refusal` has already turned down other engine folders that
        // include them.
        if (IsEngine(from) && IsEngine(to) && from != to && from != "engine" && from != "engine/backends") {
            engineEdges[from].insert(to);
            engineIncludes.push_back(&inc);
        }
    }
    for (const auto& group : EngineCycles(engineEdges)) {
        std::string names;
        for (const auto& g : group) names += (names.empty() ? "" : ", ") + g;
        // Reports every include between two members of the group, since removing any one of them
        // may not be enough to break the cycle.
        for (const Include* inc : engineIncludes)
            if (group.count(Area(inc->file)) && group.count(Area(inc->target)))
                out.push_back({*inc, "the engine folders " + names + " include each other"});
    }
    // Brings rule and cycle violations into one order, by file and line, whatever order the
    // directory walk delivered the files in.
    std::sort(out.begin(), out.end(), [](const Violation& a, const Violation& b) {
        return std::tie(a.include.file, a.include.line) < std::tie(b.include.file, b.include.line);
    });
    return out;
}

std::vector<Violation> CheckTree(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<Include> all;
    for (const auto& top : kRoots) {
        fs::path dir = fs::path(root) / top;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            // The generic form has forward slashes on every platform, which `Split` and the rules
            // depend on.
            std::string rel = fs::relative(entry.path(), root).generic_string();
            auto found = ParseIncludes(rel, text.str());
            all.insert(all.end(), found.begin(), found.end());
        }
    }
    return Check(all);
}

}  // namespace fen::layers

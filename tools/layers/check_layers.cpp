// Fails the build when a source file includes a folder it may not (see Layers.h),
// naming every offending file and line.
#include <iostream>

#include "tools/layers/Layers.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: check_layers SOURCE_ROOT\n";
        return 2;
    }
    auto violations = fen::layers::CheckTree(argv[1]);
    for (const auto& v : violations) std::cerr << argv[1] << "/" << v.text() << "\n";
    if (!violations.empty()) {
        std::cerr << violations.size() << " include(s) break the layering; see tools/layers/Layers.h\n";
        return 1;
    }
    return 0;
}

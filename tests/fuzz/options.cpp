// The game binary's command line: the input is split into arguments at each NUL byte.
#include "app/lib/Options.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    fen::Options options;
    std::string error;
    fen::ParseOptions(args, options, error);
    return 0;
}

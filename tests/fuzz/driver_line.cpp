// The driver's script lines: the command word, the words after it and the raw rest.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/lib/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    fen::ParseScriptLine(line);
    std::vector<std::string> words;
    std::string error;
    fen::SplitWords(line, words, error);
    return 0;
}

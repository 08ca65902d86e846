// The save file as the game reads it: Base64 text, decrypted with the save key, then
// the record's JSON. The first byte picks the layer: the whole file or the JSON alone.
// Bad input must end in the save layer's own errors, never in a crash or another throw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/IOHelper.h"
#include "foundation/SaveDataJson.h"

namespace {
const std::string kKey = "0123456789abcdef0123456789abcdef";  // any 32 bytes
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool wholeFile = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const std::string json = wholeFile ? IOHelper::RijndaelDecrypt(text, kKey) : text;
        bool unfinished = false;
        SaveDataCom record = save_json::Read(json, &unfinished);
        // What was read writes back and reads again the same.
        const std::string again = save_json::Write(record);
        if (save_json::Write(save_json::Read(again)) != again) __builtin_trap();
    } catch (const SaveCipherError&) {
    } catch (const SaveFormatError&) {
    }
    return 0;
}

// The driver's set-save: a JSON object of record members, as the line carries it.
// Members that are no record member or of the wrong type are refused with a message.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "foundation/SaveDataJson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    nlohmann::json members = nlohmann::json::parse(line, nullptr, false);
    if (members.is_discarded() || !members.is_object()) return 0;
    SaveDataCom record;
    std::string error;
    if (save_json::SetMembers(record, members, error)) {
        const std::string text = save_json::Write(record);
        save_json::Read(text);  // a record set this way is a record the file can hold
    }
    return 0;
}

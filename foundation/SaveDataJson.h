#pragma once
// The JSON text of the save record. The writer emits what the released game's
// serializer wrote (member order as declared, no whitespace, doubles and floats as
// their shortest round-trip text with ".0" on whole numbers and "E+XX" exponents,
// local dates with their UTC offset, unspecified dates without); the reader accepts
// that and every other valid form of the same values.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "foundation/SaveDataCom.h"

// A save text that is not a record: bad JSON, or a member of the wrong type.
class SaveFormatError : public std::runtime_error {
public:
    explicit SaveFormatError(const std::string& what) : std::runtime_error(what) {}
};

namespace save_json {

std::string Write(const SaveDataCom& record);
// A record from the zero values, with every member found in the text. Unknown
// names are ignored; a member missing from the text, or null in it, keeps its zero value.
// Text over 4 MB or nested deeper than a few hundred levels is refused unparsed. With
// `unfinishedTutorial`, also says whether the text names `HaveComputeEnterGame` with
// the value false (a member missing from the text is not an unfinished tutorial).
SaveDataCom Read(const std::string& text, bool* unfinishedTutorial = nullptr);

// Sets the named members from a JSON object (the automation driver's set-save).
bool SetMembers(SaveDataCom& record, const nlohmann::json& members, std::string& error);

// The number and date forms, for tests.
std::string FormatDouble(double v);
std::string FormatFloat(float v);
std::string FormatDate(const eng::DateTime& d);
bool ParseDate(const std::string& text, eng::DateTime& out);

}  // namespace save_json

#pragma once
// The automation driver: runs the game from a script of commands, one per line,
// and answers each with one JSON object on one line ({"ok":true,...} or
// {"ok":false,"error":"..."}). docs/driver.md lists the commands.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace fen {

struct ScriptLine;

class Driver {
public:
    // Real seconds of one driven frame.
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    Driver(eng::Engine& engine, std::istream& in, std::ostream& out);

    // Reads and answers commands until `quit` or the end of the input, then makes the
    // game quit if it has not. Returns the exit status: 0 when every command succeeded.
    int Run();

    // Runs one command line; false once the script should end (after `quit`).
    // Blank and comment lines answer nothing.
    bool RunLine(const std::string& line);

    int failures() const { return failures_; }
    bool quitRequested() const { return quitCommand_; }

private:
    friend struct DriverCommands;

    bool Answer(bool ok, const nlohmann::json& fields, const std::string& error);
    // One frame of kFrameSeconds; false when the game has already quit.
    bool Frame();
    // Ends the game: quit handlers run on the next frame.
    bool FinishGame(std::string& error);

    // The object at a scene path ("Canvas/Panel/Button"), inactive ones included;
    // where several match, an active one wins.
    eng::GameObject* FindAt(const std::string& path, bool activeOnly) const;
    bool PointOf(const std::string& path, eng::Vec2& point, std::string& error) const;

    eng::Engine& engine_;
    std::istream& in_;
    std::ostream& out_;
    int lineNumber_ = 0;
    int failures_ = 0;
    bool quitCommand_ = false;
    bool fingerHeld_ = false;
    eng::Vec2 fingerAt_{0, 0};
};

}  // namespace fen

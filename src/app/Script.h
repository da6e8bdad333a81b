// The script language that drives the game headless (one command per line, '#' starts a comment).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class ScriptOp { Wait, Tap, Press, Release, Move, TapElement, Type, Key, Screenshot, WaitFor, Quit };

struct ScriptCommand {
    ScriptOp op;
    int line = 0;
    double seconds = 0;  // wait, wait-for limit
    float x = 0, y = 0;  // fractions of the screen from the bottom-left
    std::string text;    // element name, typed text, key name, file, event name
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// The largest script read, and the longest wait or wait-for limit a script may ask for (one day of
// game time).
constexpr size_t MAX_SCRIPT_BYTES = 1024 * 1024;
constexpr double MAX_WAIT_SECONDS = 24 * 60 * 60;

// Parses a whole script; on the first bad line returns nullopt with "line N: reason" in `error` (bytes
// of the script quoted there are shown as printable ASCII).
std::optional<Script> ParseScript(const std::string& source, std::string& error);

// Reads a script file (`-` for standard input) of at most MAX_SCRIPT_BYTES; false with a one-line reason
// (a folder, unreadable, too large).
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

}  // namespace app

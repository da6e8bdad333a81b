// The script language that drives the game headless (one command per line, '#' starts a comment).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class ScriptOp { Wait, Tap, Press, Release, TapElement, Type, Key, Screenshot, WaitFor, Quit };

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

// Parses a whole script; on the first bad line returns nullopt with "line N: reason" in `error`.
std::optional<Script> ParseScript(const std::string& source, std::string& error);

}  // namespace app

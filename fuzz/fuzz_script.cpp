// Fuzzes the headless script parser: any text either fails with "line N: reason" or gives commands
// with their line numbers in order and arguments in range.
#include <cmath>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = app::ParseScript(text, error);
    if (!script) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    int line = 0;
    for (const auto& c : script->commands) {
        if (c.line <= line) __builtin_trap();
        line = c.line;
        if (!(c.x >= 0 && c.x <= 1 && c.y >= 0 && c.y <= 1)) __builtin_trap();
        if (!std::isfinite(c.seconds) || c.seconds < 0) __builtin_trap();
        if (c.op == app::ScriptOp::Type && c.text.empty()) __builtin_trap();
    }
    return 0;
}

// Command-line options of doodle-derby.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace app {

struct Options {
    bool headless = false;
    std::optional<uint64_t> seed;
    std::string dataDir;  // empty: the backend's default
    std::string script;   // "-" reads standard input
    std::string trace;    // "-" writes to standard output
    int fps = 60;
    int width = 540, height = 960;
    bool sizeAsked = false;  // --size was given
    std::string race;        // a race code to play (--race CODE)
    std::string daily;       // a daily race to play (--daily YYYY-MM-DD or today)
    bool checkAssets = false;
    bool notifications = false;
    bool version = false;
    bool help = false;
};

// Parses argv; on a bad option, or one that would do nothing (--script or --fps without --headless, an
// empty --race), returns nullopt and puts the reason in `error`.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error);
// The usage text printed by --help and after a bad option.
std::string UsageText();

}  // namespace app

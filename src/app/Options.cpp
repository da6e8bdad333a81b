// Parsing of doodle-derby's command line.
#include "app/Options.h"

#include <cstring>

namespace app {
std::string UsageText() {
    return "usage: doodle-derby [options]\n"
           "  --headless           no window; fixed-step frames as fast as possible\n"
           "  --seed N             seed the shared random generator (default: a new seed each launch,\n"
           "                       logged; a script without --seed plays the same game every time)\n"
           "  --data-dir DIR       where saves live\n"
           "  --script FILE        drive the game from a script ('-' reads standard input)\n"
           "  --trace FILE         write traced events as JSON lines ('-' is standard output)\n"
           "  --fps N              headless frame rate (default 60)\n"
           "  --size WxH           window or screenshot size in pixels (default 540x960)\n"
           "  --check-assets       validate every resource the game can ask for\n"
           "  --notifications      print the pending reminders in time order and exit\n"
           "  --version, --help\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--seed") {
            uint64_t s;
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, s)) return error = "--seed needs a whole number, got '" + v + "'", std::nullopt;
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.trace)) return std::nullopt;
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!ParseNumber(v, o.fps) || o.fps < 1 || o.fps > 1000)
                return error = "--fps needs a number from 1 to 1000, got '" + v + "'", std::nullopt;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192)
                return error = "--size needs WIDTHxHEIGHT in pixels (16 to 8192), got '" + v + "'", std::nullopt;
        } else if (a == "--check-assets") {
            o.checkAssets = true;
        } else if (a == "--notifications") {
            o.notifications = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app

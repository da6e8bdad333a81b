// Parsing of doodle-derby's command line.
#include "app/Options.h"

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
           "  --race CODE          race a race or doodles someone sent (its code or its link)\n"
           "  --daily DATE         race the daily race of DATE (YYYY-MM-DD, or 'today' in UTC)\n"
           "  --check-assets       validate every resource the game can ask for\n"
           "  --notifications      print the pending reminders in time order and exit\n"
           "  --version, --help\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    CommandLine line;
    line.Flag({"--headless"}, o.headless);
    line.Value("--seed", "a whole number", [&](const std::string& v) {
        uint64_t s;
        if (!ParseNumber(v, s)) return false;
        o.seed = s;
        return true;
    });
    line.Text("--data-dir", o.dataDir);
    line.Text("--script", o.script);
    line.Text("--trace", o.trace);
    line.Value("--fps", "a number from 1 to 1000",
               [&](const std::string& v) { return ParseNumber(v, o.fps, 1, 1000); });
    line.Value("--size", "WIDTHxHEIGHT in pixels (16 to 8192)", [&](const std::string& v) {
        auto x = v.find('x');
        return x != std::string::npos && ParseNumber(std::string_view(v).substr(0, x), o.width, 16, 8192) &&
               ParseNumber(std::string_view(v).substr(x + 1), o.height, 16, 8192);
    });
    line.Text("--race", o.race);
    line.Text("--daily", o.daily);
    line.Flag({"--check-assets"}, o.checkAssets);
    line.Flag({"--notifications"}, o.notifications);
    line.Flag({"--version"}, o.version);
    line.Flag({"--help", "-h"}, o.help);
    if (!line.Parse(argc, argv, error)) return std::nullopt;
    return o;
}

}  // namespace app

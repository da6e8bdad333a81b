// Parsing of doodle-derby's command line.
#include "app/Options.h"

namespace app {
// Turns the command line into an Options value and holds the text that explains it. ParseOptions
// first registers every option with a CommandLine, bound to fields of a local Options or to a
// small check, then lets it read argv, and last tests the rules that span several options. The
// usage text is written by hand, apart from the registrations, so a new or changed option has to
// be edited in both places.
std::string UsageText() {
    return "usage: doodle-derby [options]   (an option's value may also follow '=': --seed=7)\n"
           "  --headless           no window; fixed-step frames as fast as possible\n"
           "  --seed N             seed the shared random generator (default: a new seed each launch,\n"
           "                       logged; a script without --seed plays the same game every time)\n"
           "  --data-dir DIR       where saves live\n"
           "  --script FILE        with --headless: drive the game from a script ('-' reads standard input)\n"
           "  --trace FILE         write traced events as JSON lines ('-' is standard output)\n"
           "  --fps N              with --headless: the frame rate (default 60)\n"
           "  --size WxH           window or screenshot size in pixels (default: the window as you left\n"
           "                       it, else as large as the screen allows; screenshots 540x960)\n"
           "  --race CODE          race a race or doodles someone sent (its code or its link)\n"
           "  --daily DATE         race the daily race of DATE (YYYY-MM-DD, or 'today' in UTC)\n"
           "  --check-assets       validate every resource the game can ask for\n"
           "  --notifications      print the pending reminders in time order and exit\n"
           "  --version, --help\n"
           "keys:\n"
           "  1 2 3 4              pick an answer (top left, top right, bottom left, bottom right)\n"
           "  Space, Enter         tap to start, continue\n"
           "  F                    fast drawing on and off\n"
           "  G                    the gear's switches (main menu)\n"
           "  Escape               leave the name field\n"
           "  F11                  fullscreen on and off\n"
           "  Ctrl+Q               quit\n"
           "  in the name field: Left, Right, Home, End (with Shift: select), Backspace, Delete,\n"
           "                     Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X\n"
           "a game controller: the D-pad or the left stick moves a ring between the buttons, A taps the\n"
           "  one in the ring (with none: starts and continues), B goes back, Start starts and continues\n"
           "the game pauses while its window is minimised or another window has the keyboard.\n";
}

std::optional<Options> ParseOptions(int argc, const char* const* argv, std::string& error) {
    Options o;
    // Needed because o.fps starts at 60: its value alone cannot tell "--fps 60" from no --fps.
    bool fpsGiven = false;
    CommandLine line;
    line.Flag({"--headless"}, o.headless);
    line.Value("--seed", "a whole number", [&](const std::string& v) {
        // Parsed into a local first, so that o.seed stays empty unless the number is good. Being
        // optional, it also keeps "--seed 0" apart from no seed.
        uint64_t s;
        if (!ParseNumber(v, s)) return false;
        o.seed = s;
        return true;
    });
    line.Text("--data-dir", o.dataDir, "a folder");
    line.Text("--script", o.script, "a file ('-' reads standard input)");
    line.Text("--trace", o.trace, "a file ('-' is standard output)");
    line.Value("--fps", "a number from 1 to 1000", [&](const std::string& v) {
        fpsGiven = true;
        return ParseNumber(v, o.fps, 1, 1000);
    });
    line.Value("--size", "WIDTHxHEIGHT in pixels (16 to 8192)", [&](const std::string& v) {
        auto x = v.find('x');
        o.sizeAsked = true;
        // For "540x960" the x is at index 3, so the parts are "540" and "960". The npos test must
        // come first: without an x, x + 1 would wrap to 0 and the whole text would be read as the
        // height.
        return x != std::string::npos && ParseNumber(std::string_view(v).substr(0, x), o.width, 16, 8192) &&
               ParseNumber(std::string_view(v).substr(x + 1), o.height, 16, 8192);
    });
    line.Value("--race", "a race code (or the link or command the share control copied)",
               [&](const std::string& v) {
                   o.race = v;
                   // Refuses only a blank value. The text is stored as given, outer spaces
                   // included, and whether it is a real race code is not checked here.
                   return v.find_first_not_of(" \t\r\n") != std::string::npos;
               });
    line.Text("--daily", o.daily, "a date (YYYY-MM-DD, or 'today')");
    line.Flag({"--check-assets"}, o.checkAssets);
    line.Flag({"--notifications"}, o.notifications);
    line.Flag({"--version"}, o.version);
    line.Flag({"--help", "-h"}, o.help);
    // Has to run before the checks below, which read what it fills in; they therefore hold
    // whatever order the options were typed in.
    if (!line.Parse(argc, argv, error)) return std::nullopt;
    // Options that would do nothing are refused rather than ignored.
    for (auto [given, name] : {std::pair{!o.script.empty(), "--script"}, {fpsGiven, "--fps"}}) {
        // An empty script name counts as not given. When both options are misused, the message
        // names --script alone, because it is first in the list.
        if (given && !o.headless) {
            error = std::string(name) +
                    " works only with --headless (the window runs at the display's rate " +
                    "and takes its input from the player)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app

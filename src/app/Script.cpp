// Parser of the headless script language.
#include "app/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>

#include "app/KeyNames.h"

namespace app {
namespace {

// Turns script text into a checked list of commands and fetches that text from a file or standard
// input. ReadScriptFile gathers the bytes under the size cap, and ParseScript then walks them line
// by line, building one command per line that is neither blank nor a comment. Argument counts,
// number ranges, key names and file endings are checked here, before a command exists. Parsing
// stops at the first bad line, so a caller gets the whole script or none of it.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The number must use up the whole word: "1.5s" stops at the "s" and is refused. The finite
    // test refuses "inf", "nan" and overflows such as "1e999".
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// Quoted bytes of a script in an error line: printable ASCII, anything else as \xNN.
std::string Printable(const std::string& text) {
    static const char HEX[] = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned so that the shift below gives an index of 0 to 15 for values
    // above 0x7f too. A tab, for example, becomes \x09.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            out.push_back(char(c));
        } else {
            out += "\\x";
            out.push_back(HEX[c >> 4]);
            out.push_back(HEX[c & 15]);
        }
    }
    return out;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

}  // namespace

std::optional<Script> ParseScript(const std::string& source, std::string& error) {
    Script script;
    std::istringstream in(source);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::string line = raw;
        // '#' starts a comment, except inside the text of a type command.
        // Any white space counts, as it does between words (a vertical tab alone is a blank line).
        auto first = line.find_first_not_of(" \t\v\f\r");
        // Past this point the line has a visible character, so words[0] exists.
        if (first == std::string::npos || line[first] == '#') continue;
        auto words = Words(line);
        const std::string cmd = words[0];
        // Sets the error and yields the empty result together, so that "return fail(...)" ends the
        // parse in one step.
        auto fail = [&](const std::string& why) -> std::optional<Script> {
            error = "line " + std::to_string(lineNo) + ": " + Printable(why);
            return std::nullopt;
        };
        if (line.find('\0') != std::string::npos) return fail("a NUL byte is not allowed in a script");
        ScriptCommand c{ScriptOp::Quit, lineNo, 0, 0, 0, {}};
        if (cmd == "type") {
            // The text is cut from the raw line, not from the words, to keep its inner and
            // trailing blanks and any '#'. One separator is dropped: "type  hi" with two spaces
            // types " hi".
            auto pos = line.find("type", first) + 4;
            if (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
            c.op = ScriptOp::Type;
            c.text = line.substr(std::min(pos, line.size()));
            if (c.text.empty()) return fail("type needs some text");
            script.commands.push_back(c);
            continue;
        }
        auto comment = line.find('#');
        // The first word does not begin with '#', so cutting the comment leaves at least one word
        // and the count below cannot wrap. The command name was taken before the cut: "tap#" stays
        // an unknown command.
        if (comment != std::string::npos) words = Words(line.substr(0, comment));
        size_t args = words.size() - 1;
        if (cmd == "wait") {
            c.op = ScriptOp::Wait;
            if (args != 1 || !ParseDouble(words[1], c.seconds) || c.seconds < 0)
                return fail("wait needs a number of seconds (0 or more)");
            if (c.seconds > MAX_WAIT_SECONDS) return fail("wait is longer than one day (86400 s)");
        } else if (cmd == "tap" || cmd == "press" || cmd == "release" || cmd == "move") {
            c.op = cmd == "tap"     ? ScriptOp::Tap
                   : cmd == "press" ? ScriptOp::Press
                   : cmd == "move"  ? ScriptOp::Move
                                    : ScriptOp::Release;
            double x, y;
            if (args != 2 || !ParseDouble(words[1], x) || !ParseDouble(words[2], y))
                return fail(cmd + " needs X Y, fractions of the screen from the bottom-left");
            // The range is tested on the doubles, before they are narrowed to float. Both edges
            // are allowed.
            if (x < 0 || x > 1 || y < 0 || y > 1) return fail(cmd + " coordinates must lie in 0..1");
            c.x = float(x), c.y = float(y);
        } else if (cmd == "tap-element") {
            c.op = ScriptOp::TapElement;
            if (args != 1) return fail("tap-element needs one element name");
            c.text = words[1];
        } else if (cmd == "key") {
            c.op = ScriptOp::Key;
            if (args != 1) return fail("key needs one key name");
            c.text = words[1];
            // Looking the name up now reports a misspelt key before any command of the script can
            // run.
            if (!KeyByName(c.text)) return fail("unknown key '" + c.text + "' (" + KeyNameList() + ")");
        } else if (cmd == "screenshot") {
            c.op = ScriptOp::Screenshot;
            if (args != 1) return fail("screenshot needs one file name");
            c.text = words[1];
            // Five characters means at least one before ".png". The length test comes first
            // because the subtraction would wrap on a shorter name.
            if (c.text.size() < 5 || c.text.substr(c.text.size() - 4) != ".png")
                return fail("screenshot file must end in .png");
        } else if (cmd == "wait-for") {
            c.op = ScriptOp::WaitFor;
            if (args < 1 || args > 2) return fail("wait-for needs EVENT [SECONDS]");
            c.text = words[1];
            // The limit when none is given; a second argument overwrites it. Zero is refused here,
            // although "wait 0" is accepted.
            c.seconds = 60;
            if (args == 2 && (!ParseDouble(words[2], c.seconds) || c.seconds <= 0))
                return fail("wait-for limit must be a positive number of seconds");
            if (c.seconds > MAX_WAIT_SECONDS) return fail("wait-for limit is longer than one day (86400 s)");
        } else if (cmd == "quit") {
            // Parsing goes on after a quit, so later lines must still be valid.
            c.op = ScriptOp::Quit;
            if (args != 0) return fail("quit takes no arguments");
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        script.commands.push_back(c);
    }
    return script;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    // Standard input belongs to the process, so each close below is skipped for it.
    const bool stdinput = path == "-";
    int fd = stdinput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read script " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    // A folder can be opened for reading and would fail only at the read, so it is caught here for
    // a clearer reason. When fstat itself fails, the read decides.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (!stdinput) ::close(fd);
        error = "cannot read script " + path + ": it is a folder";
        return false;
    }
    text.clear();
    char buf[65536];
    int err = 0;
    bool tooLarge = false;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A read interrupted by a signal has lost nothing and is repeated.
        if (n < 0 && errno == EINTR) continue;
        // Kept at once, because closing the descriptor may change errno before the message is
        // built.
        if (n < 0) err = errno;
        if (n <= 0) break;
        text.append(buf, size_t(n));
        // Tested after each chunk, so at most one buffer is held beyond the limit and an endless
        // input still stops. Exactly MAX_SCRIPT_BYTES is accepted. On failure `text` may hold a
        // partial script.
        if (text.size() > MAX_SCRIPT_BYTES) {
            tooLarge = true;
            break;
        }
    }
    if (!stdinput) ::close(fd);
    if (err != 0) {
        error = "cannot read script " + path + ": " + std::strerror(err);
        return false;
    }
    if (tooLarge) {
        error = "script " + path + " is larger than 1 MiB";
        return false;
    }
    return true;
}

}  // namespace app

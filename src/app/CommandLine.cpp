// The shared command-line parser.
#include "app/CommandLine.h"

namespace app {

void CommandLine::Flag(std::initializer_list<const char*> names, bool& on) {
    // Each name becomes its own option sharing one bool, which Parse writes through the pointer,
    // so it must still exist then.
    for (const char* name : names) _options.push_back({name, &on, {}, {}});
}

void CommandLine::Value(const char* name, const char* needs, Reader read) {
    _options.push_back({name, nullptr, needs, std::move(read)});
}

void CommandLine::Text(const char* name, std::string& out, const char* needs) {
    // An empty value would quietly mean the default (a folder, a script not run): it is refused instead.
    Value(name, needs, [&out](const std::string& v) {
        // Stored before the check, so a refused empty value still overwrites what out held.
        out = v;
        return !v.empty();
    });
}

bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) const {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // --name=value is --name value.
        const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // Without `=`, eq is npos and the whole argument is kept; --seed=7 gives --seed here and 7
        // below.
        const std::string a = arg.substr(0, eq);
        const Option* option = nullptr;
        // The loop does not stop at a match, so of two options with the same name the one
        // registered last wins.
        for (const auto& o : _options)
            if (o.name == a) option = &o;
        if (!option) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        if (option->flag) {
            if (eq != std::string::npos) {
                error = "option " + a + " takes no value";
                return false;
            }
            *option->flag = true;
            continue;
        }
        if (eq == std::string::npos && i + 1 >= argc) {
            error = "option " + a + " needs a value";
            return false;
        }
        // The next argument is taken even when it looks like an option, and ++i keeps the loop
        // from reading it again; --seed= gives an empty value, left to the reader to judge.
        const std::string v = eq != std::string::npos ? arg.substr(eq + 1) : argv[++i];
        if (!option->read(v)) {
            error = a + " needs " + option->needs + ", got '" + v + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app

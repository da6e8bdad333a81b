// The shared command-line parser.
#include "app/CommandLine.h"

namespace app {

void CommandLine::Flag(std::initializer_list<const char*> names, bool& on) {
    for (const char* name : names) _options.push_back({name, &on, {}, {}});
}

void CommandLine::Value(const char* name, const char* needs, Reader read) {
    _options.push_back({name, nullptr, needs, std::move(read)});
}

void CommandLine::Text(const char* name, std::string& out) {
    // An empty value would quietly mean the default (a folder, a script not run): it is refused instead.
    Value(name, "a value that is not empty", [&out](const std::string& v) {
        out = v;
        return !v.empty();
    });
}

bool CommandLine::Parse(int argc, const char* const* argv, std::string& error) const {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const Option* option = nullptr;
        for (const auto& o : _options)
            if (o.name == a) option = &o;
        if (!option) {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (option->flag) {
            *option->flag = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "option " + a + " needs a value";
            return false;
        }
        const std::string v = argv[++i];
        if (!option->read(v)) {
            error = a + " needs " + option->needs + ", got '" + v + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app

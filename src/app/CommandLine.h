// The command-line parser of doodle-derby and doodle-derby-sim: each option is a flag or takes the next
// argument as its value (or the text after `=`: --seed=7), and a value that does not read is reported as
// "OPTION needs WHAT, got 'VALUE'".
#pragma once

#include <charconv>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// Parses the whole of `s` as a number of type T (no sign for unsigned types, nothing left over).
template <class T>
bool ParseNumber(std::string_view s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Parses the whole of `s` as a number of type T from `lo` to `hi`.
template <class T>
bool ParseNumber(std::string_view s, T& out, T lo, T hi) {
    return ParseNumber(s, out) && out >= lo && out <= hi;
}

class CommandLine {
  public:
    // Reads an option's value into the options; false when it does not read.
    using Reader = std::function<bool(const std::string& value)>;

    // A flag: sets `on` when any of `names` is given.
    void Flag(std::initializer_list<const char*> names, bool& on);
    // An option with a value; `needs` says what a bad value should have been ("a whole number").
    void Value(const char* name, const char* needs, Reader read);
    // An option whose value is any text but none, kept in `out`; `needs` says what it names.
    void Text(const char* name, std::string& out, const char* needs = "some text");

    // Parses argv[1] onwards; stops at the first bad option with the reason in `error`.
    bool Parse(int argc, const char* const* argv, std::string& error) const;

  private:
    struct Option {
        std::string name;
        bool* flag = nullptr;
        std::string needs;
        Reader read;
    };
    std::vector<Option> _options;
};

}  // namespace app

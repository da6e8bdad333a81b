// The script's key names.
#include "app/KeyNames.h"

#include <utility>

namespace app {
namespace {

using platform::Key;

// Ties the key names used in scripts to platform key codes through one fixed table. KeyByName
// searches it for an exact match, capitals included, and KeyNameList walks the same rows to build
// the text for messages, so a row added here is both accepted and listed. Two names may give the
// same key: Escape and Pad-B both yield Key::Escape.
constexpr std::pair<std::string_view, Key> KEYS[] = {{"1", Key::Num1},
                                                     {"2", Key::Num2},
                                                     {"3", Key::Num3},
                                                     {"4", Key::Num4},
                                                     {"F", Key::F},
                                                     {"G", Key::G},
                                                     {"Space", Key::Space},
                                                     {"Enter", Key::Enter},
                                                     {"Escape", Key::Escape},
                                                     {"Backspace", Key::Backspace},
                                                     {"F11", Key::F11},
                                                     {"Left", Key::Left},
                                                     {"Right", Key::Right},
                                                     {"Home", Key::Home},
                                                     {"End", Key::End},
                                                     {"Delete", Key::Delete},
                                                     {"Ctrl+A", Key::SelectAll},
                                                     {"Ctrl+C", Key::Copy},
                                                     {"Ctrl+V", Key::Paste},
                                                     {"Ctrl+X", Key::Cut},
                                                     {"Shift+Left", Key::SelectLeft},
                                                     {"Shift+Right", Key::SelectRight},
                                                     {"Shift+Home", Key::SelectHome},
                                                     {"Shift+End", Key::SelectEnd},
                                                     {"Pad-Up", Key::FocusUp},
                                                     {"Pad-Down", Key::FocusDown},
                                                     {"Pad-Left", Key::FocusLeft},
                                                     {"Pad-Right", Key::FocusRight},
                                                     {"Pad-A", Key::Activate},
                                                     {"Pad-B", Key::Escape}};

}  // namespace

std::optional<Key> KeyByName(std::string_view name) {
    for (const auto& [n, k] : KEYS)
        if (n == name) return k;
    // An empty name ends here too, since no row has one. HeadlessRunner::Key turns this into false
    // without running a frame.
    return std::nullopt;
}

std::string KeyNameList() {
    // The number keys read as one range.
    std::string list = "1-4";
    // Leaves out just the one-character names '1' to '4', which the opening range covers: "F"
    // fails the digit test and is listed, "F11" passes by its length. n[0] is read only when the
    // name is not longer than one character, so a row must never have an empty name. The text
    // starts "1-4, F, G, Space".
    for (const auto& [n, k] : KEYS)
        if (n.size() > 1 || n[0] < '1' || n[0] > '4') list.append(", ").append(n);
    return list;
}

}  // namespace app

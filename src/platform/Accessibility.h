// What the game puts beside its picture for assistive technology: the controls and texts on screen, in
// their Tab order, and the latest announcement. A backend builds its own accessible layer from it (the
// browser: buttons, a text box and a live region in the page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace platform {

enum class AccessRole {
    Button,   // a control that acts when tapped
    Switch,   // a button that turns something on or off (`checked`)
    TextBox,  // the one-line text field
    Text,     // a text on screen that says where the game is (round, points, standings)
};

struct AccessNode {
    // Stable for as long as its element lives: a backend keeps its own node for it across updates.
    uint64_t id = 0;
    AccessRole role = AccessRole::Text;
    std::string name;  // what it says: its words on screen
    std::string key;   // the key that acts on it, when it has one ("1", "D")
    bool checked = false;
    bool focused = false;  // the control the game's focus ring is on
    RectF rect;            // device pixels of the game's screen, from its top-left corner
    friend bool operator==(const AccessNode&, const AccessNode&) = default;
};

struct AccessView {
    // Bumped whenever the nodes change: a backend whose copy has this version has nothing to do.
    uint64_t version = 0;
    std::vector<AccessNode> nodes;
    // Bumped with each new announcement, which a polite live region reads out.
    uint64_t announcementId = 0;
    std::string announcement;
};

}  // namespace platform

// Plain input events, as every backend turns its device's events into them for the frame step.
#pragma once

#include <string>

#include "platform/Color.h"

namespace platform {

// The keys the game reacts to. SelectAll, Copy, Paste and Cut are the editing commands (Ctrl+A, C, V and
// X on a keyboard); the four Select keys after them are Shift with Left, Right, Home and End; the Focus keys
// and Activate come from a game controller.
enum class Key {
    None,
    Num1,
    Num2,
    Num3,
    Num4,
    F,
    G,
    Space,
    Enter,
    Escape,
    Backspace,
    F11,
    Left,
    Right,
    Home,
    End,
    Delete,
    SelectAll,
    Copy,
    Paste,
    Cut,
    SelectLeft,
    SelectRight,
    SelectHome,
    SelectEnd,
    // A game controller's: the D-pad or the stick moves the focus between the buttons, Activate (A) taps
    // the focused one.
    FocusUp,
    FocusDown,
    FocusLeft,
    FocusRight,
    Activate
};

struct InputEvent {
    enum class Kind {
        PointerDown,  // the primary pointer (mouse button 1, the first finger, a pen) went down
        PointerUp,    // ... and up; a release off screen (x, y < 0) clicks nothing
        PointerMove,
        Key,        // a key went down
        Text,       // text typed into the focused field
        FieldText,  // the platform's own text box replaced the focused field's whole text
    };
    Kind kind = Kind::PointerMove;
    float x = 0, y = 0;  // pixels of the game's screen from its bottom-left corner
    Key key = Key::None;
    std::string text;  // UTF-8, for Text and FieldText
    int clicks = 1;    // for PointerDown: 2 for the second press of a double click, 3 for a triple

    static InputEvent Pointer(Kind k, float x, float y, int clicks = 1) {
        return {k, x, y, Key::None, {}, clicks};
    }
    static InputEvent KeyDown(Key k) { return {Kind::Key, 0, 0, k, {}, 1}; }
    static InputEvent Typed(Kind k, std::string utf8) { return {k, 0, 0, Key::None, std::move(utf8), 1}; }
};

// The text field that has the keyboard, as a backend needs it to place a text box or an input method.
struct FocusedField {
    bool active = false;
    RectF rect;  // device pixels of the game's screen, from its top-left corner
    float fontPx = 0;
    std::string text, placeholder;
    Color textColor, fieldColor;
};

}  // namespace platform

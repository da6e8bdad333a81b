// Pointer, key and text-box listeners: JavaScript handlers calling small exported functions that queue
// input events for the next frame.
#include "platform/web/WebInput.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <utility>

namespace {

platform::WebInput* current = nullptr;

// The page's key names (KeyboardEvent.key) for the keys the game knows.
const std::pair<const char*, platform::Key> KEY_NAMES[] = {
    {"1", platform::Key::Num1},        {"2", platform::Key::Num2},
    {"3", platform::Key::Num3},        {"4", platform::Key::Num4},
    {"f", platform::Key::F},           {"F", platform::Key::F},
    {"g", platform::Key::G},           {"G", platform::Key::G},
    {" ", platform::Key::Space},       {"Enter", platform::Key::Enter},
    {"Escape", platform::Key::Escape}, {"Backspace", platform::Key::Backspace},
};

// Pointer kinds as the listeners pass them.
enum PointerKind { DOWN, UP, MOVE, CANCEL };

}  // namespace

extern "C" void dd_input_key_name(const char* name, int key);

extern "C" void dd_input_install(int down, int up, int move, int cancel);

// Places the text box over a field; x, y, w, h in device pixels from the top-left of the canvas. With
// `open`, also fills it, shows it and gives it the focus.
extern "C" void dd_input_box_place(float x, float y, float w, float h, float fontPx, const char* text,
                                   const char* placeholder, uint32_t textColor, uint32_t fieldColor,
                                   int open);

// Shows the text the field kept, unless the box shows it already.
extern "C" void dd_input_box_set(const char* text);

extern "C" void dd_input_box_close();

extern "C" {

EMSCRIPTEN_KEEPALIVE void dd_input_pointer(int kind, float x, float y) {
    using Kind = platform::InputEvent::Kind;
    if (!current) return;
    if (kind == DOWN) current->OnPointer(Kind::PointerDown, x, y, false);
    if (kind == UP || kind == CANCEL) current->OnPointer(Kind::PointerUp, x, y, kind == CANCEL);
    if (kind == MOVE) current->OnPointer(Kind::PointerMove, x, y, false);
}

EMSCRIPTEN_KEEPALIVE void dd_input_key(int key) {
    if (current && key > int(platform::Key::None) && key <= int(platform::Key::F11))
        current->OnKey(platform::Key(key));
}

EMSCRIPTEN_KEEPALIVE void dd_input_box_text(const char* text) {
    if (current) current->OnBoxText(text);
}

EMSCRIPTEN_KEEPALIVE void dd_input_box_closed() {
    if (current) current->OnBoxClosed();
}

EMSCRIPTEN_KEEPALIVE void dd_input_wake() {
    if (current) current->Wake();
}

}  // extern "C"

namespace platform {
namespace {

uint32_t Packed(Color c) {
    auto b = [](float v) { return uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.f + 0.5f); };
    return b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a);
}

bool SamePlace(const FocusedField& a, const FocusedField& b) {
    return a.rect == b.rect && a.fontPx == b.fontPx && a.placeholder == b.placeholder &&
           Packed(a.textColor) == Packed(b.textColor) && Packed(a.fieldColor) == Packed(b.fieldColor);
}

}  // namespace

WebInput::WebInput(FieldAt fieldAt, std::function<void()> onEvent)
    : _fieldAt(std::move(fieldAt)), _onEvent(std::move(onEvent)) {
    current = this;
    for (const auto& [name, key] : KEY_NAMES) dd_input_key_name(name, int(key));
    dd_input_install(DOWN, UP, MOVE, CANCEL);
}

WebInput::~WebInput() {
    if (current == this) current = nullptr;
}

void WebInput::OnPointer(InputEvent::Kind kind, float x, float y, bool cancelled) {
    // Only where a pointer that is up ends matters between other events: its moves in a row need not queue
    // up. A held pointer keeps every move (a stroke being drawn).
    if (kind == InputEvent::Kind::PointerMove && !_pressed && !_events.empty() &&
        _events.back().kind == InputEvent::Kind::PointerMove) {
        _events.back().x = x;
        _events.back().y = y;
        Queued();
        return;
    }
    _events.push_back(InputEvent::Pointer(kind, x, y));
    Queued();
    if (kind == InputEvent::Kind::PointerDown) {
        _pressed = true;
        _pressX = x;
        _pressY = y;
    } else if (kind == InputEvent::Kind::PointerUp) {
        // A press on a field gives it the keyboard (as the engine does with the press): open the box.
        const bool wasPressed = std::exchange(_pressed, false);
        if (!wasPressed || cancelled || _open || !_fieldAt) return;
        if (std::optional<FocusedField> f = _fieldAt(_pressX, _pressY)) Place(*f, true);
    }
}

void WebInput::OnBoxText(const char* utf8) {
    if (!_open) return;
    // Until a frame has given the field the keyboard, its edits wait (the press is not dispatched yet).
    if (!_confirmed) {
        _pendingText = utf8;
        _pending = true;
        return;
    }
    _edited = true;
    // The box holds the whole text: the field takes it under its own rules at the next frame.
    std::string text(utf8);
    if (!_events.empty() && _events.back().kind == InputEvent::Kind::FieldText)
        _events.back().text = std::move(text);
    else
        _events.push_back(InputEvent::Typed(InputEvent::Kind::FieldText, std::move(text)));
    Queued();
}

void WebInput::OnBoxClosed() {
    if (!_open) return;
    _open = false;
    // Text typed and confirmed before a frame gave the field the keyboard goes in first, behind the
    // press that opened the box, so that the field has it when it lets go.
    if (_pending) QueuePendingText();
    // Done, Enter, Escape or a tap away from the box: the field lets the keyboard go, as with Escape.
    _events.push_back(InputEvent::KeyDown(Key::Escape));
    Queued();
}

void WebInput::QueuePendingText() {
    _pending = false;
    _events.push_back(InputEvent::Typed(InputEvent::Kind::FieldText, std::move(_pendingText)));
    _pendingText.clear();
}

void WebInput::Place(const FocusedField& f, bool open) {
    dd_input_box_place(f.rect.x, f.rect.y, f.rect.w, f.rect.h, f.fontPx, f.text.c_str(),
                       f.placeholder.c_str(), Packed(f.textColor), Packed(f.fieldColor), open ? 1 : 0);
    _placed = f;
    if (!open) return;
    _open = true;
    _confirmed = false;
    _pending = false;
}

void WebInput::SyncField(const FocusedField* field) {
    if (!_open) return;
    // The press that opened the box has been through a frame by now, so the field has the keyboard
    // unless the player tapped elsewhere, the scene changed or Enter was pressed.
    if (!field || !field->active) {
        _open = false;
        dd_input_box_close();
        return;
    }
    if (!SamePlace(*field, _placed)) Place(*field, false);
    if (!_confirmed) {
        _confirmed = true;
        if (_pending) {
            // What was typed meanwhile goes in at the next frame; the box keeps showing it until then.
            _edited = true;
            QueuePendingText();
            return;
        }
    }
    // What the field kept of an edit may differ from what the box holds (a cut at its limit).
    if (_edited || field->text != _placed.text) {
        dd_input_box_set(field->text.c_str());
        _placed.text = field->text;
        _edited = false;
    }
}

}  // namespace platform

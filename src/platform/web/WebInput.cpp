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
    {" ", platform::Key::Space},       {"Enter", platform::Key::Enter},
    {"Escape", platform::Key::Escape}, {"Backspace", platform::Key::Backspace},
};

// Pointer kinds as the listeners pass them.
enum PointerKind { DOWN, UP, MOVE, CANCEL };

}  // namespace

// clang-format off
EM_JS(void, dd_input_key_name, (const char* name, int key), {
    const dd = Module.dd;
    (dd.keys = dd.keys || {})[UTF8ToString(name)] = key;
});

EM_JS(void, dd_input_install, (int down, int up, int move, int cancel), {
    const dd = Module.dd, canvas = dd.canvas;
    if (dd.inputInstalled) return;
    dd.inputInstalled = true;
    // Page pixels to the game's: device pixels from the bottom-left corner of the canvas, at the size
    // the next frame is drawn at.
    function at(e) {
        const r = canvas.getBoundingClientRect();
        return [(e.clientX - r.left) * dd.bw / r.width, (r.bottom - e.clientY) * dd.bh / r.height];
    }
    // Something outside the input changed (the viewport, pixels lost, a picture loaded): a page resting
    // while nothing moves draws again at once.
    dd.wake = function() { _dd_input_wake(); };
    window.addEventListener('resize', dd.wake);
    let primary = null;
    // Audio may start only inside a gesture that counts as one: a mouse press, or a touch lifted.
    function unlock() { if (dd.unlockAudio) dd.unlockAudio(); }
    canvas.addEventListener('pointerdown', function(e) {
        if (e.pointerType === 'mouse') unlock();
        if (!e.isPrimary || (e.pointerType === 'mouse' && e.button !== 0)) return;
        e.preventDefault();
        primary = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        const p = at(e);
        _dd_input_pointer(down, p[0], p[1]);
    });
    canvas.addEventListener('pointermove', function(e) {
        if (primary !== null ? e.pointerId !== primary : !(e.isPrimary && e.pointerType === 'mouse')) return;
        const p = at(e);
        _dd_input_pointer(move, p[0], p[1]);
    });
    canvas.addEventListener('pointerup', function(e) {
        if (e.pointerType !== 'mouse') unlock();
        if (e.pointerId !== primary) return;
        primary = null;
        const p = at(e);
        // The text box opens in this call, inside the gesture, which is what lets a phone raise its keyboard.
        _dd_input_pointer(up, p[0], p[1]);
    });
    canvas.addEventListener('pointercancel', function(e) {
        if (e.pointerId !== primary) return;
        primary = null;
        _dd_input_pointer(cancel, -1, -1);
    });
    // No scrolling, pinching, double-tap zoom, long-press menu or mouse events made up from touches.
    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        canvas.addEventListener(type, function(e) { if (e.cancelable) e.preventDefault(); }, {passive: false});
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    document.addEventListener('gesturestart', function(e) { e.preventDefault(); });
    document.addEventListener('dblclick', function(e) { e.preventDefault(); });

    window.addEventListener('keydown', function(e) {
        if (e.target === dd.textBox || e.ctrlKey || e.metaKey || e.altKey) return;
        const k = dd.keys[e.key];
        if (!k) return;
        e.preventDefault();
        unlock();
        if (!e.repeat) _dd_input_key(k);
    });

    const box = dd.textBox = document.createElement('input');
    box.type = 'text';
    box.id = 'name-field';
    box.autocomplete = 'off';
    box.spellcheck = false;
    box.setAttribute('autocapitalize', 'words');
    box.setAttribute('autocorrect', 'off');
    box.setAttribute('enterkeyhint', 'done');
    box.style.cssText = 'position:absolute;display:none;box-sizing:border-box;margin:0;padding:0 0.6em;' +
        'border:0;outline:none;text-align:center;font-weight:bold;font-family:sans-serif;z-index:2;' +
        'touch-action:manipulation;';
    document.body.appendChild(box);
    dd.textOpen = false;
    // Sizes the box to the field with the field's type, shrunk until the text fits as the field's own
    // does. A phone zooms the page into a text box whose type is under 16 px, so a smaller one is laid
    // out at 16 px and scaled down to the field.
    const measure = document.createElement('canvas').getContext('2d');
    dd.fitTextBox = function() {
        if (!box.ddSize) return;
        const w = box.ddSize[0], h = box.ddSize[1];
        let font = box.ddSize[2];
        measure.font = 'bold ' + font + 'px sans-serif';
        const text = box.value || box.placeholder, room = w - 1.2 * font;
        const wide = text ? measure.measureText(text).width : 0;
        if (wide > room && room > 0) font = Math.max(1, font * room / wide * 0.97);
        const z = Math.max(1, 16 / font), st = box.style;
        st.width = (w * z) + 'px';
        st.height = (h * z) + 'px';
        st.borderRadius = (h * z / 2) + 'px';
        st.fontSize = (font * z) + 'px';
        st.transformOrigin = '0 0';
        st.transform = z > 1 ? 'scale(' + (1 / z) + ')' : '';
    };
    box.addEventListener('input', function() {
        dd.fitTextBox();
        const v = box.value, n = lengthBytesUTF8(v) + 1, p = _malloc(n);
        stringToUTF8(v, p, n);
        _dd_input_box_text(p);
        _free(p);
    });
    box.addEventListener('keydown', function(e) {
        if (e.key === 'Enter' || e.key === 'Escape') {
            e.preventDefault();
            box.blur();
        }
    });
    box.addEventListener('blur', function() {
        if (!dd.textOpen) return;
        dd.textOpen = false;
        box.style.display = 'none';
        _dd_input_box_closed();
    });
});

// Places the text box over a field; x, y, w, h in device pixels from the top-left of the canvas. With
// `open`, also fills it, shows it and gives it the focus.
EM_JS(void, dd_input_box_place, (float x, float y, float w, float h, float fontPx, const char* text,
                                 const char* placeholder, uint32_t textColor, uint32_t fieldColor, int open), {
    const dd = Module.dd, box = dd.textBox, canvas = dd.canvas;
    const r = canvas.getBoundingClientRect(), k = r.width / dd.bw;
    const rgba = function(c) {
        return 'rgba(' + (c >>> 24) + ',' + ((c >>> 16) & 255) + ',' + ((c >>> 8) & 255) + ',' + ((c & 255) / 255) + ')';
    };
    const s = box.style;
    s.left = (r.left + window.scrollX + x * k) + 'px';
    s.top = (r.top + window.scrollY + y * k) + 'px';
    box.ddSize = [w * k, h * k, fontPx * k];
    dd.fitTextBox();
    s.color = rgba(textColor >>> 0);
    s.background = rgba((fieldColor | 255) >>> 0);
    box.placeholder = UTF8ToString(placeholder);
    if (!open) return;
    box.value = UTF8ToString(text);
    dd.fitTextBox();
    s.display = 'block';
    dd.textOpen = true;
    box.focus();
    const n = box.value.length;
    try { box.setSelectionRange(n, n); } catch (e) {}
});

// Shows the text the field kept, unless the box shows it already.
EM_JS(void, dd_input_box_set, (const char* text), {
    const box = Module.dd.textBox, v = UTF8ToString(text);
    if (box.value !== v) {
        box.value = v;
        Module.dd.fitTextBox();
    }
});

EM_JS(void, dd_input_box_close, (), {
    const dd = Module.dd;
    if (!dd.textOpen) return;
    dd.textOpen = false;
    dd.textBox.style.display = 'none';
    dd.textBox.blur();
});
// clang-format on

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
    // The engine keeps only where the pointer is: moves in a row need not queue up.
    if (kind == InputEvent::Kind::PointerMove && !_events.empty() &&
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
    // Done, Enter, Escape or a tap away from the box: the field lets the keyboard go, as with Escape.
    _events.push_back(InputEvent::KeyDown(Key::Escape));
    Queued();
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
            _pending = false;
            _edited = true;
            _events.push_back(InputEvent::Typed(InputEvent::Kind::FieldText, std::move(_pendingText)));
            _pendingText.clear();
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

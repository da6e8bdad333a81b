// Pointer, key and text-box listeners: JavaScript handlers calling small exported functions.
#include "app/web/WebInput.h"

#include <emscripten.h>

#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace {

engine::ElementId pressedField;  // the text field under the last press, if any
engine::ElementId openField;     // the field the HTML text box edits, while it is open

engine::InputField* FieldOf(engine::ElementId id) {
    engine::Element* e = engine::Element::Find(id);
    if (!e || e->IsDestroyed() || !e->ActiveInHierarchy()) return nullptr;
    return e->GetComponent<engine::InputField>();
}

}  // namespace

// clang-format off
EM_JS(void, dd_input_install, (), {
    const dd = Module.dd, canvas = dd.canvas;
    // Page pixels to engine pixels: device pixels from the bottom-left corner of the canvas.
    function at(e) {
        const r = canvas.getBoundingClientRect();
        return [(e.clientX - r.left) * canvas.width / r.width, (r.bottom - e.clientY) * canvas.height / r.height];
    }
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
        _dd_input_pointer(0, p[0], p[1]);
    });
    canvas.addEventListener('pointermove', function(e) {
        if (primary !== null ? e.pointerId !== primary : !(e.isPrimary && e.pointerType === 'mouse')) return;
        const p = at(e);
        _dd_input_pointer(2, p[0], p[1]);
    });
    canvas.addEventListener('pointerup', function(e) {
        if (e.pointerType !== 'mouse') unlock();
        if (e.pointerId !== primary) return;
        primary = null;
        const p = at(e);
        // Opening the text box here, inside the gesture, is what lets a phone raise its keyboard.
        _dd_input_pointer(1, p[0], p[1]);
    });
    canvas.addEventListener('pointercancel', function(e) {
        if (e.pointerId !== primary) return;
        primary = null;
        _dd_input_pointer(3, -1e6, -1e6);
    });
    // No scrolling, pinching, double-tap zoom, long-press menu or mouse events made up from touches.
    for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
        canvas.addEventListener(type, function(e) { if (e.cancelable) e.preventDefault(); }, {passive: false});
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    document.addEventListener('gesturestart', function(e) { e.preventDefault(); });
    document.addEventListener('dblclick', function(e) { e.preventDefault(); });

    // Engine key numbers: 1..4 -> Num1..Num4, F, Space, Enter, Escape, Backspace.
    const keys = {'1': 1, '2': 2, '3': 3, '4': 4, 'f': 5, 'F': 5, ' ': 6, 'Enter': 7, 'Escape': 8, 'Backspace': 9};
    window.addEventListener('keydown', function(e) {
        if (e.target === dd.textBox || e.ctrlKey || e.metaKey || e.altKey) return;
        const k = keys[e.key];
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
    box.addEventListener('input', function() {
        const v = box.value, n = lengthBytesUTF8(v) + 1, p = _malloc(n);
        stringToUTF8(v, p, n);
        _dd_input_text(p);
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
        _dd_input_text_closed();
    });
});

// Places the text box over a field; x, y, w, h in device pixels from the top-left of the canvas.
EM_JS(void, dd_input_text_place, (float x, float y, float w, float h, float fontPx, const char* text,
                                 const char* placeholder, int textColor, int fieldColor, int focus), {
    const dd = Module.dd, box = dd.textBox, canvas = dd.canvas;
    const r = canvas.getBoundingClientRect(), k = r.width / canvas.width;
    const rgba = function(c) {
        return 'rgba(' + (c >>> 24) + ',' + ((c >>> 16) & 255) + ',' + ((c >>> 8) & 255) + ',' + ((c & 255) / 255) + ')';
    };
    const s = box.style;
    s.left = (r.left + window.scrollX + x * k) + 'px';
    s.top = (r.top + window.scrollY + y * k) + 'px';
    s.width = (w * k) + 'px';
    s.height = (h * k) + 'px';
    s.borderRadius = (h * k / 2) + 'px';
    // At least 16 px, or phones zoom the page into the box.
    s.fontSize = Math.max(16, fontPx * k) + 'px';
    s.color = rgba(textColor >>> 0);
    s.background = rgba((fieldColor | 255) >>> 0);
    if (!focus) return;
    box.value = UTF8ToString(text);
    box.placeholder = UTF8ToString(placeholder);
    s.display = 'block';
    dd.textOpen = true;
    box.focus();
    const n = box.value.length;
    try { box.setSelectionRange(n, n); } catch (e) {}
});

// Test hook: the centre of the first active element with a name, in the page's CSS pixels, or null.
EM_JS(void, dd_input_install_probe, (), {
    const dd = Module.dd, canvas = dd.canvas;
    dd.elementCenter = function(name) {
        const n = lengthBytesUTF8(name) + 1, p = _malloc(n + 8);
        stringToUTF8(name, p + 8, n);
        const found = _dd_input_element_center(p + 8, p);
        const x = HEAPF32[p >> 2], y = HEAPF32[(p >> 2) + 1];
        _free(p);
        if (!found) return null;
        const r = canvas.getBoundingClientRect();
        return {x: r.left + x * r.width / canvas.width, y: r.bottom - y * r.height / canvas.height};
    };
});

EM_JS(void, dd_input_text_set, (const char* text), { Module.dd.textBox.value = UTF8ToString(text); });

EM_JS(void, dd_input_text_close, (), {
    const dd = Module.dd;
    if (dd.textOpen) dd.textBox.blur();
});
// clang-format on

namespace {

int Packed(platform::Color c) {
    auto b = [](float v) { return uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.f + 0.5f); };
    return int(b(c.r) << 24 | b(c.g) << 16 | b(c.b) << 8 | b(c.a));
}

// Puts the text box over the field (and opens it when `open`).
void PlaceTextBox(engine::InputField* f, bool open) {
    auto& eng = engine::Engine::Get();
    engine::Rect r = f->GetElement()->WorldRect();
    float s = engine::CanvasScale();
    float h = float(eng.ScreenHeight());
    dd_input_text_place(r.x * s, h - (r.y + r.h) * s, r.w * s, r.h * s, f->fontSize * s, f->Text().c_str(),
                        f->placeholder.c_str(), Packed(f->textColor), Packed(f->color), open ? 1 : 0);
}

}  // namespace

extern "C" {

// kind: 0 press, 1 release, 2 move, 3 cancel (a release that hits nothing).
EMSCRIPTEN_KEEPALIVE void dd_input_pointer(int kind, float x, float y) {
    auto& eng = engine::Engine::Get();
    engine::Vec2 p{x, y};
    if (kind == 0) {
        engine::Element* hit = eng.HitTest(p);
        pressedField = hit && hit->GetComponent<engine::InputField>() ? hit->Id() : engine::ElementId{};
        eng.PointerDown(p);
    } else if (kind == 1 || kind == 3) {
        eng.PointerUp(p);
        engine::InputField* f = kind == 1 ? FieldOf(pressedField) : nullptr;
        if (f) {
            openField = pressedField;
            PlaceTextBox(f, true);
        }
        pressedField = {};
    } else {
        eng.PointerMove(p);
    }
}

EMSCRIPTEN_KEEPALIVE void dd_input_key(int key) {
    if (key < int(engine::Key::Num1) || key > int(engine::Key::Backspace)) return;
    engine::Engine::Get().KeyDown(engine::Key(key));
}

// The text box changed: the field takes the text under its own rules, and the box shows the result.
EMSCRIPTEN_KEEPALIVE void dd_input_text(const char* text) {
    engine::InputField* f = FieldOf(openField);
    if (!f) return;
    std::string typed(text);
    f->SetText(typed);
    if (f->Text() != typed) dd_input_text_set(f->Text().c_str());
}

EMSCRIPTEN_KEEPALIVE void dd_input_text_closed() {
    if (engine::InputField* f = FieldOf(openField)) f->SetFocused(false);
    openField = {};
}

EMSCRIPTEN_KEEPALIVE int dd_input_element_center(const char* name, float* out) {
    auto& eng = engine::Engine::Get();
    engine::Element* e = eng.FindActive(name);
    if (!e) return 0;
    engine::Vec2 c = eng.ScreenCenter(e);
    out[0] = c.x;
    out[1] = c.y;
    return 1;
}

}  // extern "C"

namespace app::web {

void InstallInput() {
    dd_input_install();
}

void InstallTestProbe() {
    dd_input_install_probe();
}

void SyncTextInput() {
    if (openField.IsNull()) return;
    engine::InputField* f = FieldOf(openField);
    // The press that opened the box has been dispatched by now, so the field is focused unless the
    // player tapped elsewhere, the scene changed or Enter was pressed.
    if (!f || engine::Engine::Get().FocusedField() != f) {
        openField = {};
        dd_input_text_close();
        return;
    }
    PlaceTextBox(f, false);
}

}  // namespace app::web

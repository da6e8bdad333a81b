// Keyboard shortcuts as taps on named elements.
#include "app/KeyboardShortcuts.h"

#include "engine/Ui.h"

namespace app {
namespace {

// The element a shortcut key taps, or null for keys that tap a screen point or nothing.
const char* TargetName(engine::Key k) {
    switch (k) {
        case engine::Key::Num1:
            return "answer1";
        case engine::Key::Num2:
            return "answer2";
        case engine::Key::Num3:
            return "answer3";
        case engine::Key::Num4:
            return "answer4";
        case engine::Key::F:
            return "fastButton";
        default:
            return nullptr;
    }
}

void Tap(engine::Vec2 px) {
    auto& eng = engine::Engine::Get();
    eng.PointerDown(px);
    eng.PointerUp(px);
}

}  // namespace

void ApplyKeyboardShortcuts(const engine::InputState& input) {
    auto& eng = engine::Engine::Get();
    if (input.keys.empty() || input.primaryHeld || eng.FocusedField()) return;
    // The engine takes one press and release per frame, so only the first shortcut of a frame counts.
    for (engine::Key k : input.keys) {
        if (k == engine::Key::Space || k == engine::Key::Enter) {
            Tap({float(eng.ScreenWidth()) * 0.5f, float(eng.ScreenHeight()) / 8.f});
            return;
        }
        if (const char* name = TargetName(k)) {
            engine::Element* e = eng.FindActive(name);
            if (!e) continue;
            Tap(eng.ScreenCenter(e));
            return;
        }
    }
}

}  // namespace app

// The shared frame step: input, shortcuts, the engine's frame and the retained drawing.
#include "app/FrameStep.h"

#include <exception>
#include <string>

#include "app/KeyboardShortcuts.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "platform/Log.h"

namespace app {
namespace {

// Errors logged per run; later ones are counted silently.
constexpr int MAX_LOGGED_ERRORS = 5;

}  // namespace

template <class Fn>
bool FrameStep::Guarded(const char* what, Fn&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        if (++_errors <= MAX_LOGGED_ERRORS) platform::Log::Write(std::string(what) + " failed: " + e.what());
    } catch (...) {
        if (++_errors <= MAX_LOGGED_ERRORS) platform::Log::Write(std::string(what) + " failed");
    }
    return false;
}

void FrameStep::Feed(std::span<const platform::InputEvent> events) {
    using Kind = platform::InputEvent::Kind;
    auto& eng = engine::Engine::Get();
    for (const auto& ev : events) {
        switch (ev.kind) {
            case Kind::PointerDown:
                eng.PointerDown({ev.x, ev.y});
                break;
            case Kind::PointerUp:
                eng.PointerUp({ev.x, ev.y});
                break;
            case Kind::PointerMove:
                eng.PointerMove({ev.x, ev.y});
                break;
            case Kind::Key:
                eng.KeyDown(ev.key);
                break;
            case Kind::Text:
                eng.TextInput(ev.text);
                break;
            case Kind::FieldText:
                if (engine::InputField* f = eng.FocusedField()) f->SetText(ev.text);
                break;
        }
    }
}

void FrameStep::ReadFocusedField() {
    auto& eng = engine::Engine::Get();
    engine::InputField* f = eng.FocusedField();
    _field.active = f != nullptr;
    if (!f) return;
    engine::Rect r = f->GetElement()->WorldRect();
    float s = engine::CanvasScale();
    _field.rect = {r.x * s, float(eng.ScreenHeight()) - (r.y + r.h) * s, r.w * s, r.h * s};
    _field.fontPx = f->fontSize * s;
    _field.text = f->Text();
    _field.placeholder = f->placeholder;
    _field.textColor = f->textColor;
    _field.fieldColor = f->color;
}

FrameStep::Result FrameStep::Run(std::span<const platform::InputEvent> events, float dt, int widthPx,
                                 int heightPx, platform::Painter* painter) {
    auto& eng = engine::Engine::Get();
    eng.SetScreenSize(widthPx, heightPx);
    Guarded("the frame's input", [&] { Feed(events); });
    Guarded("running a frame", [&] {
        ApplyKeyboardShortcuts(eng.Input());
        eng.RunFrame(dt);
    });
    Result result;
    result.damage = &_none;
    // A frame cut short leaves the painter's pixels in doubt: the next one repaints everything.
    if (painter && !Guarded("drawing a frame", [&] { result.damage = &_renderer.Render(*painter, widthPx, heightPx); }))
        _renderer.Invalidate();
    result.busy = eng.IsAnimating() || eng.PendingDelayCount() > 0;
    ReadFocusedField();
    result.field = &_field;
    return result;
}

}  // namespace app

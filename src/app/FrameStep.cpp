// The shared frame step: input, the engine's frame and the retained drawing.
#include "app/FrameStep.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/Engine.h"
#include "engine/Ui.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace app {
namespace {

// Errors logged per run; later ones are counted silently.
constexpr int MAX_LOGGED_ERRORS = 5;

// Where a field is and how it looks, in the terms of platform::FocusedField (filled in place, so that a
// field kept from frame to frame reuses its strings).
void Describe(const engine::InputField& f, platform::FocusedField& out) {
    auto& eng = engine::Engine::Get();
    out.active = true;
    engine::Rect r = f.GetElement()->WorldRect();
    float s = engine::CanvasScale();
    out.rect = {r.x * s, float(eng.ScreenHeight()) - (r.y + r.h) * s, r.w * s, r.h * s};
    out.fontPx = f.fontSize * s;
    out.text = f.Text();
    out.placeholder = f.placeholder;
    out.textColor = f.textColor;
    out.fieldColor = f.color;
}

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
                eng.PointerDown({ev.x, ev.y}, ev.clicks);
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
                eng.FieldText(ev.text);
                break;
            case Kind::Focus:
                eng.FocusNode(ev.node);
                break;
            case Kind::Activate:
                eng.ActivateNode(ev.node);
                break;
        }
    }
}

void FrameStep::ReadFocusedField() {
    engine::InputField* f = engine::Engine::Get().FocusedField();
    if (!f) {
        _field.active = false;
        return;
    }
    Describe(*f, _field);
}

std::optional<platform::FocusedField> FrameStep::FieldAt(float x, float y) {
    engine::Element* hit = engine::Engine::Get().HitTest({x, y});
    const engine::InputField* f = hit ? hit->GetComponent<engine::InputField>() : nullptr;
    if (!f) return std::nullopt;
    platform::FocusedField out;
    Describe(*f, out);
    return out;
}

FrameStep::Result FrameStep::Run(std::span<const platform::InputEvent> events, float dt, int widthPx,
                                 int heightPx, platform::Painter* painter) {
    auto& eng = engine::Engine::Get();
    eng.SetScreenSize(widthPx, heightPx);
    Guarded("the frame's input", [&] { Feed(events); });
    Guarded("running a frame", [&] { eng.RunFrame(dt); });
    Result result;
    result.damage = &_none;
    // A frame cut short leaves the painter's pixels in doubt: the next one repaints everything.
    if (painter &&
        !Guarded("drawing a frame", [&] { result.damage = &_renderer.Render(*painter, widthPx, heightPx); }))
        _renderer.Invalidate();
    // Only a backend that presents frames asks whether to keep them coming.
    if (painter) result.busy = eng.IsAnimating() || eng.PendingDelayCount() > 0;
    ReadFocusedField();
    result.field = &_field;
    if (_accessOn) {
        const bool look = !painter || !result.damage->empty() || !events.empty() || _access.version == 0;
        bool waiting = false;
        Guarded("reading the accessible layer", [&] { waiting = UpdateAccess(look); });
        // Something still to say keeps the frames coming until it is said.
        if (painter && waiting) result.busy = true;
        result.access = &_access;
    }
    return result;
}

void FrameStep::KeepAccessible(bool on) {
    _accessOn = on;
    engine::Engine::Get().SetAnnouncing(on);
}

bool FrameStep::UpdateAccess(bool look) {
    auto& eng = engine::Engine::Get();
    for (std::string& text : eng.TakeAnnouncements()) {
        if (!_waiting.empty()) _waiting += ' ';
        _waiting += text;
    }
    if (!_waiting.empty() && eng.RealTime() - _lastSaid >= ANNOUNCE_SECONDS) {
        _lastSaid = eng.RealTime();
        _access.announcement.swap(_waiting);
        _waiting.clear();
        ++_access.announcementId;
        if (platform::Trace::Enabled()) platform::Trace::Emit("announce", {{"text", _access.announcement}});
    }
    if (look) {
        eng.ShownAccessibles(_shown);
        const engine::Element* focused = eng.FocusedControl();
        const float screenH = float(eng.ScreenHeight());
        size_t n = 0;
        _scratch.resize(_shown.size());
        for (const engine::Accessible* a : _shown) {
            platform::AccessNode& node = _scratch[n];
            a->ReadName(node.name);
            if (node.name.empty()) continue;  // a text showing nothing now
            const engine::Element* e = a->GetElement();
            node.id = engine::Engine::NodeId(e->Id());
            node.role = a->role;
            const auto* key = e->GetComponent<engine::KeyShortcut>();
            node.key = key && !key->cap.empty() ? key->cap : a->key;
            node.checked = a->checked && a->checked();
            node.focused = e == focused;
            // Whole pixels, so that a control at rest does not count as moved.
            // Where it rests (its own pulse or pop left out, so that a pulsing prompt does not count as
            // moved).
            const engine::Rect u = e->WorldRect();
            const float s = engine::CanvasScale();
            const engine::Rect r{u.x * s, u.y * s, u.w * s, u.h * s};
            node.rect = {std::round(r.x), std::round(screenH - (r.y + r.h)), std::round(r.w),
                         std::round(r.h)};
            ++n;
        }
        _scratch.resize(n);
        if (_scratch != _access.nodes) {
            _access.nodes.swap(_scratch);
            ++_access.version;
        }
    }
    return !_waiting.empty();
}

}  // namespace app

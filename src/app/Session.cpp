// The session every front end shares: services, trace, content, and the guarded frame.
#include "app/Session.h"

#include <algorithm>

#include "app/Seed.h"
#include "engine/Engine.h"
#include "game/content/Content.h"
#include "platform/AudioDevice.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferenceStore.h"
#include "platform/Trace.h"

namespace app {

namespace {

// Ties the engine, the platform services and the trace into one run that a front end starts, steps
// and stops. Trace may come before Start, and its sinks outlive a restart; Stop removes them.
// Start fills the services before anything that may use them, and Frame then either advances the
// engine or, while a pause cause is set, only lets go of presses. The set of causes is kept as
// bits, which SetPaused changes and Frame reads.
void StampWithTheEngine() {
    platform::Trace::SetStampSource([] {
        auto& e = engine::Engine::Get();
        return platform::Trace::Stamp{e.GameTime(), e.RealTime(), e.FrameCount()};
    });
}

}  // namespace

const char* PauseCauseName(PauseCause cause) {
    switch (cause) {
        case PauseCause::Unfocused:
            return "unfocused";
        case PauseCause::Minimised:
            return "minimised";
        case PauseCause::Hidden:
            return "hidden";
        case PauseCause::Sideways:
            return "sideways";
    }
    return "?";
}

void Session::SetPaused(PauseCause cause, bool on) {
    const unsigned before = _pauses;
    if (on)
        _pauses |= unsigned(cause);
    else
        _pauses &= ~unsigned(cause);
    // Only the change between no cause and some cause counts. With Hidden (4) set, adding
    // Unfocused (1) gives 5 and ending Hidden leaves 1, both silent; ending Unfocused gives 0 and
    // resumes. The traced reason is thus the first cause to begin or the last to end.
    if (bool(before) == bool(_pauses)) return;
    if (!_pauses) _resumed = true;
    if (platform::AudioDevice* audio = platform::GetServices().audio) audio->SetPaused(_pauses != 0);
    if (platform::Trace::Enabled())
        platform::Trace::Emit("pause", {{"on", _pauses != 0}, {"why", PauseCauseName(cause)}});
}

void Session::Trace(std::function<void(const std::string&)> sink) {
    StampWithTheEngine();
    // The stamp is set even without a sink. A second sink is ignored until Stop, so log lines are
    // not forwarded twice.
    if (!sink || _traceSink >= 0) return;
    _traceSink = platform::Trace::AddSink(std::move(sink));
    _logSink = platform::Log::AddSink([](std::string_view line) {
        platform::Trace::Emit("log", {{"text", std::string(line)}});
    });
}

void Session::Start(SessionConfig config) {
    // A second Start takes the earlier run down first, with the engine reset while its services
    // are still in place.
    if (_started) {
        engine::Engine::Get().Reset();
        platform::GetServices() = {};
    }
    StampWithTheEngine();
    platform::GetServices() = config.services;
    // The limit is raised to a fixed step longer than a tenth of a second: at 4 frames a second,
    // 0.25 passes whole.
    _maxStep = std::max(MAX_FRAME_SECONDS, config.fixedStep);
    _started = true;
    _pauses = 0;
    _resumed = false;
    if (config.prepare) config.prepare();
    if (config.seedRandom) SeedSharedRandom(config.seed, config.replayOption);
    auto& eng = engine::Engine::Get();
    // The size is set before the first scene loads, so that the scene finds it in place.
    if (config.widthPx > 0 && config.heightPx > 0) eng.SetScreenSize(config.widthPx, config.heightPx);
    if (config.registerContent) game::RegisterContent();
    if (!config.firstScene.empty()) eng.LoadScene(config.firstScene);
}

platform::FrameOutput Session::Frame(std::span<const platform::InputEvent> events, double dt, int widthPx,
                                     int heightPx, platform::Painter* painter) {
    if (_pauses) {
        // A press cut short by the pause is let go off screen; nothing else reaches the game.
        _releases.clear();
        // The point (-1, -1) lies outside the screen, so the release ends a press without landing
        // on an element.
        for (const auto& ev : events)
            if (ev.kind == platform::InputEvent::Kind::PointerUp)
                _releases.push_back(platform::InputEvent::Pointer(ev.kind, -1.f, -1.f));
        FrameStep::Feed(_releases);
        // Static because the output carries a pointer to it that is used after this call returns.
        static const std::vector<platform::RectF> none;
        platform::FrameOutput out;
        out.damage = &none;
        return out;
    }
    // A negative `dt` counts as no time.
    float step = std::clamp(float(dt), 0.f, _maxStep);
    if (_resumed) {
        // The time since the last frame was spent paused; a window also wants its picture whole again.
        _resumed = false;
        // However long the pause lasted, this frame advances the game by 0 seconds, but its input
        // is handled as usual.
        step = 0;
        _step.Invalidate();
    }
    platform::FrameOutput out = _step.Run(events, step, widthPx, heightPx, painter);
    // What a busy lock kept back is tried again now and then; nothing to do when nothing waits.
    platform::Services& services = platform::GetServices();
    if (services.prefs) services.prefs->RetrySaves();
    if (services.notifications) services.notifications->RetrySaves();
    return out;
}

// A store that is not there counts as saved.
bool Session::FinishSaves() {
    platform::Services& services = platform::GetServices();
    // Both are finished even when the first loses something.
    bool prefs = !services.prefs || services.prefs->FinishSaves();
    bool notifications = !services.notifications || services.notifications->FinishSaves();
    return prefs && notifications;
}

void Session::Stop() {
    // Done before the started test, since sinks may exist without a Start. The reset to -1 makes a
    // second Stop skip them.
    if (_logSink >= 0) platform::Log::RemoveSink(_logSink);
    if (_traceSink >= 0) platform::Trace::RemoveSink(_traceSink);
    _logSink = _traceSink = -1;
    if (!_started) return;
    _started = false;
    // The engine goes first, while the services its scene may use are still set.
    engine::Engine::Get().Reset();
    platform::GetServices() = {};
}

// Whatever is thrown while looking up the field is taken as no field there.
std::optional<platform::FocusedField> Session::FieldAt(float x, float y) {
    try {
        return FrameStep::FieldAt(x, y);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace app

// The session every front end shares: services, trace, content, and the guarded frame.
#include "app/Session.h"

#include <algorithm>

#include "app/Seed.h"
#include "engine/Engine.h"
#include "game/content/Content.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/PreferenceStore.h"
#include "platform/Trace.h"

namespace app {

namespace {

void StampWithTheEngine() {
    platform::Trace::SetStampSource([] {
        auto& e = engine::Engine::Get();
        return platform::Trace::Stamp{e.GameTime(), e.RealTime(), e.FrameCount()};
    });
}

}  // namespace

void Session::Trace(std::function<void(const std::string&)> sink) {
    StampWithTheEngine();
    if (!sink || _traceSink >= 0) return;
    _traceSink = platform::Trace::AddSink(std::move(sink));
    _logSink = platform::Log::AddSink([](std::string_view line) {
        platform::Trace::Emit("log", {{"text", std::string(line)}});
    });
}

void Session::Start(SessionConfig config) {
    if (_started) {
        engine::Engine::Get().Reset();
        platform::GetServices() = {};
    }
    StampWithTheEngine();
    platform::GetServices() = config.services;
    _maxStep = std::max(MAX_FRAME_SECONDS, config.fixedStep);
    _started = true;
    if (config.prepare) config.prepare();
    if (config.seedRandom) SeedSharedRandom(config.seed, config.replayOption);
    auto& eng = engine::Engine::Get();
    if (config.widthPx > 0 && config.heightPx > 0) eng.SetScreenSize(config.widthPx, config.heightPx);
    if (config.registerContent) game::RegisterContent();
    if (!config.firstScene.empty()) eng.LoadScene(config.firstScene);
}

platform::FrameOutput Session::Frame(std::span<const platform::InputEvent> events, double dt, int widthPx,
                                     int heightPx, platform::Painter* painter) {
    float step = std::clamp(float(dt), 0.f, _maxStep);
    platform::FrameOutput out = _step.Run(events, step, widthPx, heightPx, painter);
    // What a busy lock kept back is tried again now and then; nothing to do when nothing waits.
    platform::Services& services = platform::GetServices();
    if (services.prefs) services.prefs->RetrySaves();
    if (services.notifications) services.notifications->RetrySaves();
    return out;
}

bool Session::FinishSaves() {
    platform::Services& services = platform::GetServices();
    // Both are finished even when the first loses something.
    bool prefs = !services.prefs || services.prefs->FinishSaves();
    bool notifications = !services.notifications || services.notifications->FinishSaves();
    return prefs && notifications;
}

void Session::Stop() {
    if (_logSink >= 0) platform::Log::RemoveSink(_logSink);
    if (_traceSink >= 0) platform::Trace::RemoveSink(_traceSink);
    _logSink = _traceSink = -1;
    if (!_started) return;
    _started = false;
    engine::Engine::Get().Reset();
    platform::GetServices() = {};
}

std::optional<platform::FocusedField> Session::FieldAt(float x, float y) {
    try {
        return FrameStep::FieldAt(x, y);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace app

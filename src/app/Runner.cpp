// Headless runner: services backed by files in a data folder, a fixed step, scripted input.
#include "app/Runner.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>

#include "app/ClipboardSharer.h"
#include "app/KeyNames.h"
#include "app/Seed.h"
#include "app/Session.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "platform/AnalyticsKit.h"
#include "platform/AudioDevice.h"
#include "platform/Clipboard.h"
#include "platform/JavaBridge.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/MemoryAnalyticsKit.h"
#include "platform/headless/MemoryClipboard.h"
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingJavaBridge.h"
#include "platform/store/FileAnalyticsKit.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"
#include "platform/store/MemoryNotificationCenter.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace app {

// Plays the game without a window: the constructor builds services on files or in memory and
// starts a Session over them, and Start then loads the first scene. Input methods such as Tap and
// Type queue platform events, and Step passes the queue to a session frame of fixed length. A
// trace sink counts events by name, which is what WaitForEvent compares with the number already
// waited for. RunScript maps each script command onto these same methods.
struct HeadlessRunner::Impl {
    std::unique_ptr<platform::PreferenceStore> prefs;
    std::unique_ptr<platform::NotificationCenter> notifications;
    std::unique_ptr<platform::AnalyticsKit> analytics;
    platform::RecordingAudioDevice audio;
    platform::RecordingJavaBridge bridge;
    platform::MemoryClipboard clipboard;
    // Holds a pointer to the clipboard above, which must stay declared first so that it is built
    // earlier and destroyed later.
    app::ClipboardSharer sharer{&clipboard, PlayPageUrl()};
    platform::HeadlessClock clock{[] { return engine::Engine::Get().RealTime(); }};
    // Null until the first Screenshot call makes it from the config's factory.
    std::unique_ptr<ScreenshotWriter> screenshots;
    // Declared after the stores and devices because it is given raw pointers to them: members are
    // destroyed in reverse order, so it goes first.
    app::Session session;
    // Not owned; while null, frames run without drawing.
    platform::Painter* framePainter = nullptr;
    std::function<void()> afterFrame;
    std::vector<platform::InputEvent> events;
    std::vector<int> traceSinks;
};

HeadlessRunner::HeadlessRunner(RunnerConfig config)
    : _impl(std::make_unique<Impl>()), _config(std::move(config)) {
    _impl->session.Trace(std::move(_config.trace));
    // Seeding comes before the session starts, so that random draws made during the start already
    // follow the seed. Without logSeed and without a seed, the shared generator is left as it is.
    if (_config.logSeed)
        SeedSharedRandom(_config.seed);
    else if (_config.seed)
        engine::Random::Seed(*_config.seed);
    _dataDir = _config.dataDir;
    if (_dataDir.empty() && !_config.memoryStores) {
        // mkdtemp needs the six X's and writes the real name over them in place, so tmpl holds the
        // new folder's path afterwards. Only a folder made here is marked as owned; one named by
        // the caller is never deleted.
        std::string tmpl = (std::filesystem::temp_directory_path() / "doodle-derby-XXXXXX").string();
        if (mkdtemp(tmpl.data())) {
            _dataDir = tmpl;
            _ownsDataDir = true;
        }
    }
    if (_config.memoryStores) {
        _impl->prefs = std::make_unique<platform::MemoryPreferenceStore>();
        _impl->notifications = std::make_unique<platform::MemoryNotificationCenter>();
        _impl->analytics = std::make_unique<platform::MemoryAnalyticsKit>();
    } else {
        _impl->prefs = std::make_unique<platform::FilePreferenceStore>(_dataDir);
        _impl->notifications = std::make_unique<platform::FileNotificationCenter>(_dataDir);
        _impl->analytics = std::make_unique<platform::FileAnalyticsKit>(_dataDir);
    }
    SessionConfig session;
    auto& s = session.services;
    s.prefs = _impl->prefs.get();
    s.notifications = _impl->notifications.get();
    s.analytics = _impl->analytics.get();
    s.audio = &_impl->audio;
    s.bridge = &_impl->bridge;
    s.clock = &_impl->clock;
    s.clipboard = &_impl->clipboard;
    s.sharer = &_impl->sharer;
    session.registerContent = _config.registerContent;
    session.firstScene.clear();  // Start loads it
    session.widthPx = _config.width;
    session.heightPx = _config.height;
    session.fixedStep = FrameSeconds();
    _impl->session.Start(std::move(session));
    // Counting needs only the names; the full lines are built only when the events are kept.
    auto count = [this](std::string_view ev, const nlohmann::json&) {
        // Looks up by view first, so a string is built only the first time a name is seen.
        auto it = _seenCount.find(ev);
        if (it == _seenCount.end()) it = _seenCount.emplace(std::string(ev), 0).first;
        ++it->second;
    };
    _impl->traceSinks.push_back(platform::Trace::AddEventSink(count));
    if (_config.keepEvents)
        _impl->traceSinks.push_back(platform::Trace::AddSink([this](const std::string& line) {
            // With exceptions turned off, a line that is not valid JSON is stored as a discarded
            // value, which EventsNamed skips.
            _events.push_back(nlohmann::json::parse(line, nullptr, false));
        }));
}

// The order matters. The sinks go first because they capture this runner, so nothing traced by
// Stop reaches them. The session stops while its services still exist, and the stores are gone
// before their folder is removed. The error code keeps a failed removal from throwing out of the
// destructor.
HeadlessRunner::~HeadlessRunner() {
    for (int id : _impl->traceSinks) platform::Trace::RemoveSink(id);
    _impl->session.Stop();
    _impl.reset();
    if (_ownsDataDir) {
        std::error_code ec;
        std::filesystem::remove_all(_dataDir, ec);
    }
}

bool HeadlessRunner::FinishSaves() {
    return _impl->session.FinishSaves();
}

platform::PreferenceStore& HeadlessRunner::Prefs() {
    return *_impl->prefs;
}
platform::NotificationCenter& HeadlessRunner::Notifications() {
    return *_impl->notifications;
}
platform::AnalyticsKit& HeadlessRunner::Analytics() {
    return *_impl->analytics;
}
platform::RecordingAudioDevice& HeadlessRunner::Audio() {
    return _impl->audio;
}
platform::RecordingJavaBridge& HeadlessRunner::Bridge() {
    return _impl->bridge;
}
platform::Clipboard& HeadlessRunner::Clipboard() {
    return _impl->clipboard;
}

// The id joins the runner's own sinks and is removed with them in the destructor, so whatever the
// sink captures has to live as long as the runner.
void HeadlessRunner::AddTraceSink(std::function<void(const std::string&)> sink) {
    _impl->traceSinks.push_back(platform::Trace::AddSink(std::move(sink)));
}

void HeadlessRunner::AddTraceEventSink(platform::Trace::EventSink sink) {
    _impl->traceSinks.push_back(platform::Trace::AddEventSink(std::move(sink)));
}

void HeadlessRunner::Start() {
    engine::Engine::Get().LoadScene(_config.startScene);
}

void HeadlessRunner::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        _impl->session.Frame(_impl->events, FrameSeconds(), _config.width, _config.height,
                             _impl->framePainter);
        // Cleared inside the loop, so queued input reaches only the first of several frames.
        _impl->events.clear();
        if (_impl->afterFrame) _impl->afterFrame();
    }
}

void HeadlessRunner::SetPaused(PauseCause cause, bool on) {
    _impl->session.SetPaused(cause, on);
}

void HeadlessRunner::AfterEachFrame(std::function<void()> hook) {
    _impl->afterFrame = std::move(hook);
}

void HeadlessRunner::Resize(int widthPx, int heightPx) {
    // At least one pixel, since TapElement divides by both sizes. The session learns the new size
    // with its next frame.
    _config.width = std::max(widthPx, 1);
    _config.height = std::max(heightPx, 1);
}

void HeadlessRunner::DrawEveryFrame(platform::Painter* painter) {
    _impl->framePainter = painter;
    // A newly given painter does not hold the earlier picture, so the next drawn frame must
    // repaint everything.
    _impl->session.Invalidate();
}

const engine::RetainedRenderer& HeadlessRunner::Renderer() const {
    return _impl->session.Renderer();
}

namespace {

// Frames in `seconds` at `fps`, never wrapping: what no run could reach is held at the largest count.
long long FramesIn(double seconds, int fps) {
    const double frames = seconds * fps;
    // Written as a negation so that NaN also gives 0, along with zero and negative times.
    if (!(frames > 0)) return 0;
    // The bound lies just under the largest long long, about 9.22e18, so llround below never gets
    // a value it cannot represent.
    if (frames >= 9.0e18) return std::numeric_limits<long long>::max();
    // Rounds to the nearest frame: at 60 fps, 0.25 s is 15 frames, 0.01 s (0.6) is 1 and 0.008 s
    // (0.48) is none.
    return std::llround(frames);
}

}  // namespace

void HeadlessRunner::RunSeconds(double seconds) {
    for (long long frames = FramesIn(seconds, _config.fps); frames > 0;) {
        // Step counts in int, so long runs are cut up: 2,000,000 frames become 1,048,576 and then
        // 951,424.
        const int chunk = int(std::min<long long>(frames, 1 << 20));
        Step(chunk);
        frames -= chunk;
    }
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, double maxSeconds) {
    long long frames = FramesIn(maxSeconds, _config.fps);
    for (long long i = 0; i < frames; ++i) {
        // Asked before each frame, so a condition that already holds costs no frame.
        if (done()) return true;
        Step();
    }
    // Catches a condition met by the very last frame, and is the only test when the time allows no
    // frames.
    return done();
}

bool HeadlessRunner::WaitForEvent(const std::string& ev, double maxSeconds) {
    // Each wait takes the next event of that name not taken by an earlier wait, so an event traced
    // by the command just before (a tap's pick) counts.
    bool ok = RunUntil([&] { return _seenCount[ev] > _waitedCount[ev]; }, maxSeconds);
    // Only a successful wait uses up an event. With two traced and none taken, two waits return at
    // once and a third runs frames until another comes.
    if (ok) ++_waitedCount[ev];
    return ok;
}

// Takes fractions of the screen measured from the bottom-left, and runs one frame with the press:
// {0.5, 0.125} on 540x960 becomes pixel (270, 120).
void HeadlessRunner::Press(engine::Vec2 f) {
    _impl->events.push_back(platform::InputEvent::Pointer(
        platform::InputEvent::Kind::PointerDown, f.x * float(_config.width), f.y * float(_config.height)));
    Step();
}

void HeadlessRunner::Release(engine::Vec2 f) {
    _impl->events.push_back(platform::InputEvent::Pointer(
        platform::InputEvent::Kind::PointerUp, f.x * float(_config.width), f.y * float(_config.height)));
    Step();
}

void HeadlessRunner::Move(engine::Vec2 f) {
    _impl->events.push_back(platform::InputEvent::Pointer(
        platform::InputEvent::Kind::PointerMove, f.x * float(_config.width), f.y * float(_config.height)));
    Step();
}

// Spans two frames, the press in one and the release in the next.
void HeadlessRunner::Tap(engine::Vec2 f) {
    Press(f);
    Release(f);
}

bool HeadlessRunner::TapElement(const std::string& name) {
    auto& eng = engine::Engine::Get();
    engine::Element* e = eng.FindActive(name);
    if (!e) return false;
    engine::Vec2 c = eng.ScreenCenter(e);
    // Tap wants fractions, so the centre in pixels is divided here by the size that Press and
    // Release multiply by again.
    Tap({c.x / float(_config.width), c.y / float(_config.height)});
    return true;
}

void HeadlessRunner::Type(const std::string& text) {
    _impl->events.push_back(platform::InputEvent::Typed(platform::InputEvent::Kind::Text, text));
    Step();
}

bool HeadlessRunner::Key(const std::string& name) {
    auto k = KeyByName(name);
    if (!k) return false;
    _impl->events.push_back(platform::InputEvent::KeyDown(*k));
    // The first frame receives the key, the second runs with no input.
    Step(2);
    return true;
}

bool HeadlessRunner::Screenshot(const std::string& path, std::string* error) {
    if (!_impl->screenshots && _config.screenshots) _impl->screenshots = _config.screenshots();
    if (!_impl->screenshots) {
        if (error) *error = "this program draws no screenshots";
        return false;
    }
    // Draws straight from the engine without running a frame, so taking a picture does not advance
    // the game or use up queued input.
    engine::Engine::Get().Render(_impl->screenshots->Painter(), _config.width, _config.height);
    return _impl->screenshots->WritePng(path, error);
}

// Returns copies in traced order; without keepEvents nothing is stored and the result is empty.
std::vector<nlohmann::json> HeadlessRunner::EventsNamed(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& e : _events)
        if (e.is_object() && e.value("ev", "") == ev) out.push_back(e);
    return out;
}

int HeadlessRunner::RunScript(const Script& script, std::ostream& err) {
    for (const auto& c : script.commands) {
        auto where = "line " + std::to_string(c.line) + ": ";
        switch (c.op) {
            case ScriptOp::Wait:
                RunSeconds(c.seconds);
                break;
            case ScriptOp::Tap:
                Tap({c.x, c.y});
                break;
            case ScriptOp::Press:
                Press({c.x, c.y});
                break;
            case ScriptOp::Release:
                Release({c.x, c.y});
                break;
            case ScriptOp::Move:
                Move({c.x, c.y});
                break;
            case ScriptOp::TapElement:
                if (!TapElement(c.text)) {
                    err << where << "no active element named '" << c.text << "'\n";
                    return 1;
                }
                break;
            case ScriptOp::Type:
                Type(c.text);
                break;
            case ScriptOp::Key:
                Key(c.text);
                break;
            case ScriptOp::Screenshot: {
                std::string e;
                if (!Screenshot(c.text, &e)) {
                    err << where << "screenshot failed: " << e << "\n";
                    return 1;
                }
                break;
            }
            case ScriptOp::WaitFor:
                if (!WaitForEvent(c.text, c.seconds)) {
                    err << where << "no '" << c.text << "' event within " << c.seconds << " s\n";
                    return 1;
                }
                break;
            case ScriptOp::Quit:
                return 0;
        }
    }
    return 0;
}

}  // namespace app

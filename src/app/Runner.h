// The headless runner: fixed-step frames as fast as possible, scripted input, traces and screenshots.
// Tests, the simulator and the benchmarks drive the real game through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ScreenshotWriter.h"
#include "app/Script.h"
#include "app/Session.h"
#include "engine/Math.h"
#include "platform/Trace.h"
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingJavaBridge.h"

namespace platform {
class PreferenceStore;
class NotificationCenter;
class AnalyticsKit;
class Clock;
class Painter;
class Clipboard;
}  // namespace platform

namespace engine {
class RetainedRenderer;
}

namespace app {

struct RunnerConfig {
    int width = 540, height = 960;
    int fps = 60;
    std::optional<uint64_t> seed;
    // Seeds with `seed` or fresh entropy and logs the seed in use (a launch of the program); off: only a
    // given `seed` is set, silently.
    bool logSeed = false;
    std::filesystem::path dataDir;  // empty: a new temporary folder, removed with the runner
    std::string startScene = "Loading";
    bool memoryStores = false;     // in-memory preferences/notifications/analytics (fast simulations)
    bool keepEvents = true;        // keep every traced event in memory (events())
    bool registerContent = false;  // register the game's content (off: the caller registered its scenes)
    // Receives every traced line, and every debug-log line as a `log` event (--trace).
    std::function<void(const std::string&)> trace;
    // Makes the writer of `screenshot` commands when the first one comes; without it they fail.
    std::function<std::unique_ptr<ScreenshotWriter>()> screenshots;
};

class HeadlessRunner {
  public:
    explicit HeadlessRunner(RunnerConfig config);
    ~HeadlessRunner();

    // Loads the start scene; the content must have been registered.
    void Start();
    void Step(int frames = 1);
    void RunSeconds(double seconds);
    // Runs frames until `done` holds; false when `maxSeconds` of game frames pass first.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds);
    // Runs until the next event named `ev` that no earlier wait took; false after the limit.
    bool WaitForEvent(const std::string& ev, double maxSeconds);

    // Input in fractions of the screen from the bottom-left.
    void Press(engine::Vec2 frac);
    void Release(engine::Vec2 frac);
    // Moves the pointer (a stroke, while it is pressed) and runs one frame.
    void Move(engine::Vec2 frac);
    void Tap(engine::Vec2 frac);
    // Taps the centre of the first active element with that name; false when there is none.
    bool TapElement(const std::string& name);
    void Type(const std::string& text);
    bool Key(const std::string& name);
    bool Screenshot(const std::string& path, std::string* error);
    // Draws every following frame into `painter` as a window would, repainting only what changed (null:
    // draw nothing, the default); the first of them repaints everything.
    void DrawEveryFrame(platform::Painter* painter);
    const engine::RetainedRenderer& Renderer() const;
    // Calls `hook` after every following frame (after its drawing); an empty function removes it.
    void AfterEachFrame(std::function<void()> hook);
    // Pauses the game for `cause` or ends that cause, as a window or page that is no longer seen does.
    void SetPaused(PauseCause cause, bool on);
    // The screen takes a new size from the next frame on, as a window does when it is resized.
    void Resize(int widthPx, int heightPx);
    int Width() const { return _config.width; }
    int Height() const { return _config.height; }

    // Runs a parsed script; returns the exit code (0, or 1 on a failed command) and reports to `err`.
    int RunScript(const Script& script, std::ostream& err);
    // The run's last saves (Session::FinishSaves): false when something could not be saved.
    bool FinishSaves();

    const std::vector<nlohmann::json>& Events() const { return _events; }
    void ClearEvents() { _events.clear(); }
    // Events of one kind seen so far.
    std::vector<nlohmann::json> EventsNamed(const std::string& ev) const;
    const std::filesystem::path& DataDir() const { return _dataDir; }
    float FrameSeconds() const { return 1.f / float(_config.fps); }

    platform::PreferenceStore& Prefs();
    platform::NotificationCenter& Notifications();
    platform::AnalyticsKit& Analytics();
    platform::RecordingAudioDevice& Audio();
    platform::RecordingJavaBridge& Bridge();
    platform::Clipboard& Clipboard();

    // Adds a sink that receives every traced line (for --trace).
    void AddTraceSink(std::function<void(const std::string&)> sink);
    // Adds a sink that receives every traced event's name and fields, without building lines.
    void AddTraceEventSink(platform::Trace::EventSink sink);

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    RunnerConfig _config;
    std::filesystem::path _dataDir;
    bool _ownsDataDir = false;
    std::vector<nlohmann::json> _events;
    std::map<std::string, long long, std::less<>> _seenCount, _waitedCount;
};

}  // namespace app

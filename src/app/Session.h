// One run of the game, the same for every front end. The front end hands it its devices and stores;
// the session puts them into the platform services, owns the trace and log sinks and the trace's stamp,
// registers the game's content and loads the first scene (Start), runs each frame (Frame: the input
// events in, the engine's frame, the retained drawing of what changed, with the frame's time step
// clamped and anything the game throws caught and logged), and takes it all down again (Stop).
//
// A front end is then a short loop: open the window or canvas, turn device events into input events,
// call Frame, present what it repainted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/FrameStep.h"
#include "platform/FrameOutput.h"
#include "platform/InputEvent.h"
#include "platform/Painter.h"
#include "platform/Services.h"

namespace app {

struct SessionConfig {
    // The front end's devices and stores (the game's scenes need every one but the clipboard and the
    // sharer).
    platform::Services services;
    // Seeds the shared random generator at Start and logs the seed (traced when tracing): with `seed`, or
    // with fresh entropy without one. `replayOption` is how the log line says to give the seed back.
    bool seedRandom = false;
    std::optional<uint64_t> seed;
    std::string replayOption = "--seed ";
    // The front end's own set-up that needs the services and the trace (a resource root, clips asked
    // for early), run at Start before the seed and the content.
    std::function<void()> prepare;
    // Registers the game's content at Start; off where the caller registered its own scenes.
    bool registerContent = true;
    // Loaded at Start (empty: the caller loads one itself).
    std::string firstScene = "Loading";
    // The screen's size in device pixels when Start runs (0: left as the engine has it).
    int widthPx = 0, heightPx = 0;
    // A front end with a fixed step (headless) gives it here: that step is never clamped.
    float fixedStep = 0;
};

// Why the game is paused: it is while any of these holds.
enum class PauseCause : unsigned {
    Unfocused = 1u << 0,  // the desktop window lost the keyboard to another window
    Minimised = 1u << 1,  // the desktop window is minimised or hidden
    Hidden = 1u << 2,     // the browser's page is hidden (another tab, a locked phone)
    Sideways = 1u << 3,   // a phone held sideways, with the page's cover over the game
};

// The cause's name as the trace writes it ("unfocused", "minimised", "hidden", "sideways").
const char* PauseCauseName(PauseCause cause);

class Session {
  public:
    // After a stall (a hidden tab, a debugger, a slow disk) one frame advances the game by at most this.
    // A tenth of a second keeps a stalled frame from jumping a tween or a bot's move by much, and stays
    // above the longest frame a slow phone draws.
    static constexpr float MAX_FRAME_SECONDS = 0.1f;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() { Stop(); }

    // Sends every traced line, and every debug-log line as a `log` event, to `sink` until Stop (an empty
    // sink: nothing). A front end calls it before it makes its devices and stores, so that what they log
    // on opening (a damaged save) is traced too.
    void Trace(std::function<void(const std::string&)> sink);
    void Start(SessionConfig config);
    // One frame of `dt` real seconds (clamped to 0..MAX_FRAME_SECONDS) on a screen of `widthPx` x
    // `heightPx` device pixels, drawing what changed into `painter` when there is one. Nothing thrown by
    // the game leaves this call.
    platform::FrameOutput Frame(std::span<const platform::InputEvent> events, double dt, int widthPx,
                                int heightPx, platform::Painter* painter);
    // Pauses the game for `cause` (on) or ends that cause (off); traced as `pause` (`on`, `why`) when the
    // game as a whole stops or goes on. While paused, Frame runs and draws nothing: the round's clock, the
    // bots and every delayed action and animation stand still, the sounds are held (the audio device's
    // SetPaused), and input is dropped, but for releases, which end a press off screen so that it clicks
    // nothing. The first frame after the last cause ends takes no time: the game goes on where it stood.
    void SetPaused(PauseCause cause, bool on);
    bool Paused() const { return _pauses != 0; }

    // The run's last saves, before Stop: what the stores still keep in memory is written, waiting for
    // other copies of the game as long as it takes. False when something could not be saved (the
    // stores logged what).
    bool FinishSaves();
    // Frees the scene, empties the services and removes the trace's sinks (the stores the services
    // pointed at may go after this). Safe to call twice.
    void Stop();

    bool Started() const { return _started; }
    // The next frame drawn repaints everything (the window was exposed, the canvas was reset).
    void Invalidate() { _step.Invalidate(); }
    const engine::RetainedRenderer& Renderer() const { return _step.Renderer(); }
    // The text field under a point in pixels from the bottom-left, if any (nothing when asking failed).
    static std::optional<platform::FocusedField> FieldAt(float x, float y);

  private:
    FrameStep _step;
    float _maxStep = MAX_FRAME_SECONDS;
    int _traceSink = -1, _logSink = -1;
    bool _started = false;
    unsigned _pauses = 0;   // PauseCause bits
    bool _resumed = false;  // the next frame is the first after a pause
    std::vector<platform::InputEvent> _releases;
};

}  // namespace app

// One frame of the game, the same for every front end: the backend's input events in (the engine
// dispatches every one of them, in order, as its frame begins), the engine's frame, then the retained
// drawing of what changed. The desktop window, the browser's animation frame and the headless runner each
// call it once per frame; they only turn their device's events into plain input events and present what
// it drew.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/RetainedRenderer.h"
#include "engine/Ui.h"
#include "platform/FrameOutput.h"
#include "platform/InputEvent.h"
#include "platform/Painter.h"

namespace app {

class FrameStep {
  public:
    using Result = platform::FrameOutput;

    // Runs one frame of `dt` seconds on a screen of `widthPx` x `heightPx` device pixels. With a painter,
    // draws what changed into it. Nothing thrown by the game leaves this call: it is logged (the first
    // few times) and the frame goes on.
    Result Run(std::span<const platform::InputEvent> events, float dt, int widthPx, int heightPx,
               platform::Painter* painter);
    // Queues input events on the engine without running a frame (they act at the next one, in order).
    static void Feed(std::span<const platform::InputEvent> events);
    // The text field under a point in pixels from the bottom-left, if any, as a backend needs it to open
    // its own text box inside the gesture (before the engine has seen the press).
    static std::optional<platform::FocusedField> FieldAt(float x, float y);
    // The next frame drawn repaints everything (the window was exposed, the canvas was reset).
    void Invalidate() { _renderer.Invalidate(); }
    const engine::RetainedRenderer& Renderer() const { return _renderer; }
    // Keeps the accessible layer's view from now on, handed back with every frame (a backend that shows
    // one asks; headless runs that test it too). It is read again only on frames where something was
    // drawn or input came, and its announcements come at most one a second (ANNOUNCE_SECONDS of real
    // time), those that came meanwhile said together.
    void KeepAccessible(bool on);
    static constexpr double ANNOUNCE_SECONDS = 1.0;

  private:
    template <class Fn>
    bool Guarded(const char* what, Fn&& fn);
    void ReadFocusedField();
    // Reads the nodes again when `look`; says what waits to be said when its time has come. True while
    // something still waits.
    bool UpdateAccess(bool look);

    engine::RetainedRenderer _renderer;
    platform::FocusedField _field;
    std::vector<platform::RectF> _none;
    int _errors = 0;
    bool _accessOn = false;
    platform::AccessView _access;
    std::vector<platform::AccessNode> _scratch;
    std::vector<engine::Accessible*> _shown;
    std::string _waiting;  // announcements not said yet
    double _lastSaid = -1e9;
};

}  // namespace app

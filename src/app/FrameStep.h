// One frame of the game, the same for every front end: the backend's input events in (the engine
// dispatches every one of them, in order, as its frame begins), the engine's frame, then the retained
// drawing of what changed. The desktop window, the browser's animation frame and the headless runner each
// call it once per frame; they only turn their device's events into plain input events and present what
// it drew.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/RetainedRenderer.h"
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

  private:
    template <class Fn>
    bool Guarded(const char* what, Fn&& fn);
    void ReadFocusedField();

    engine::RetainedRenderer _renderer;
    platform::FocusedField _field;
    std::vector<platform::RectF> _none;
    int _errors = 0;
};

}  // namespace app

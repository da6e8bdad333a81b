// The engine: scenes by name, the frame loop, time, input and rendering. The current scene owns its
// delayed actions and value animations; the engine runs them in its frame.
//
// Frame order (RunFrame): input dispatch (every event queued since the last frame, in order: presses,
// releases, moves, keys and typing), physics steps (fixed step scaled by the time
// scale), pending starts and frame ticks, component updates (animators, particles), the scene's delayed
// actions that came due, its value animations, deferred destroys, a scene load requested during the frame.
// Rendering is a separate call so that headless runs draw only for screenshots.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Element.h"
#include "engine/Scene.h"
#include "platform/InputEvent.h"
#include "platform/Painter.h"

namespace engine {

class Behaviour;

using platform::Key;

// The primary pointer as the frame's behaviours see it, once the frame's input has been dispatched.
// One sample of the primary pointer: where it went down, each place it moved to while held, where it
// came up.
struct PointerSample {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Move;
    Vec2 px{0, 0};
};

struct InputState {
    bool primaryHeld = false;
    bool primaryPressed = false;   // pressed at least once during this frame (a key's tap included)
    bool primaryReleased = false;  // released at least once during this frame
    // Pixels from the bottom-left corner: where the last event put the pointer (inside a button's click
    // handler, where that click was).
    Vec2 pointer{0, 0};
    // Every sample of the primary pointer this frame from its press to its release, in order (moves while
    // held are never merged, so a fast stroke keeps all of its points).
    std::vector<PointerSample> samples;
};

class Engine {
  public:
    // The runtime's engine.
    static Engine& Get();

    // Drops the scene (with its tweens and delayed actions) and the scene registrations, and zeroes time
    // (tests).
    void Reset();

    void RegisterScene(const std::string& name, std::function<void(Scene&)> build);
    bool HasScene(const std::string& name) const;
    // Replaces the current scene at the end of the frame (at once when no scene is loaded yet).
    void LoadScene(const std::string& name);
    Scene* CurrentScene() const { return _scene.get(); }

    // Runs one frame of `realDt` seconds of real time.
    void RunFrame(float realDt);
    // Draws the whole of the current scene's canvases into a new frame of the given pixel size.
    void Render(platform::Painter& painter, int widthPx, int heightPx);
    // Draws every graphic of the current scene into a display list, in drawing order, one item each.
    void DrawItems(class DisplayList& list, int widthPx, int heightPx);

    // --- input, fed by the backend before RunFrame: each call queues one event, and the next frame
    // dispatches them all in the order they came (two taps in one frame are two taps).
    void SetScreenSize(int widthPx, int heightPx);
    int ScreenWidth() const { return _screenW; }
    int ScreenHeight() const { return _screenH; }
    // `clicks` counts the presses of a double or triple click: on a text field, 2 selects the word
    // under the pointer and 3 all of the text.
    void PointerDown(Vec2 px, int clicks = 1);
    void PointerUp(Vec2 px);
    void PointerMove(Vec2 px);
    // A key edits the focused text field; with none, it taps the element whose KeyShortcut answers it
    // (nothing while the pointer is held).
    void KeyDown(Key k);
    void TextInput(const std::string& utf8);
    // The platform's own text box replaced the focused field's whole text.
    void FieldText(const std::string& utf8);
    const InputState& Input() const { return _input; }
    // True once a key shortcut has tapped something (since the last Reset): key caps show from then on.
    bool KeyboardUsed() const { return _keyboardUsed; }
    // The topmost active button or input field under a point in pixels, if any.
    Element* HitTest(Vec2 px) const;
    // The centre of an element's (scaled) rectangle in pixels from the bottom-left.
    Vec2 ScreenCenter(const Element* e) const;
    // An element's (scaled) rectangle in pixels from the bottom-left (x, y its lower-left corner).
    Rect ScreenRect(const Element* e) const;
    // The first active element of the current scene with this name (canvases shown or not).
    Element* FindActive(const std::string& name) const;
    // The input field that takes typed text, if any.
    class InputField* FocusedField() const;
    // The button a controller's focus is on (moved by the Focus keys, tapped by Activate), if any; a ring
    // is drawn around it. A press of the pointer, or Escape, drops it.
    Element* NavigationFocus() const;

    // --- time
    double GameTime() const { return _time; }
    double RealTime() const { return _realTime; }
    float DeltaTime() const { return _dt; }
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    float FixedDeltaTime() const { return _fixedDt; }
    void SetFixedDeltaTime(float s) { _fixedDt = s; }
    long long FrameCount() const { return _frame; }

    // The current scene's delayed actions still to run.
    size_t PendingDelayCount() const { return _scene ? _scene->PendingDelayCount() : 0; }

    // True while anything moves on its own (tweens, playing animators, particles).
    bool IsAnimating() const;

    std::string productName = "DoodleDerby";
    Color clearColor = Color::FromBytes(0xFF, 0xF6, 0xE9);
    // Layout reference size; the root canvas scales it to the screen, matching width and height by half.
    Vec2 referenceSize{1080.f, 1920.f};

  private:
    friend class Runtime;  // the one engine lives in the runtime
    Engine() = default;
    void DoLoadScene(const std::string& name);
    void DispatchInput();
    void Press(Vec2 px, int clicks);
    void Release(Vec2 px);
    void EditField(class InputField& f, Key k);
    // Where the shortcut for `k` taps, when an active element on a shown layer answers it.
    bool ShortcutTap(Key k, Vec2& px) const;
    // Moves the navigation focus to the nearest tappable element in the Focus key's direction (the first
    // move picks the one nearest the screen's centre); a button covering the screen is never taken.
    void Navigate(Key k);
    // Where a tap on `e` lands: its shortcut's own point when it has one, else its centre.
    Vec2 TapPoint(const Element* e) const;
    // Draws the ring around the navigation focus, if any, `unitsToPx` converting layout units to pixels.
    void DrawFocusRing(platform::Painter& painter, float unitsToPx, int heightPx) const;

    std::vector<std::pair<std::string, std::function<void(Scene&)>>> _sceneBuilders;
    std::unique_ptr<Scene> _scene;
    std::optional<std::string> _pendingScene;

    double _time = 0, _realTime = 0, _physicsAccumulator = 0;
    float _dt = 0, _unscaledDt = 0, _timeScale = 1, _fixedDt = 0.02f;
    long long _frame = 0;

    int _screenW = 540, _screenH = 960;
    InputState _input;
    std::vector<platform::InputEvent> _queue;  // input waiting for the next frame, oldest first
    bool _keyboardUsed = false;
    bool _queuedHeld = false;  // the primary pointer is down as far as the queued events go
    ElementId _pressedTarget;
    ElementId _focused;
    ElementId _navFocus;
};

// Shorthands for the engine's clock and input, as behaviours use them.
namespace Time {
inline float DeltaTime() {
    return Engine::Get().DeltaTime();
}
inline double Now() {
    return Engine::Get().GameTime();
}
}  // namespace Time

}  // namespace engine

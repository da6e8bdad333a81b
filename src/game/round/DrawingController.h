// Drawing playback: puts the current question's drawing on screen, plays it stretched to the drawing
// time (20 s, or 5 s in fast mode) and runs the round timer for the same time.
#pragma once

#include <functional>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class DataLevel;
class TimerController;

class DrawingController : public engine::Behaviour {
  public:
    static constexpr float NORMAL_DURATION = 20.f;
    static constexpr float FAST_DURATION = 5.f;

    // Wired by the scene; nothing here uses it.
    engine::Label* pointsQuestion = nullptr;
    TimerController* timerController = nullptr;

    // Shows the still drawing of the level's current question, ready to play.
    void SetDraw(const DataLevel& dataLevel);
    // Plays the drawing and starts the timer; the timer calls `onEndDraw` once when the points run out.
    // Does nothing before the first SetDraw.
    void StartDraw(std::function<void()> onEndDraw);
    // Switch the rest of the question to the 20 s or the 5 s drawing time, drawing and timer together.
    void NormalDrawing();
    void FastDrawing();
    // Removes the drawing and resets the timer and the drawing time for the next question.
    void ResetDraw();
    float GetDrawDuration() const { return _drawDuration; }
    // Kept for scene bindings; they do nothing.
    void StartTimer() {}
    void OnEndDraw() {}

    // The animator of the drawing on screen, or null (none yet, or the drawing has been freed).
    engine::Animator* CurrentAnimator() const;
    // The drawing copy on screen, or null.
    engine::Element* CurrentDrawing() const { return engine::Element::Find(_previousObject); }

  private:
    void SetDrawDuration(float seconds);
    void ApplySpeed(engine::Animator& animator) const;

    // Held as element handles: the drawing is freed a frame after ResetDraw, while the fast-draw button's
    // reset may still set its speed.
    engine::ElementId _animatorElement;
    float _drawDuration = NORMAL_DURATION;
    engine::ElementId _previousObject;
};

}  // namespace game

// The round timer: counts a right answer's value down from 4 points to 0 over four equal point steps,
// shown as a ring that fills once per step and a "N PTS" label, and calls back when the points run out.
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class TimerController : public engine::Behaviour {
  public:
    // The ring's background, tinted with the colour of the current points.
    engine::Image* parentTimer = nullptr;
    // The filling ring (fill amount = progress of the current step), tinted with the next lower colour.
    engine::Image* fillTimer = nullptr;
    // "{points} PTS", empty once the timer has stopped.
    engine::Label* pointsTimer = nullptr;
    engine::Color color1 = engine::Color::FromBytes(41, 87, 153, 255);
    engine::Color color2 = engine::Color::FromBytes(101, 150, 204, 255);

    void Setup() override;
    void Tick() override;
    void OnDestroyed() override;

    // Back to 4 points, the "4 PTS" label and the start tints; the fill and the running flag stay.
    void ResetTimer();
    // One point step lasts a quarter of `seconds`.
    TimerController& SetDuration(float seconds);
    // Runs from where the timer stands (it does not reset); `callback` is called when the points run out.
    void Begin(std::function<void()> callback);
    // Stops counting and calls the callback given to Begin.
    void Stop();
    int GetCurrentPoints() const { return _currentPoints; }
    // Resets the timer when a game is in progress (for bindings made in the scene).
    void OnEnd();
    // The tint for a points value: 4, 3, 2 and 1 have their own, anything else the zero-point colour.
    engine::Color GetColorByPoint(int points) const;

    // The length of one point step in seconds.
    float StepDuration() const { return _remainingStepDuration; }
    bool IsRunning() const { return _isRunning; }

  private:
    // The drawing playback changes the step length directly when the drawing speed changes.
    friend class DrawingController;

    void SetPoints(int points);
    void ShowPoints();

    // Despite its name this is the length of a whole point step.
    float _remainingStepDuration = 0.f;
    // Starts at 4 so that the set-up's reset is not traced as a change of points.
    int _currentPoints = 4;
    engine::Color _fourPointsColor, _threePointsColor, _twoPointsColor, _onePointsColor, _zeroPointsColor;
    bool _isRunning = false;
    std::function<void()> _onEnd;
};

}  // namespace game

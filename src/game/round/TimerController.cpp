// Round timer: point steps, ring tints, label and the end callback.
#include "game/round/TimerController.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "game/core/DataState.h"
#include "platform/Trace.h"

namespace game {

void TimerController::Setup() {
    // The ring and its fill always show the two different blues.
    _fourPointsColor = color1;
    _threePointsColor = color2;
    _twoPointsColor = color1;
    _onePointsColor = color2;
    _zeroPointsColor = color1;
    ResetTimer();
}

void TimerController::OnDestroyed() {
    CancelInvokes();
}

void TimerController::ResetTimer() {
    SetPoints(4);
    ShowPoints();
    _remainingStepDuration = 0.f;
    if (parentTimer) parentTimer->color = _fourPointsColor;
    if (fillTimer) fillTimer->color = _threePointsColor;
}

TimerController& TimerController::SetDuration(float seconds) {
    _remainingStepDuration = seconds * 0.25f;
    return *this;
}

void TimerController::Begin(std::function<void()> callback) {
    _onEnd = std::move(callback);
    GetElement()->SetActive(true);
    CancelInvokes();
    _isRunning = true;
}

void TimerController::Stop() {
    _isRunning = false;
    // A copy, so that a callback that starts the timer again cannot free the function being run.
    auto onEnd = _onEnd;
    if (onEnd) onEnd();
}

void TimerController::OnEnd() {
    if (DataState::IsPlaying()) ResetTimer();
}

engine::Color TimerController::GetColorByPoint(int points) const {
    switch (points) {
        case 4:
            return _fourPointsColor;
        case 3:
            return _threePointsColor;
        case 2:
            return _twoPointsColor;
        case 1:
            return _onePointsColor;
        default:
            return _zeroPointsColor;
    }
}

void TimerController::Tick() {
    if (!_isRunning) return;
    if (_currentPoints <= 0) {
        if (pointsTimer) pointsTimer->text = "";
        Stop();
        return;
    }
    if (!fillTimer) return;
    // A step length of 0 ends a step on every tick.
    float advance = _remainingStepDuration > 0.f ? engine::Time::DeltaTime() / _remainingStepDuration : 1.f;
    fillTimer->SetFillAmount(fillTimer->FillAmount() + advance);
    if (fillTimer->FillAmount() < 1.f) return;

    // The step is over; any overshoot is dropped rather than carried into the next step.
    fillTimer->SetFillAmount(0.f);
    SetPoints(_currentPoints - 1);
    if (parentTimer) parentTimer->color = GetColorByPoint(_currentPoints);
    fillTimer->color = GetColorByPoint(_currentPoints - 1);
    ShowPoints();
    engine::Tweens::PunchScale(GetElement(), {0.25f, 0.25f, 0.25f}, 0.5f, 10, 2.f);
}

void TimerController::SetPoints(int points) {
    if (points == _currentPoints) return;
    _currentPoints = points;
    if (platform::Trace::Enabled()) platform::Trace::Emit("points", {{"value", points}});
}

void TimerController::ShowPoints() {
    if (pointsTimer) pointsTimer->text = std::to_string(_currentPoints) + " PTS";
}

}  // namespace game

// Fast-draw button: appearance, taps and the mode it applies to the drawing playback.
#include "game/round/FastButtonController.h"

#include "engine/Resources.h"
#include "engine/Tween.h"
#include "game/round/DrawingController.h"

namespace game {

void FastButtonController::Setup() {
    _button = GetElement()->GetComponent<engine::Button>();
    _animator = GetElement()->GetComponent<engine::Animator>();
    if (_button) _button->onClick.AddListener([this] { OnClick(); });
    // The idle animation stays off until the first Show has finished growing the button.
    EnableAnimator(false);
}

void FastButtonController::Show() {
    _isShown = true;
    engine::Tweens::Scale(GetElement(), {1.f, 1.f, 1.f}, 0.5f).OnComplete([this] {
        if (_isShown) EnableAnimator(true);
    });
}

void FastButtonController::Hide() {
    _isShown = false;
    EnableAnimator(false);
    engine::Tweens::Scale(GetElement(), {0.f, 0.f, 0.f}, 0.5f);
}

void FastButtonController::OnClick() {
    if (_isClicked) return;
    _isClicked = true;
    // The idle animation pauses for the length of the punch; the completion below turns it back on
    // if the button is still shown.
    EnableAnimator(false);
    engine::Tweens::PunchScale(GetElement(), {0.25f, 0.25f, 0.25f}, 0.5f, 10, 2.f).OnComplete([this] {
        if (_isShown) EnableAnimator(true);
        // Cleared even when the button was hidden during the punch, otherwise taps after the next
        // Show would be ignored.
        _isClicked = false;
    });
    // The mode changes at once rather than when the punch ends, so drawing and timer change pace
    // with the tap.
    _isFast = !_isFast;
    RefreshButton();
}

void FastButtonController::ResetFastButton() {
    _isFast = false;
    RefreshButton();
}

// Pushes the mode to the playback, then labels the button with the opposite one: when _isFast is
// true the drawing takes 5 s, a point step 1.25 s, and the text reads NORMAL.
void FastButtonController::RefreshButton() {
    if (drawingController) {
        if (_isFast)
            drawingController->FastDrawing();
        else
            drawingController->NormalDrawing();
    }
    if (childImage)
        childImage->sprite =
            engine::Resources::LoadSprite(std::string("Images/icon-") + (_isFast ? "play" : "fast-play"));
    if (buttonText) buttonText->text = _isFast ? "NORMAL" : "FAST";
}

void FastButtonController::EnableAnimator(bool on) {
    if (_animator) _animator->enabled = on;
}

}  // namespace game

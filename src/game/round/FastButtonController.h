// The fast-draw button: shown after each pick of the human player, it switches the rest of the question
// between the normal and the fast drawing time. It always offers the mode a tap switches to.
#pragma once

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class DrawingController;

class FastButtonController : public engine::Behaviour {
  public:
    DrawingController* drawingController = nullptr;
    // The icon inside the button.
    engine::Image* childImage = nullptr;
    engine::Label* buttonText = nullptr;

    // Finds the button and the idle animator on the element, binds the tap, stops the animator.
    void Setup() override;

    // Grows to full size in 0.5 s, then starts the idle animation.
    void Show();
    // Stops the idle animation and shrinks to nothing in 0.5 s.
    void Hide();
    // The tap: flips the mode, with a punch; taps during the punch (0.5 s) are ignored.
    void OnClick();
    bool IsFast() const { return _isFast; }
    // Back to normal mode (and the normal drawing time).
    void ResetFastButton();

  private:
    void RefreshButton();
    void EnableAnimator(bool on);

    engine::Button* _button = nullptr;
    engine::Animator* _animator = nullptr;
    bool _isFast = false;
    bool _isClicked = false;
    // The last of Show and Hide was Show: animations that end later restart the idle animation only then.
    bool _isShown = false;
};

}  // namespace game

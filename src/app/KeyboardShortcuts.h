// Keyboard shortcuts for the game screens: number keys pick the answer buttons, F the fast-draw button,
// Space and Enter tap to start and to continue. Works on element names only, so it knows nothing of game/.
#pragma once

#include "engine/Engine.h"

namespace app {

// Turns this frame's shortcut keys into a press and release on the engine, before its frame runs.
// Does nothing while an input field has focus (the keys are typing then) or while the pointer is held.
// 1..4 tap the centre of answer1..answer4, F taps fastButton, Space and Enter tap the bottom-centre of
// the screen (the tap-to-start band, and anywhere to continue). Keys naming an absent element do nothing.
void ApplyKeyboardShortcuts(const engine::InputState& input);

}  // namespace app

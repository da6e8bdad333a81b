// The tutorial hints: a hint element for each of two steps, shown and removed on request by scene
// bindings. Removing the second step ends the tutorial for the rest of the run.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Resources.h"
#include "game/core/StepTutorial.h"

namespace game {

class TutorialController : public engine::Behaviour {
  public:
    // Wired by the scene; nothing here uses it.
    engine::Element* tutorialDisclaimer = nullptr;
    // The hint of STEP_CHOOSE_PROJECTILE; its image fades in to opaque white.
    engine::Element* handStep1 = nullptr;
    // The hint of STEP_DRAG_SLING_SHOT; shown by activating it.
    engine::Element* handStep2 = nullptr;
    // The last step enabled.
    StepTutorial currentStep = StepTutorial::NONE;

    // Loads the hand template (nothing makes a copy of it).
    void Setup() override;

    // False while a step is enabled, true otherwise.
    bool CanIncreaseEnergy() const { return _canIncreaseEnergy; }
    // Both are ignored once the tutorial has ended.
    void EnableStep(StepTutorial step);
    void DisableStep(StepTutorial step);

    const engine::Template* HandTemplate() const { return _handTutorial; }

  private:
    static bool IsIgnored();

    const engine::Template* _handTutorial = nullptr;
    bool _isEnabled = false;
    bool _alreadyDisplayDisclaimer = false;
    bool _canIncreaseEnergy = true;
};

}  // namespace game

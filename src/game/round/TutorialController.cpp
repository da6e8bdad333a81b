// Tutorial hints: showing, removing and the end of the tutorial.
#include "game/round/TutorialController.h"

#include "engine/Scene.h"
#include "engine/Tween.h"
#include "game/core/DataState.h"

namespace game {

void TutorialController::Setup() {
    _handTutorial = engine::Resources::LoadTemplate("Prefabs/TutorialHand");
}

bool TutorialController::IsIgnored() {
    return DataState::isTutorialEnded && DataState::CurrentLevel != 0;
}

void TutorialController::EnableStep(StepTutorial step) {
    if (IsIgnored()) return;
    if (step == StepTutorial::STEP_DRAG_SLING_SHOT) {
        if (handStep2) handStep2->SetActive(true);
    } else if (step == StepTutorial::STEP_CHOOSE_PROJECTILE) {
        if (handStep1) engine::Tweens::ColorTo(handStep1, {1.f, 1.f, 1.f, 1.f}, 0.5f);
    }
    currentStep = step;
    _canIncreaseEnergy = false;
}

// A removed hint is forgotten, so that a later call cannot reach the freed element.
void TutorialController::DisableStep(StepTutorial step) {
    if (IsIgnored()) return;
    if (step == StepTutorial::STEP_DRAG_SLING_SHOT) {
        if (handStep2) engine::Destroy(handStep2);
        handStep2 = nullptr;
        DataState::isTutorialEnded = true;
    } else if (step == StepTutorial::STEP_CHOOSE_PROJECTILE) {
        if (handStep1) engine::Destroy(handStep1);
        handStep1 = nullptr;
    }
    _canIncreaseEnergy = true;
}

}  // namespace game

// Drawing playback: the drawing copy, its animator's speed and the timer it drives.
#include "game/round/DrawingController.h"

#include <string_view>

#include "engine/Resources.h"
#include "engine/Scene.h"
#include "game/core/DataLevel.h"
#include "game/core/DrawTypeHelper.h"
#include "game/draw/DoodleRace.h"
#include "game/round/TimerController.h"

namespace game {
namespace {

constexpr std::string_view COPY_SUFFIX = " (copy)";

// The first animator at or under `e`, inactive ones included, depth-first, the element itself first.
// Elements already destroyed (a drawing removed earlier in the same frame) are passed over.
engine::Animator* FindAnimator(const engine::Element& e) {
    if (e.IsDestroyed()) return nullptr;
    if (auto* animator = e.GetComponent<engine::Animator>()) return animator;
    for (const auto& child : e.Children())
        if (auto* animator = FindAnimator(*child)) return animator;
    return nullptr;
}

}  // namespace

engine::Animator* DrawingController::CurrentAnimator() const {
    engine::Element* e = engine::Element::Find(_animatorElement);
    return e ? e->GetComponent<engine::Animator>() : nullptr;
}

void DrawingController::SetDraw(const DataLevel& dataLevel) {
    const DrawType draw = dataLevel.GetQuestion().currentDraw;
    // A doodle race's round shows the drawer's doodle, with its own clip.
    engine::Element* doodle = DoodleRace::MakeDrawing(GetElement());
    const engine::Template* drawPrefab = doodle ? nullptr : DrawTypeHelper::GetDrawPrefab(draw);
    if (!doodle && !drawPrefab) return;
    engine::Element* copy = doodle ? doodle : engine::Instantiate(*drawPrefab, GetElement());
    if (!copy) return;
    // The copy keeps the template's own name.
    if (copy->name.ends_with(COPY_SUFFIX)) copy->name.resize(copy->name.size() - COPY_SUFFIX.size());
    _previousObject = copy->Id();

    engine::Animator* animator = FindAnimator(*GetElement());
    _animatorElement = animator ? animator->GetElement()->Id() : engine::ElementId{};
    if (!animator) return;
    if (!doodle)
        animator->SetController(
            DrawTypeHelper::GetAnimatorOverrideController(dataLevel.GetQuestion().currentDraw));
    ApplySpeed(*animator);
}

void DrawingController::StartDraw(std::function<void()> onEndDraw) {
    engine::Animator* animator = CurrentAnimator();
    if (!animator) return;
    animator->SetTrigger("Draw");
    if (timerController) timerController->SetDuration(_drawDuration).Begin(std::move(onEndDraw));
}

void DrawingController::NormalDrawing() {
    SetDrawDuration(NORMAL_DURATION);
}

void DrawingController::FastDrawing() {
    SetDrawDuration(FAST_DURATION);
}

void DrawingController::ResetDraw() {
    _drawDuration = NORMAL_DURATION;
    if (timerController) timerController->ResetTimer();
    if (engine::Element* drawing = CurrentDrawing()) engine::Destroy(drawing);
}

// The animation and the timer both go on from where they stand, at the new pace.
void DrawingController::SetDrawDuration(float seconds) {
    _drawDuration = seconds;
    if (engine::Animator* animator = CurrentAnimator()) ApplySpeed(*animator);
    if (timerController) timerController->_remainingStepDuration = seconds * 0.25f;
}

// A clip of length L played at speed L / d lasts exactly d seconds of game time.
void DrawingController::ApplySpeed(engine::Animator& animator) const {
    const auto& controller = animator.Controller();
    if (!controller || controller->clips.empty()) return;
    animator.speed = controller->clips.front().length / _drawDuration;
}

}  // namespace game

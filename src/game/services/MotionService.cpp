// The reduced-motion switch.
#include "game/services/MotionService.h"

#include <cstdint>

#include "engine/Engine.h"
#include "game/services/PreferenceService.h"

namespace game {

using Kestrune::Storage::PreferenceService;

// Pushes the stored choice to the engine before asking it, so Toggle flips the state in effect,
// even one set by the system.
bool MotionService::Reduced() {
    Apply();
    return engine::Engine::Get().ReducedMotion();
}

void MotionService::SetReduced(bool reduced) {
    PreferenceService::Set<int32_t>(REDUCED_MOTION_KEY, reduced ? 1 : 0);
    Apply();
}

void MotionService::Toggle() {
    SetReduced(!Reduced());
}

void MotionService::Apply() {
    // -1 means no stored choice, keeping an absent key distinct from a stored 0.
    engine::Engine::Get().SetMotionChoice(PreferenceService::Get<int32_t>(REDUCED_MOTION_KEY, -1));
}

}  // namespace game

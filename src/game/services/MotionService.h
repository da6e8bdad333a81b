// The reduced-motion switch of the gear, over the preference store: set by the player, or else following
// the system's own setting. The engine reads it while it runs (Engine::ReducedMotion).
#pragma once

#include <string>

namespace game {

class MotionService {
  public:
    MotionService() = delete;

    // Stored as an integer: 1 reduced, 0 full motion; absent until the player first turns the switch,
    // while the system's setting decides.
    static inline const std::string REDUCED_MOTION_KEY = "REDUCED_MOTION_KEY";

    // Whether motion is reduced now (the player's switch, else the system's setting).
    static bool Reduced();
    // Stores the player's choice and hands it to the engine.
    static void SetReduced(bool reduced);
    static void Toggle();
    // Hands the stored choice (or none) to the engine.
    static void Apply();
};

}  // namespace game

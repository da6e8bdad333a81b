// The device's vibrator, reached through the platform's Java bridge. The handles (player class, running
// activity, vibrator service) are obtained right before the first call on the vibrator and kept.
// A vibrator that cannot be reached or refuses a call is logged once and otherwise ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

class VibrateHelper {
  public:
    VibrateHelper() = delete;

    // The Java class of the game's player, whose static field "currentActivity" is the running activity.
    static inline const std::string PLAYER_CLASS = "org.doodlederby.GamePlayer";

    // Vibrates for `milliseconds` while the vibration switch is on.
    static void Vibrate(int64_t milliseconds);
    // Plays a pattern of durations in milliseconds; `repeat` is the index to loop from (-1: once).
    // Ignores the vibration switch.
    static void Vibrate(const std::vector<int64_t>& pattern, int32_t repeat);
    // "vibrate" without arguments; ignores the vibration switch.
    static void Vibrate();
    static void Cancel();
    // The device is not asked.
    static bool HasVibrator() { return true; }
    static bool isAndroid() { return true; }
};

}  // namespace game

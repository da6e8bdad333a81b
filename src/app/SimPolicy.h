// The simulated player of doodle-derby-sim: what it sees of a question and when it taps which answer.
// Each policy draws from its own generator, seeded from the simulator's seed and kept apart from the
// game's shared generator, so that a policy's choices never shift the bots' draws.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace app {

enum class PolicyKind { Perfect, Human, Random, Idle };

std::optional<PolicyKind> PolicyByName(std::string_view name);
const char* PolicyName(PolicyKind kind);

// What the player sees on the frame it decides on.
struct Observation {
    float dt = 0;         // game seconds since the previous frame
    bool canTap = false;  // the answer buttons take taps and the timer still has points
    int points = 0;       // the timer's points
    float ink = 0;        // share of the drawing's ink on screen, 0..1 (0 for a policy that ignores it)
    int pick = 0;         // the button (1..4) holding the player's marker, 0 for none
};

// The player's generator: 64-bit Mersenne Twister with portable draws built on its raw output.
class PolicyRandom {
  public:
    explicit PolicyRandom(uint64_t seed) : _gen(seed) {}
    // Uniform in [0, 1).
    double Unit() { return double(_gen() >> 11) * (1.0 / 9007199254740992.0); }
    double Range(double min, double max) { return min + (max - min) * Unit(); }
    // Uniform integer in [min, max).
    int Int(int min, int max) { return min + int(Unit() * double(max - min)); }
    // Standard normal (Box-Muller).
    double Normal();

  private:
    std::mt19937_64 _gen;
};

class Policy {
  public:
    virtual ~Policy() = default;
    // A new question: `rightButton` (1..4) is the button that carries the drawn word.
    virtual void OnQuestion(int rightButton) { _right = rightButton; }
    // Called on every frame of the question; returns the button to tap now (1..4), or 0.
    virtual int Act(const Observation& seen) = 0;
    // Seconds the player waits before tapping to start a race or to continue after the round results.
    virtual double TapDelay() { return 0.0; }
    // Whether Act reads the ink on screen; measuring it every frame is left out for those that do not.
    virtual bool WatchesInk() const { return false; }

  protected:
    int _right = 0;
};

// Makes the policy of that kind with its own generator seeded by `seed`.
std::unique_ptr<Policy> MakePolicy(PolicyKind kind, uint64_t seed);

// The `human` model's settings (docs/balance.md explains them).
struct HumanModel {
    // Recognition: a hazard of 1 / tau per second, tau = TAU_START * exp(-TAU_DECAY * ink).
    static constexpr double TAU_START = 8.0;
    static constexpr double TAU_DECAY = 4.0;
    // Motor reaction after recognising: log-normal with this median and log-spread.
    static constexpr double REACTION_MEDIAN = 0.45;
    static constexpr double REACTION_SIGMA = 0.3;
    // Chance that a recognition names the right word: ACCURACY_START, rising linearly to 1 at ACCURACY_INK.
    static constexpr double ACCURACY_START = 0.4;
    static constexpr double ACCURACY_INK = 0.5;
    // After a wrong pick, the chance that the player keeps watching and may change the pick.
    static constexpr double RECONSIDER = 0.6;
    // Start and continue taps come after a pause drawn uniformly from this range.
    static constexpr double TAP_DELAY_MIN = 0.4;
    static constexpr double TAP_DELAY_MAX = 1.2;

    static double Tau(double ink);
    static double Accuracy(double ink);
};

}  // namespace app

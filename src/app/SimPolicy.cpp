// The simulated players: perfect, human, random and idle.
#include "app/SimPolicy.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

// Right answer as soon as the buttons take taps.
class PerfectPolicy final : public Policy {
  public:
    // Once the marker sits on the right button this returns 0, so the answer is not tapped again.
    int Act(const Observation& seen) override { return seen.canTap && seen.pick != _right ? _right : 0; }
};

// Never answers.
class IdlePolicy final : public Policy {
  public:
    int Act(const Observation&) override { return 0; }
};

// One tap per question: a button drawn uniformly, at a time drawn uniformly over the drawing.
class RandomPolicy final : public Policy {
  public:
    explicit RandomPolicy(uint64_t seed) : _rng(seed) {}
    void OnQuestion(int rightButton) override {
        Policy::OnQuestion(rightButton);
        // Int leaves out its upper bound, so this gives 1 to 4.
        _button = _rng.Int(1, 5);
        _waitLeft = _rng.Range(0.0, 20.0);
        _done = false;
    }
    int Act(const Observation& seen) override {
        if (_done || !seen.canTap) return 0;
        // The wait runs down only on frames that take taps. If tapping ends before it is used up,
        // the question goes unanswered.
        _waitLeft -= seen.dt;
        if (_waitLeft > 0) return 0;
        _done = true;
        return _button;
    }

  private:
    PolicyRandom _rng;
    int _button = 1;
    double _waitLeft = 0;
    bool _done = true;
};

// Watches the drawing, recognises it after a while that shrinks with the ink, reacts, taps; a wrong pick
// is sometimes reconsidered and changed to the right word later.
class HumanPolicy final : public Policy {
  public:
    explicit HumanPolicy(uint64_t seed) : _rng(seed) {}
    void OnQuestion(int rightButton) override {
        Policy::OnQuestion(rightButton);
        _state = State::Watching;
        _target = 0;
        _reactLeft = 0;
    }
    double TapDelay() override { return _rng.Range(HumanModel::TAP_DELAY_MIN, HumanModel::TAP_DELAY_MAX); }
    bool WatchesInk() const override { return true; }

    int Act(const Observation& seen) override {
        if (!seen.canTap) return 0;
        switch (_state) {
            case State::Watching:
            case State::Reconsidering: {
                // The chance of at least one event within dt at a rate of 1 / tau, so recognition
                // does not depend on the frame rate. With no ink, tau is 8 and a 0.1 s frame gives
                // about 0.012.
                const double chance = 1.0 - std::exp(-double(seen.dt) / HumanModel::Tau(seen.ink));
                if (_rng.Unit() >= chance) return 0;
                const bool right = _rng.Unit() < HumanModel::Accuracy(seen.ink);
                if (_state == State::Reconsidering && !right) {
                    _state = State::Done;  // keeps the pick it has
                    return 0;
                }
                _target = right ? _right : WrongButton();
                // The median is scaled by a log-normal factor: a normal draw of 0 gives 0.45 s,
                // and a draw of 1 gives about 0.61 s.
                _reactLeft = std::exp(std::log(HumanModel::REACTION_MEDIAN) +
                                      HumanModel::REACTION_SIGMA * _rng.Normal());
                _state = State::Reacting;
                return 0;
            }
            case State::Reacting:
                _reactLeft -= seen.dt;
                if (_reactLeft > 0) return 0;
                // A right target ends the question, and reconsidering leads only to a right target
                // or to Done. A question therefore gets at most two taps.
                _state = _target != _right && _rng.Unit() < HumanModel::RECONSIDER ? State::Reconsidering
                                                                                   : State::Done;
                return _target != seen.pick ? _target : 0;
            case State::Done:
                return 0;
        }
        return 0;
    }

  private:
    enum class State { Watching, Reacting, Reconsidering, Done };

    // One of the three wrong buttons, uniformly.
    int WrongButton() {
        // Draws 1 to 3 and steps over the right button: with `_right` at 2, the draws 1, 2, 3
        // become 1, 3, 4. It relies on OnQuestion having set `_right` to 1..4.
        int k = _rng.Int(1, 4);
        return k >= _right ? k + 1 : k;
    }

    PolicyRandom _rng;
    State _state = State::Done;
    int _target = 0;
    double _reactLeft = 0;
};

}  // namespace

double PolicyRandom::Normal() {
    // Unit can return 0 but not 1, so the flip keeps the logarithm finite. Each call takes two
    // draws and stores no spare value.
    const double u1 = 1.0 - Unit();  // (0, 1]
    const double u2 = Unit();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * M_PI * u2);
}

double HumanModel::Tau(double ink) {
    // Mean seconds to recognition: 8 with no ink, about 1.08 at half and about 0.15 at full.
    return TAU_START * std::exp(-TAU_DECAY * std::clamp(ink, 0.0, 1.0));
}

double HumanModel::Accuracy(double ink) {
    // Ink of 0.25 gives 0.4 + 0.6 * 0.5 = 0.7; from 0.5 upwards the result stays at 1.
    return std::min(1.0, ACCURACY_START + (1.0 - ACCURACY_START) * std::max(0.0, ink) / ACCURACY_INK);
}

std::optional<PolicyKind> PolicyByName(std::string_view name) {
    // Compares with PolicyName's own strings, so the spelling lives in one place, but a new kind
    // must be added to this list to be found. The match is exact, including case.
    for (PolicyKind k : {PolicyKind::Perfect, PolicyKind::Human, PolicyKind::Random, PolicyKind::Idle})
        if (name == PolicyName(k)) return k;
    return std::nullopt;
}

const char* PolicyName(PolicyKind kind) {
    switch (kind) {
        case PolicyKind::Perfect:
            return "perfect";
        case PolicyKind::Human:
            return "human";
        case PolicyKind::Random:
            return "random";
        case PolicyKind::Idle:
            return "idle";
    }
    return "?";
}

// The seed matters only to the human and random players; the other two draw nothing.
std::unique_ptr<Policy> MakePolicy(PolicyKind kind, uint64_t seed) {
    switch (kind) {
        case PolicyKind::Perfect:
            return std::make_unique<PerfectPolicy>();
        case PolicyKind::Human:
            return std::make_unique<HumanPolicy>(seed);
        case PolicyKind::Random:
            return std::make_unique<RandomPolicy>(seed);
        case PolicyKind::Idle:
            return std::make_unique<IdlePolicy>();
    }
    return nullptr;
}

}  // namespace app

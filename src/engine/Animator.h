// Animators play clips from a controller; a clip samples its effect on the element at a normalised time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Element.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 1.f;  // seconds at speed 1
    bool loop = false;
    // Applies the clip to the element at normalised time 0..1 (optional).
    std::function<void(Element&, float)> sample;
};

// A set of clips with the triggers that start them. `defaultClip` plays at once (-1: wait for a trigger).
class AnimatorController {
  public:
    std::string name;
    std::vector<AnimationClip> clips;
    std::map<std::string, int> triggers;
    int defaultClip = -1;

    // A copy of `base` whose clips are replaced, in order, by `overrides` (the rest stay).
    static std::shared_ptr<AnimatorController> Override(const AnimatorController& base, std::string name,
                                                        std::vector<AnimationClip> overrides);
};

class Animator : public Component {
  public:
    float speed = 1.f;

    const std::shared_ptr<AnimatorController>& Controller() const { return _controller; }
    // Replaces the controller and starts again from its default state.
    void SetController(std::shared_ptr<AnimatorController> c);
    // Starts the clip bound to `trigger`, if the controller has one.
    void SetTrigger(const std::string& trigger);
    // The triggers set so far, in order (for tests and traces).
    const std::vector<std::string>& TriggerHistory() const { return _history; }

    // -1 when no clip plays.
    int CurrentClip() const { return _clip; }
    // Time through the current clip, 0..1 (looping clips wrap); 0 when none plays.
    float NormalizedTime() const;
    bool IsPlaying() const;

    bool WantsUpdate() const override { return true; }
    void Update(float dt) override;
    bool IsMoving() const override { return IsPlaying(); }

  private:
    void Play(int clip);
    std::shared_ptr<AnimatorController> _controller;
    int _clip = -1;
    float _time = 0;
    std::vector<std::string> _history;
};

}  // namespace engine

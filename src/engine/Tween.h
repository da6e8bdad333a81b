// Value animations: one property of an element animated from its current value to a target.
//
// A tween keeps its target as an element handle and looks it up at every step; when the element is
// gone (or marked destroyed) the tween ends quietly, without its completion callback. The starting
// value is read when the tween starts, after its delay. A tween belongs to the scene of its target
// and goes with it; tweens are created running and the scene's are stepped with game time, after its
// delayed actions of the frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Element.h"

namespace engine {

class Scene;
class TweenManager;

enum class Ease { Linear, OutQuad, OutBack };

// The ease curve at normalised time t (0..1).
float EaseValue(Ease ease, float t);
// The scale punch's offset, as a share of the peak offset, at normalised time t; 0 at both ends.
float PunchValue(float t, int vibrato, float elasticity);

enum class TweenProperty {
    AnchorMin,
    AnchorMax,
    AnchoredPositionY,
    Position,
    Scale,
    Color,
    Alpha,
    PunchScale,
    Sequence
};

class Tween {
  public:
    Tween& SetDelay(float seconds) {
        _delay = seconds;
        return *this;
    }
    Tween& SetEase(Ease e) {
        _ease = e;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        _onComplete = std::move(fn);
        return *this;
    }
    // Sequences only: adds a tween that starts when the previous one ends. The tween must be fresh.
    Tween& Append(Tween& t);

    // Stops the tween without calling its completion callback.
    void Kill() { _killed = true; }
    bool IsFinished() const { return _done || _killed; }
    TweenProperty Property() const { return _prop; }
    ElementId Target() const { return _target; }
    float Delay() const { return _delay; }

    // Advances by dt seconds; returns the time left over after the tween ended (0 while it runs).
    float Step(float dt);

  private:
    friend class TweenManager;
    Tween(TweenManager& manager, TweenProperty p, ElementId target, glm::vec4 to, float duration)
        : _manager(&manager), _prop(p), _target(target), _to(to), _duration(duration) {}
    bool ReadValue(Element& e, glm::vec4& out) const;
    void WriteValue(Element& e, const glm::vec4& v) const;

    TweenManager* _manager;  // the one that made it, which holds it while it is fresh
    TweenProperty _prop;
    ElementId _target;
    glm::vec4 _from{0.f}, _to{0.f};
    float _duration = 0, _delay = 0, _elapsed = 0;
    Ease _ease = Ease::OutQuad;
    std::function<void()> _onComplete;
    bool _started = false, _done = false, _killed = false;
    // scale punch
    int _vibrato = 10;
    float _elasticity = 1.f;
    // sequence
    std::vector<std::unique_ptr<Tween>> _children;
    size_t _current = 0;
};

// Owns the running tweens. Tweens created during a walk start stepping in the next frame.
class TweenManager {
  public:
    Tween& Create(TweenProperty p, Element* target, glm::vec4 to, float duration);
    Tween& CreatePunch(Element* target, Vec3 punch, float duration, int vibrato, float elasticity);
    Tween& CreateSequence();
    // Steps every tween present when the walk starts; drops the finished ones.
    void Step(float dt);
    void Clear();
    size_t ActiveCount() const;
    // Moves a fresh tween out of the manager, for a sequence to own it.
    std::unique_ptr<Tween> Adopt(Tween& t);

  private:
    std::vector<std::unique_ptr<Tween>> _running;
    std::vector<std::unique_ptr<Tween>> _fresh;
};

// The fluent entry points used by behaviours; each starts a tween in its target's scene. A target that is
// null or in no scene gets a tween that is already finished and never runs.
namespace Tweens {
Tween& AnchorMin(Element* e, Vec2 to, float duration);
Tween& AnchorMax(Element* e, Vec2 to, float duration);
Tween& AnchoredPositionY(Element* e, float to, float duration);
Tween& Position(Element* e, Vec3 to, float duration);
Tween& Scale(Element* e, Vec3 to, float duration);
// Colour and alpha act on the element's first graphic (image, label or input field).
Tween& ColorTo(Element* e, Color to, float duration);
Tween& Alpha(Element* e, float to, float duration);
// Shakes the scale around its value at the start and ends exactly on it.
Tween& PunchScale(Element* e, Vec3 punch, float duration, int vibrato, float elasticity);
// A sequence run by `scene`; Append moves tweens into it.
Tween& Sequence(Scene& scene);
}  // namespace Tweens

}  // namespace engine

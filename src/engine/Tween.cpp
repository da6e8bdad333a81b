// Tween stepping, ease curves and the scale punch.
#include "engine/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Ui.h"

namespace engine {

// Maps the clamped time to the share of the way covered: 0 gives 0 and 1 gives 1 on each curve.
// OutQuad is quick at first, with 0.75 at half time. OutBack passes the target and comes back,
// with about 1.09 at half time, so a value driven by it goes beyond its end value for a while.
float EaseValue(Ease ease, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1.f;
            float u = t - 1.f;
            return 1.f + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// A sine of `vibrato` full swings whose height falls linearly to zero. With 10 swings and
// elasticity 0.5, t = 0.025 gives 0.975 and t = 0.075 gives 0.925 * -0.5, about -0.46.
float PunchValue(float t, int vibrato, float elasticity) {
    if (t <= 0.f || t >= 1.f) return 0.f;
    float s = std::sin(2.f * float(M_PI) * float(std::max(vibrato, 1)) * t);
    // The swings back past the start are scaled by the elasticity (at most a full swing).
    if (s < 0) s *= std::clamp(elasticity, 0.f, 1.f);
    return (1.f - t) * s;
}

namespace {
Graphic* FirstGraphic(Element& e) {
    return e.GetComponent<Graphic>();
}

// Holds the tweens made for targets outside any scene: they are finished when made, and dropped
// whenever a scene steps its own.
TweenManager& Unplaced() {
    static TweenManager* const unplaced = new TweenManager;  // never destroyed: no teardown order to mind
    return *unplaced;
}

// The manager of the scene that `e` is attached to.
TweenManager& ManagerOf(Element* e) {
    // A null element and one in no scene both lead to Unplaced(), where Create kills the tween at
    // once, so callers can still chain SetEase or OnComplete on a real object.
    Scene* scene = e ? e->GetScene() : nullptr;
    return scene ? scene->Tweens() : Unplaced();
}
}  // namespace

// Packs the property into four floats in the same slots that WriteValue unpacks; a lone Y position
// travels in x. False means there is nothing to animate, and Step then kills the tween.
bool Tween::ReadValue(Element& e, glm::vec4& out) const {
    switch (_prop) {
        case TweenProperty::AnchorMin:
            out = {e.rect.anchorMin, 0, 0};
            return true;
        case TweenProperty::AnchorMax:
            out = {e.rect.anchorMax, 0, 0};
            return true;
        case TweenProperty::AnchoredPositionY:
            out = {e.rect.anchoredPosition.y, 0, 0, 0};
            return true;
        case TweenProperty::Position:
            out = {e.WorldPosition(), 0};
            return true;
        case TweenProperty::Scale:
        case TweenProperty::PunchScale:
            out = {e.localScale, 0};
            return true;
        case TweenProperty::Color:
        case TweenProperty::Alpha: {
            Graphic* g = FirstGraphic(e);
            if (!g) return false;
            out = {g->color.r, g->color.g, g->color.b, g->color.a};
            return true;
        }
        case TweenProperty::Sequence:
            return true;
    }
    return false;
}

void Tween::WriteValue(Element& e, const glm::vec4& v) const {
    switch (_prop) {
        case TweenProperty::AnchorMin:
            e.rect.anchorMin = {v.x, v.y};
            break;
        case TweenProperty::AnchorMax:
            e.rect.anchorMax = {v.x, v.y};
            break;
        case TweenProperty::AnchoredPositionY:
            e.rect.anchoredPosition.y = v.x;
            break;
        case TweenProperty::Position:
            e.SetWorldPosition({v.x, v.y, v.z});
            break;
        case TweenProperty::Scale:
        case TweenProperty::PunchScale:
            e.localScale = {v.x, v.y, v.z};
            break;
        case TweenProperty::Color:
            if (Graphic* g = FirstGraphic(e)) g->color = {v.x, v.y, v.z, v.w};
            break;
        // Writes the alpha alone, so a colour change made by other code while the fade runs is
        // kept.
        case TweenProperty::Alpha:
            if (Graphic* g = FirstGraphic(e)) g->color.a = v.w;
            break;
        case TweenProperty::Sequence:
            break;
    }
}

// Takes `t` from the manager that made it, which must still hold it as fresh: Adopt searches no
// other list, and Step dereferences each child. The object itself does not move, so the caller's
// reference stays good. The sum uses the delay `t` has at this moment.
Tween& Tween::Append(Tween& t) {
    _children.push_back(t._manager->Adopt(t));
    _duration += t._delay + t._duration;
    return *this;
}

float Tween::Step(float dt) {
    if (_done || _killed) return 0.f;
    if (_prop == TweenProperty::Sequence) {
        float left = dt;
        while (_current < _children.size()) {
            Tween& c = *_children[_current];
            left = c.Step(left);
            // A child that was killed or lost its target ends the whole sequence without its
            // callback; the later children do not run.
            if (c._killed) {
                _killed = true;
                return 0.f;
            }
            if (!c._done) return 0.f;
            ++_current;
        }
        // Marked done before the callback runs, so code called from it already sees the sequence
        // as finished. A sequence with no children gets here on its first step and hands back all
        // of dt.
        _done = true;
        if (_onComplete) _onComplete();
        return left;
    }
    Element* e = Element::Find(_target);
    if (!e || e->IsDestroyed()) {
        _killed = true;
        return 0.f;
    }
    // Elapsed time includes the delay, so the step that crosses it keeps the excess: with a delay
    // of 0.2, reaching 0.25 starts the run at 0.05.
    _elapsed += dt;
    if (_elapsed < _delay) return 0.f;
    if (!_started) {
        _started = true;
        if (!ReadValue(*e, _from)) {
            _killed = true;
            return 0.f;
        }
        if (_prop == TweenProperty::Alpha) _to = {_from.x, _from.y, _from.z, _to.w};
    }
    float run = _elapsed - _delay;
    // A duration of zero goes straight to the end value and avoids the division.
    float t = _duration > 0 ? std::min(run / _duration, 1.f) : 1.f;
    if (_prop == TweenProperty::PunchScale) {
        float k = PunchValue(t, _vibrato, _elasticity);
        // For a punch `_to` is the peak offset from the start, not a destination. The last step
        // writes `_from` itself, so no rounding is left in the scale.
        WriteValue(*e, t >= 1.f ? _from : _from + _to * k);
    } else {
        WriteValue(*e, t >= 1.f ? _to : _from + (_to - _from) * EaseValue(_ease, t));
    }
    if (t < 1.f) return 0.f;
    _done = true;
    if (_onComplete) _onComplete();
    return std::max(0.f, run - _duration);
}

// The new tween waits in `_fresh` behind a unique_ptr, so the returned reference survives the
// later move to `_running`. It holds until the tween is dropped, so don't keep it past the end of
// the tween.
Tween& TweenManager::Create(TweenProperty p, Element* target, glm::vec4 to, float duration) {
    _fresh.push_back(
        std::unique_ptr<Tween>(new Tween(*this, p, target ? target->Id() : ElementId{}, to, duration)));
    if (this == &Unplaced()) _fresh.back()->Kill();
    return *_fresh.back();
}

Tween& TweenManager::CreatePunch(Element* target, Vec3 punch, float duration, int vibrato, float elasticity) {
    Tween& t = Create(TweenProperty::PunchScale, target, {punch, 0}, duration);
    t._vibrato = vibrato;
    t._elasticity = elasticity;
    return t;
}

Tween& TweenManager::CreateSequence() {
    Tween& t = Create(TweenProperty::Sequence, nullptr, {}, 0);
    return t;
}

std::unique_ptr<Tween> TweenManager::Adopt(Tween& t) {
    for (auto it = _fresh.begin(); it != _fresh.end(); ++it) {
        if (it->get() == &t) {
            auto owned = std::move(*it);
            _fresh.erase(it);
            return owned;
        }
    }
    return nullptr;
}

void TweenManager::Step(float dt) {
    if (TweenManager& unplaced = Unplaced(); this != &unplaced) unplaced.Clear();
    // Fresh tweens join before the walk, and callbacks during it create into `_fresh`; `_running`
    // therefore does not grow while it is being indexed.
    for (auto& t : _fresh) _running.push_back(std::move(t));
    _fresh.clear();
    size_t n = _running.size();
    for (size_t i = 0; i < n; ++i) _running[i]->Step(dt);
    // Removal waits until the walk is over, so a tween is not freed while its own callback is
    // running, and one killed by another's callback goes in the same pass.
    std::erase_if(_running, [](const std::unique_ptr<Tween>& t) { return t->IsFinished(); });
}

void TweenManager::Clear() {
    _running.clear();
    _fresh.clear();
}

size_t TweenManager::ActiveCount() const {
    size_t n = _fresh.size();
    for (auto& t : _running)
        if (!t->IsFinished()) ++n;
    return n;
}

namespace Tweens {
Tween& AnchorMin(Element* e, Vec2 to, float d) {
    return ManagerOf(e).Create(TweenProperty::AnchorMin, e, {to, 0, 0}, d);
}
Tween& AnchorMax(Element* e, Vec2 to, float d) {
    return ManagerOf(e).Create(TweenProperty::AnchorMax, e, {to, 0, 0}, d);
}
Tween& AnchoredPositionY(Element* e, float to, float d) {
    return ManagerOf(e).Create(TweenProperty::AnchoredPositionY, e, {to, 0, 0, 0}, d);
}
Tween& Position(Element* e, Vec3 to, float d) {
    return ManagerOf(e).Create(TweenProperty::Position, e, {to, 0}, d);
}
Tween& Scale(Element* e, Vec3 to, float d) {
    return ManagerOf(e).Create(TweenProperty::Scale, e, {to, 0}, d);
}
Tween& ColorTo(Element* e, Color to, float d) {
    return ManagerOf(e).Create(TweenProperty::Color, e, {to.r, to.g, to.b, to.a}, d);
}
// The target alpha sits in w; the three zeros are replaced by the element's own colour when the
// tween starts.
Tween& Alpha(Element* e, float to, float d) {
    return ManagerOf(e).Create(TweenProperty::Alpha, e, {0, 0, 0, to}, d);
}
Tween& PunchScale(Element* e, Vec3 punch, float d, int vibrato, float elasticity) {
    // With reduced motion a punch keeps its time and its callbacks but does not shake.
    if (Engine::Get().ReducedMotion()) punch = Vec3{0.f};
    return ManagerOf(e).CreatePunch(e, punch, d, vibrato, elasticity);
}
// Appended tweens may come from another scene's manager, as each is adopted from its maker; from
// then on this scene's steps drive them.
Tween& Sequence(Scene& scene) {
    return scene.Tweens().CreateSequence();
}
}  // namespace Tweens

}  // namespace engine

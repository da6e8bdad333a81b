// Animator state: which clip plays and how far it has got.
#include "engine/Animator.h"

#include <cmath>

#include "engine/Scene.h"

namespace engine {

// Plays a controller's clips by keeping a clip index and the time elapsed in that clip. Setting a
// controller or firing a known trigger leads to Play, which rewinds the time; Update then advances
// it and passes the clip's sampler a normalised position. The index only has meaning for the
// current controller, so a new controller clears it before its default clip starts.
std::shared_ptr<AnimatorController> AnimatorController::Override(const AnimatorController& base,
                                                                 std::string name,
                                                                 std::vector<AnimationClip> overrides) {
    auto c = std::make_shared<AnimatorController>(base);
    c->name = std::move(name);
    for (size_t i = 0; i < overrides.size(); ++i) {
        if (i < c->clips.size())
            c->clips[i] = std::move(overrides[i]);
        else
            c->clips.push_back(std::move(overrides[i]));
    }
    return c;
}

void Animator::SetController(std::shared_ptr<AnimatorController> c) {
    _controller = std::move(c);
    _clip = -1;
    _time = 0;
    if (_controller && _controller->defaultClip >= 0) Play(_controller->defaultClip);
}

void Animator::SetTrigger(const std::string& trigger) {
    // Recorded before any check, so triggers that match nothing, or arrive without a controller,
    // still show in the history.
    _history.push_back(trigger);
    if (!_controller) return;
    auto it = _controller->triggers.find(trigger);
    if (it != _controller->triggers.end()) Play(it->second);
}

void Animator::Play(int clip) {
    if (!_controller || clip < 0 || clip >= int(_controller->clips.size())) return;
    _clip = clip;
    _time = 0;
    if (Element* e = GetElement(); e && e->GetScene()) e->GetScene()->NoteMoving(this);
}

float Animator::NormalizedTime() const {
    if (_clip < 0) return 0.f;
    const AnimationClip& c = _controller->clips[size_t(_clip)];
    if (c.length <= 0) return 1.f;
    float n = _time / c.length;
    // With length 2 and time 5, n is 2.5: a loop gives 0.5, a one-shot stays at 1.
    if (c.loop) return n - std::floor(n);
    return n > 1.f ? 1.f : n;
}

bool Animator::IsPlaying() const {
    if (_clip < 0 || !_controller) return false;
    const AnimationClip& c = _controller->clips[size_t(_clip)];
    return c.loop || _time < c.length;
}

void Animator::Update(float dt) {
    if (_clip < 0 || !_controller) return;
    const AnimationClip& c = _controller->clips[size_t(_clip)];
    // Read before the time moves, so the frame that crosses the end still samples a one-shot, at
    // exactly 1; later frames leave the element alone.
    bool wasPlaying = IsPlaying();
    _time += dt * speed;
    if (c.sample && (wasPlaying || c.loop)) c.sample(*GetElement(), NormalizedTime());
}

}  // namespace engine

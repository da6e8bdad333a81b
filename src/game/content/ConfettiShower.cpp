// Confetti shower: watches the source's play count and spawns self-removing bursts.
#include "game/content/ConfettiShower.h"

#include <memory>

#include "engine/Engine.h"
#include "game/effects/DestroyObject.h"

namespace game {

// Answers new plays of the source with a timed series of confetti bursts. Start records the
// current play count, so earlier plays trigger nothing; Tick compares against it, counts down and
// calls Spawn, which adds a playing burst element as a child.
void ConfettiShower::Start() {
    _seenPlays = source ? source->PlayCount() : 0;
}

void ConfettiShower::Tick() {
    if (source && source->PlayCount() > _seenPlays) {
        _seenPlays = source->PlayCount();
        _pending = bursts;
        _untilNext = interval;
    }
    if (_pending <= 0) return;
    // With reduced motion the first burst's fade stands for the whole shower.
    if (engine::Engine::Get().ReducedMotion()) {
        _pending = 0;
        return;
    }
    _untilNext -= engine::Time::DeltaTime();
    if (_untilNext > 0.f) return;
    _untilNext += interval;
    --_pending;
    Spawn();
}

void ConfettiShower::Spawn() {
    std::uniform_real_distribution<float> across(0.08f, 0.92f), height(0.35f, 1.05f);
    auto burst = std::make_unique<engine::Element>("ConfettiBurst");
    engine::Vec2 at{across(_random), height(_random)};
    burst->rect.anchorMin = burst->rect.anchorMax = at;
    burst->rect.sizeDelta = {8.f, 8.f};
    auto* effect = burst->AddComponent<engine::ParticleEffect>();
    effect->shape = engine::ParticleShape::Confetti;
    effect->burstCount = 22;
    effect->speed = 560.f;
    effect->size = 26.f;
    effect->gravity = -520.f;
    effect->lifetime = 1.5f;
    effect->palette = palette;
    // Spent bursts go: the element removes itself a little after its longest particle has faded.
    burst->AddComponent<DestroyObject>()->duration = effect->lifetime + 0.2f;
    engine::Element* added = GetElement()->AddChild(std::move(burst));
    added->GetComponent<engine::ParticleEffect>()->Play();
    ++_spawned;
}

}  // namespace game

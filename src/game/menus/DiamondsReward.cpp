// Diamond reward animation.
#include "game/menus/DiamondsReward.h"

#include <memory>
#include <utility>

#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "game/services/SoundsHelper.h"

namespace game {

void DiamondsReward::Setup() {
    RegisterInstance();
}

void DiamondsReward::Start() {
    DistanceParticule = engine::Engine::Get().ScreenWidth();
}

// Builds a new element by hand, so children and other components of the template are left behind.
// Returns null when the template or the layer is missing, and Animate then skips that diamond. The
// layer owns the copy, and the caller only borrows the pointer.
engine::Element* DiamondsReward::CopyDiamond(engine::Vec3 position) {
    engine::Element* layer = WinMenu ? WinMenu->GetElement() : nullptr;
    if (!DiamondImage || !layer) return nullptr;
    auto copy = std::make_unique<engine::Element>(DiamondImage->name + " (copy)");
    engine::Rect size = DiamondImage->WorldRect();
    // With both anchors on one point the layer's size adds nothing, so sizeDelta alone gives the
    // copy its width and height.
    copy->rect.anchorMin = copy->rect.anchorMax = {0.5f, 0.5f};
    copy->rect.sizeDelta = {size.w, size.h};
    copy->localScale = DiamondImage->localScale;
    if (auto* source = DiamondImage->GetComponent<engine::Image>()) {
        auto* image = copy->AddComponent<engine::Image>();
        image->color = source->color;
        image->sprite = source->sprite;
        image->shape = source->shape;
        image->cornerRadius = source->cornerRadius;
        image->preserveAspect = source->preserveAspect;
    }
    engine::Element* added = layer->AddChild(std::move(copy));
    // Set only after the copy has its parent, as a world position is worked out through the
    // parent's transform.
    added->SetWorldPosition(position);
    return added;
}

void DiamondsReward::Animate(std::function<void()> OnComplete) {
    SoundsHelper::PlaySound(SoundsHelper::Sound::ADD_COIN);
    engine::Vec3 start = GetElement()->WorldPosition();
    start.z = 0;
    // The closures of all the sequences share this one callable, which lives until the last of
    // them is released.
    auto onComplete = std::make_shared<std::function<void()>>(std::move(OnComplete));
    float d = float(DistanceParticule);
    for (int i = 0; i < DIAMOND_COUNT; ++i) {
        engine::Element* diamond = CopyDiamond(start);
        // The burst point lies in a square around the start: with start.x 500 and d 1080, x falls
        // between -580 and 1580.
        float x = engine::Random::Range(start.x - d, start.x + d);
        float y = engine::Random::Range(start.y - d, start.y + d);
        float burstSeconds = engine::Random::Range(0.3f, 0.6f);
        float flySeconds = engine::Random::Range(0.25f, 0.5f);
        if (!diamond || !diamond->GetScene()) continue;
        engine::Vec3 target = DiamondImage->WorldPosition();
        target.z = 0;
        // The tenth diamond created carries the callback. Its flight takes from 0.3 + 0.25 = 0.55
        // s to 0.6 + 0.5 = 1.1 s.
        bool last = i == DIAMOND_COUNT - 1;
        engine::ElementId id = diamond->Id();
        auto& sequence = engine::Tweens::Sequence(*diamond->GetScene());
        sequence.Append(
            engine::Tweens::Position(diamond, {x, y, 0.f}, burstSeconds).SetEase(engine::Ease::OutBack));
        sequence.Append(engine::Tweens::Position(diamond, target, flySeconds).SetEase(engine::Ease::Linear));
        // Keeps the id, not the pointer, so that the element is looked up again at the end in case
        // it was removed during the flight.
        sequence.OnComplete([id, last, onComplete] {
            engine::Destroy(engine::Element::Find(id));
            if (last && *onComplete) (*onComplete)();
        });
    }
}

}  // namespace game

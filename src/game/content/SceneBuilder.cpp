// Scene-building helpers that need the resources and the effects.
#include "game/content/SceneBuilder.h"

#include "engine/Components.h"
#include "engine/Resources.h"
#include "game/content/PaperPattern.h"
#include "game/effects/AnimatedTexture.h"

namespace game::content {

engine::Image* AddSprite(engine::Element* e, const std::string& path, engine::Color tint, float padding) {
    auto* image = e->AddComponent<engine::Image>();
    image->sprite = engine::Resources::LoadSprite(path);
    image->color = tint;
    image->cornerRadius = 0.f;
    image->spritePadding = padding;
    return image;
}

engine::Element* AddPaper(engine::Element* layer, bool scrolling, float opacity) {
    engine::Element* paper = ScreenPanel(layer, "Paper");
    paper->AddComponent<engine::Renderer>();
    paper->AddComponent<PaperPattern>()->opacity = opacity;
    if (scrolling) {
        // A slow diagonal drift: one tile every 25 s across and 40 s down.
        auto* scroll = paper->AddComponent<AnimatedTexture>();
        scroll->SpeedX = 0.04f;
        scroll->SpeedY = 0.025f;
    }
    return paper;
}

}  // namespace game::content

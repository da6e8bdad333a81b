// Player cards, answer markers and the tutorial hand.
#include "game/content/RoundTemplates.h"

#include "engine/Resources.h"
#include "engine/Ui.h"
#include "game/results/PlayerContainer.h"

namespace game {
namespace {

constexpr engine::Color TEXT = engine::Color::FromBytes(0x1E, 0x2A, 0x44);
constexpr engine::Color WHITE{1.f, 1.f, 1.f, 1.f};

engine::Element* Child(engine::Element& parent, const std::string& name, engine::Vec2 min, engine::Vec2 max) {
    engine::Element* e = parent.CreateChild(name);
    e->rect.Stretch(min, max);
    return e;
}

engine::Label* AddLabel(engine::Element& e, float fontSize) {
    auto* label = e.AddComponent<engine::Label>();
    label->color = TEXT;
    label->fontSize = fontSize;
    return label;
}

}  // namespace

std::unique_ptr<engine::Element> BuildPlayerCard(const std::string& name) {
    auto root = std::make_unique<engine::Element>(name);
    root->rect.Stretch({0.f, 0.f}, {1.f, 1.f});
    auto* card = root->AddComponent<PlayerContainer>();

    engine::Element* pill = Child(*root, "PseudoContainer", {0.f, 0.f}, {1.f, 1.f});
    card->pseudoContainer = pill->AddComponent<engine::Image>();
    card->pseudoContainer->cornerRadius = -1.f;
    card->pseudoContainer->shadow = true;

    engine::Element* pseudo = Child(*pill, "Pseudo", {0.24f, 0.f}, {0.76f, 1.f});
    card->pseudo = AddLabel(*pseudo, 30.f);

    engine::Element* flag = Child(*root, "Flag", {0.03f, 0.12f}, {0.22f, 0.88f});
    card->flag = flag->AddComponent<engine::Image>();
    card->flag->color = WHITE;

    engine::Element* badge = Child(*root, "PointsContainer", {0.77f, 0.1f}, {0.98f, 0.9f});
    card->pointsContainer = badge->AddComponent<engine::Image>();
    card->pointsContainer->color = WHITE;
    card->pointsContainer->cornerRadius = -1.f;
    badge->SetActive(false);
    engine::Element* points = Child(*badge, "Points", {0.f, 0.f}, {1.f, 1.f});
    card->points = AddLabel(*points, 30.f);
    card->points->text = "+0";
    return root;
}

void RegisterMarkerTemplates() {
    for (int i = 0; i < 3; ++i) {
        const std::string name = "PlayerAnswerContainer" + std::to_string(i);
        engine::Resources::RegisterTemplate("Prefabs/PlayerAnswerContainer/" + name, [name, i] {
            auto marker = BuildPlayerCard(name);
            const float left = float(i) / 3.f;
            marker->rect.Stretch({left + 0.01f, 0.04f}, {left + 1.f / 3.f - 0.01f, 0.3f});
            marker->localScale = {0.f, 0.f, 0.f};
            return marker;
        });
    }
}

void RegisterTutorialHand() {
    engine::Resources::RegisterTemplate("Prefabs/TutorialHand", [] {
        auto hand = std::make_unique<engine::Element>("TutorialHand");
        hand->rect.sizeDelta = {160.f, 160.f};
        auto* image = hand->AddComponent<engine::Image>();
        image->sprite = engine::Resources::LoadSprite("Images/hand");
        image->color = WHITE;
        return hand;
    });
}

}  // namespace game

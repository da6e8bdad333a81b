// Player cards, answer markers and the tutorial hand.
#include "game/content/RoundTemplates.h"

#include "engine/Resources.h"
#include "engine/Ui.h"
#include "game/content/Theme.h"
#include "game/results/PlayerContainer.h"

namespace game {
namespace {

// The anchors are fractions of the parent, so nested pieces are placed within their own parent's
// box, not the card's.
engine::Element* Child(engine::Element& parent, const std::string& name, engine::Vec2 min, engine::Vec2 max) {
    engine::Element* e = parent.CreateChild(name);
    e->rect.Stretch(min, max);
    return e;
}

engine::Label* AddLabel(engine::Element& e, float fontSize) {
    auto* label = e.AddComponent<engine::Label>();
    label->color = Theme::NAVY;
    label->fontSize = fontSize;
    return label;
}

// Where each piece of a card goes, as anchor boxes of the card, and the type and corner sizes.
struct CardLayout {
    engine::Vec2 flagMin, flagMax, pseudoMin, pseudoMax, badgeMin, badgeMax;
    float textSize, cornerRadius, edge, flagBorder;
};

// Row leaves the switch and shares the final return with any value outside the enum, so a layout
// always comes back. In a row the name ends at 0.76 and the badge begins at 0.78; on the road the
// name box runs on to 0.95, across the space the badge takes when it is active.
CardLayout LayoutFor(CardStyle style) {
    switch (style) {
        case CardStyle::Road:
            return {{0.07f, 0.24f}, {0.33f, 0.76f},        {0.36f, 0.f}, {0.95f, 1.f}, {0.7f, 0.14f},
                    {0.97f, 0.86f}, Theme::CARD_TEXT_SIZE, Theme::PILL,  0.f,          3.f};
        case CardStyle::Marker:
            return {{0.08f, 0.54f}, {0.46f, 0.92f}, {0.03f, 0.05f}, {0.97f, 0.5f}, {0.5f, 0.54f},
                    {0.93f, 0.92f}, 28.f,           22.f,           0.f,           3.f};
        case CardStyle::Row:
            break;
    }
    return {{0.05f, 0.2f},   {0.2f, 0.8f},     {0.22f, 0.f}, {0.76f, 1.f}, {0.78f, 0.14f},
            {0.965f, 0.86f}, Theme::BODY_SIZE, Theme::PILL,  8.f,          5.f};
}

}  // namespace

// The caller owns the returned tree. The PlayerContainer on its root keeps plain pointers to
// pieces inside that same tree, so they are valid only as long as those pieces live. The pill's
// tint, the name and the flag's sprite are not set here and have to be filled in through that
// component.
std::unique_ptr<engine::Element> BuildPlayerCard(const std::string& name, CardStyle style) {
    const CardLayout layout = LayoutFor(style);
    auto root = std::make_unique<engine::Element>(name);
    root->rect.Stretch({0.f, 0.f}, {1.f, 1.f});
    auto* card = root->AddComponent<PlayerContainer>();

    // The pill covers the whole card, so the name inside it can still use card fractions. Flag and
    // badge hang from the root instead, as siblings of the pill.
    engine::Element* pill = Child(*root, "PseudoContainer", {0.f, 0.f}, {1.f, 1.f});
    card->pseudoContainer = pill->AddComponent<engine::Image>();
    card->pseudoContainer->cornerRadius = layout.cornerRadius;
    card->pseudoContainer->shadow = true;
    card->pseudoContainer->bottomEdge = layout.edge;

    engine::Element* pseudo = Child(*pill, "Pseudo", layout.pseudoMin, layout.pseudoMax);
    card->pseudo = AddLabel(*pseudo, layout.textSize);

    // The flag sits on a thin white border, so that dark and light flags both stand out on the tint.
    engine::Element* flag = Child(*root, "Flag", layout.flagMin, layout.flagMax);
    auto* border = flag->AddComponent<engine::Backdrop>();
    border->color = Theme::WHITE;
    border->cornerRadius = 6.f;
    border->outset = layout.flagBorder;
    border->shadow = false;
    card->flag = flag->AddComponent<engine::Image>();
    card->flag->color = Theme::WHITE;

    engine::Element* badge = Child(*root, "PointsContainer", layout.badgeMin, layout.badgeMax);
    card->pointsContainer = badge->AddComponent<engine::Image>();
    card->pointsContainer->color = Theme::WHITE;
    card->pointsContainer->cornerRadius = -1.f;
    // Only the badge is switched off; its label is still built and wired below, so the points can
    // be written before the badge is shown. Until then the text is "+0".
    badge->SetActive(false);
    engine::Element* points = Child(*badge, "Points", {0.08f, 0.f}, {0.92f, 1.f});
    card->points = AddLabel(*points, layout.textSize);
    card->points->text = "+0";
    return root;
}

void RegisterMarkerTemplates() {
    for (int i = 0; i < 3; ++i) {
        const std::string name = "PlayerAnswerContainer" + std::to_string(i);
        // The factory runs after this loop has moved on, so name and i are captured by value;
        // references would dangle. The path ends in the marker's own name, and its last digit also
        // picks the column.
        engine::Resources::RegisterTemplate("Prefabs/PlayerAnswerContainer/" + name, [name, i] {
            auto marker = BuildPlayerCard(name, CardStyle::Marker);
            const float left = float(i) / 3.f;
            // Each marker takes a third of the width less 0.015 on either side: marker 1 spans
            // about 0.348 to 0.652, leaving 0.03 between neighbours.
            marker->rect.Stretch({left + 0.015f, 0.07f}, {left + 1.f / 3.f - 0.015f, 0.46f});
            // A marker starts at zero scale and so has no visible size until its scale is raised.
            marker->localScale = {0.f, 0.f, 0.f};
            return marker;
        });
    }
}

void RegisterTutorialHand() {
    // The sprite is loaded inside the factory, when a hand is made, and not at registration.
    engine::Resources::RegisterTemplate("Prefabs/TutorialHand", [] {
        auto hand = std::make_unique<engine::Element>("TutorialHand");
        hand->rect.sizeDelta = {160.f, 160.f};
        auto* image = hand->AddComponent<engine::Image>();
        image->sprite = engine::Resources::LoadSprite("Images/hand");
        image->color = Theme::WHITE;
        return hand;
    });
}

}  // namespace game

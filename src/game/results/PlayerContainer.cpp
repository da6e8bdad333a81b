// Player card: what it shows for a racer.
#include "game/results/PlayerContainer.h"

#include "engine/Resources.h"
#include "game/core/Player.h"

namespace game {

// Fills a racer's card from a Player: the pseudonym, the flag picture and a pill tint picked by
// the player's index. CreatePlayer keeps the pointer, so the Player must outlive its use through
// the card, and then goes through the setters. CreateGhost builds on it and changes only the tint.
// Widgets are written only when their pointers are set, so a card may leave some of them out.
void PlayerContainer::CreatePlayer(Player& p) {
    currentPlayer = &p;
    if (pseudo) pseudo->text = p.pseudo.value_or("");
    SetFlag(p.flag);
    SetColorPseudo(p.index);
}

void PlayerContainer::CreateGhost(Player& p) {
    CreatePlayer(p);
    // Has to follow CreatePlayer, which has just painted the pill by index: the sender's index 3
    // falls outside the racer colours and would leave it white.
    if (pseudoContainer) pseudoContainer->color = GHOST_COLOR;
}

void PlayerContainer::SetPseudo(const std::string& p) {
    if (pseudo) pseudo->text = p;
}

void PlayerContainer::SetFlag(FlagType type) {
    if (flag) flag->sprite = engine::Resources::LoadSprite("Images/Flags/" + FlagName(type));
}

void PlayerContainer::SetColorPseudo(int indexPlayer) {
    if (pseudoContainer) pseudoContainer->color = ColorForIndex(indexPlayer);
}

void PlayerContainer::DisplayPointsContainer(int pts) {
    if (pointsContainer) pointsContainer->GetElement()->SetActive(true);
    if (points) points->text = "+" + std::to_string(pts);
}

engine::Color PlayerContainer::ColorForIndex(int indexPlayer) {
    switch (indexPlayer) {
        case 0:
            return engine::Color::FromBytes(50, 150, 255, 255);
        case 1:
            return engine::Color::FromBytes(255, 50, 50, 255);
        case 2:
            return engine::Color::FromBytes(255, 200, 50, 255);
        default:
            return engine::Color::FromBytes(255, 255, 255, 255);
    }
}

std::string PlayerContainer::FlagName(FlagType type) {
    switch (type) {
        case FlagType::FRANCE:
            return "france";
        case FlagType::UNITED_STATE:
            return "united-states-of-america";
        case FlagType::UNITED_KINGDOM:
            return "united-kingdom";
        case FlagType::GERMANY:
            return "germany";
    }
    return "";
}

}  // namespace game

// A player card: one racer's pseudonym on a pill tinted with the racer's colour, its flag and a "+N"
// points badge. Used on the race board, as the round results rows and as the answer markers.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/core/FlagType.h"

namespace game {

class Player;

class PlayerContainer : public engine::Behaviour {
  public:
    engine::Label* pseudo = nullptr;
    // Always "+N".
    engine::Label* points = nullptr;
    // The badge behind the points text, shown or hidden as a whole element.
    engine::Image* pointsContainer = nullptr;
    engine::Image* pseudoContainer = nullptr;
    engine::Image* flag = nullptr;
    // The racer shown; owned by the level, never by the card.
    Player* currentPlayer = nullptr;

    // The pale tint of the cards of a code race's sender, a colour none of the racers has.
    static constexpr engine::Color GHOST_COLOR = engine::Color::FromBytes(0xDD, 0xD0, 0xF7);

    // Shows `p`: pseudonym, flag and colour. The points badge is left as it is.
    void CreatePlayer(Player& p);
    // Shows the sender of a code race: as CreatePlayer, on the sender's own tint.
    void CreateGhost(Player& p);
    void SetPseudo(const std::string& p);
    // Loads "Images/Flags/<name>"; an unknown flag or a missing picture leaves the image empty.
    void SetFlag(FlagType type);
    void SetColorPseudo(int indexPlayer);
    // Shows the badge with "+pts".
    void DisplayPointsContainer(int pts);
    Player* GetPlayer() const { return currentPlayer; }

    // The racer colour for a player index; white outside 0..2.
    static engine::Color ColorForIndex(int indexPlayer);
    // The flag picture's name ("germany", ...); empty outside the four flags.
    static std::string FlagName(FlagType type);
};

}  // namespace game

// The player card: pseudonym, racer colour, flag picture and points badge.
#include "RoundFixture.h"
#include "game/results/PlayerContainer.h"

namespace {

using game::FlagType;
using game::PlayerContainer;

class PlayerCardTest : public RoundFixture {
  protected:
    // Build loads the scene before it returns, and loading runs the callback that sets
    // cardElement, so the component lookup below has an element to work on. Call it once per test,
    // before any card access.
    PlayerContainer* NewCard() {
        Build([this](engine::Scene& scene) {
            cardElement = scene.CreateElement("Cards")->AddChild(game::BuildPlayerCard("Card"));
        });
        return cardElement->GetComponent<PlayerContainer>();
    }
    engine::Element* cardElement = nullptr;
};

TEST_F(PlayerCardTest, ShowsTheRacer) {
    PlayerContainer* card = NewCard();
    // The card hands back this same object's address, not a copy, so the player has to stay alive
    // while the card may still use it.
    game::Player bot(1);
    bot.SetFlagType(FlagType::GERMANY).SetPseudo("ZeroN...");
    card->CreatePlayer(bot);
    EXPECT_EQ(card->GetPlayer(), &bot);
    EXPECT_EQ(card->pseudo->text, "ZeroN...");
    EXPECT_EQ(card->pseudoContainer->color, engine::Color::FromBytes(255, 92, 92));
    ASSERT_NE(card->flag->sprite, nullptr);
    EXPECT_EQ(card->flag->sprite->path, "Images/Flags/germany");
    EXPECT_FALSE(card->pointsContainer->GetElement()->ActiveSelf()) << "CreatePlayer leaves the badge hidden";

    card->DisplayPointsContainer(0);
    EXPECT_TRUE(card->pointsContainer->GetElement()->ActiveSelf());
    EXPECT_EQ(card->points->text, "+0");
    card->DisplayPointsContainer(4);
    EXPECT_EQ(card->points->text, "+4");

    // Hidden by hand, since the +4 call left the badge showing. The next CreatePlayer must neither
    // show it again nor rewrite its text, which stays "+4".
    card->pointsContainer->GetElement()->SetActive(false);
    game::Player human(0);
    human.SetFlagType(FlagType::UNITED_STATE);
    card->CreatePlayer(human);
    // No pseudonym was set on this player, so the earlier racer's name must give way to an empty
    // text.
    EXPECT_EQ(card->pseudo->text, "");
    EXPECT_FALSE(card->pointsContainer->GetElement()->ActiveSelf());
    EXPECT_EQ(card->points->text, "+4");
    EXPECT_EQ(card->flag->sprite->path, "Images/Flags/united-states-of-america");

    card->SetPseudo("Ana");
    EXPECT_EQ(card->pseudo->text, "Ana");
    EXPECT_EQ(card->GetPlayer(), &human);
    // A value without a picture clears the sprite; otherwise the previous racer's flag would stay
    // on the card.
    card->SetFlag(static_cast<FlagType>(7));
    EXPECT_EQ(card->flag->sprite, nullptr);
}

TEST_F(PlayerCardTest, ColoursAndFlagNames) {
    // Indices 0 to 2 have their own colours; 3 and -1, just outside that range, fall back to
    // white.
    const std::pair<int, engine::Color> colours[] = {
        {0, engine::Color::FromBytes(50, 150, 255)},   {1, engine::Color::FromBytes(255, 92, 92)},
        {2, engine::Color::FromBytes(255, 200, 50)},   {3, engine::Color::FromBytes(255, 255, 255)},
        {-1, engine::Color::FromBytes(255, 255, 255)},
    };
    for (auto [index, colour] : colours) EXPECT_EQ(PlayerContainer::ColorForIndex(index), colour) << index;
    EXPECT_EQ(PlayerContainer::FlagName(FlagType::FRANCE), "france");
    EXPECT_EQ(PlayerContainer::FlagName(FlagType::UNITED_KINGDOM), "united-kingdom");
    EXPECT_EQ(PlayerContainer::FlagName(static_cast<FlagType>(9)), "");
}

}  // namespace

// The records' setters, the answer-choice table and the draw-type catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "game/core/Constants.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/Player.h"
#include "game/core/Question.h"

using game::DrawType;
using game::DrawTypeHelper;

namespace {

TEST(Player, PointsAccumulateAndChainedSettersReturnTheSameRecord) {
    // The expectations that follow pin the defaults a fresh record starts with, before any setter
    // has run.
    game::Player p(2);
    EXPECT_FALSE(p.isBot);
    EXPECT_EQ(p.botLevel, 1);
    EXPECT_EQ(p.flag, game::FlagType::FRANCE);
    EXPECT_FALSE(p.pseudo.has_value());

    // Two calls tell the two fields apart: points keeps the latest value, 2, while totalPoints
    // adds both, 3 + 2 = 5.
    p.SetPoints(3);
    p.SetPoints(2);
    EXPECT_EQ(p.points, 2);
    EXPECT_EQ(p.totalPoints, 5);

    // Comparing addresses shows that both setters worked on p itself. A setter returning a copy
    // would leave p unchanged after the first link of the chain.
    game::Player& chained = p.SetFlagType(game::FlagType::GERMANY).CreateBot(53);
    EXPECT_EQ(&chained, &p);
    EXPECT_TRUE(p.isBot);
    EXPECT_EQ(p.botLevel, 53);
    EXPECT_EQ(p.flag, game::FlagType::GERMANY);
}

// The saved progress depends on these exact texts.
TEST(Constants, PreferenceKeys) {
    EXPECT_EQ(game::Constants::CURRENT_LEVEL_KEY, "CurrentLevel");
    EXPECT_EQ(game::Constants::PLAYER_PSEUDO_KEY, "PlayerPseudo");
    EXPECT_EQ(game::Constants::MONEY_AMOUNT_KEY, "MoneyAmount");
    EXPECT_EQ(game::Constants::QUESTION_INDEX_KEY, "questionIndex");
}

// Goes through a temporary Question and hands the answers back by value, so the caller's list does
// not depend on the record that made it.
std::vector<DrawType> AnswersFor(DrawType draw) {
    return game::Question().SetCurrentDraw(draw).GetAnswers();
}

TEST(Question, EveryRowHoldsFourDifferentKindsIncludingItsOwn) {
    std::array<int, 4> rightOn{};
    for (int32_t v = 0; v < game::DRAW_TYPE_COUNT; ++v) {
        auto draw = static_cast<DrawType>(v);
        // Adds the drawing's label to any failure in this pass, since the checks inside the loop
        // do not say which row they belong to.
        SCOPED_TRACE(DrawTypeHelper::GetLabelByDrawType(draw));
        auto answers = AnswersFor(draw);
        ASSERT_EQ(answers.size(), 4u);
        // A set drops repeats, so a row with one drawing listed twice would give 3 here.
        EXPECT_EQ(std::set<DrawType>(answers.begin(), answers.end()).size(), 4u);
        for (DrawType a : answers) EXPECT_TRUE(int32_t(a) >= 0 && int32_t(a) < game::DRAW_TYPE_COUNT);
        auto own = std::find(answers.begin(), answers.end(), draw);
        // Has to stop the test: with the own drawing absent, the index below would be 4, one past
        // the end of rightOn.
        ASSERT_NE(own, answers.end());
        ++rightOn[own - answers.begin()];
    }
    // Tallies the button that holds the right answer across the rows: 7 + 2 + 8 + 8 = 25, one for
    // each drawing. Moving a right answer to another button changes the tally even if the row
    // still holds four different drawings.
    EXPECT_EQ(rightOn, (std::array<int, 4>{7, 2, 8, 8}));
}

TEST(Question, RowsInButtonOrder) {
    using D = DrawType;
    struct Case {
        DrawType draw;
        std::vector<DrawType> answers;
    };
    // The order inside a row matters, because the vectors are compared position by position. The
    // last two rows use 25 and -1, the values just outside the valid range 0..24, which must give
    // an empty list.
    const Case cases[] = {
        {D::BOAT, {D::DRESS, D::DIAMOND, D::BOAT, D::AIRPLANE}},
        {D::CHEESE, {D::DOG, D::PIZZA, D::TRUMPET, D::CHEESE}},
        {D::OLD_MAN, {D::DOG, D::CHEESE, D::OLD_MAN, D::ELEPHANT}},
        {D::SHOES, {D::SHOES, D::PIZZA, D::DRESS, D::CLOCK}},
        {D::DRESS, {D::BEAR, D::PLANT, D::SHOES, D::DRESS}},
        {static_cast<DrawType>(25), {}},
        {static_cast<DrawType>(-1), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(AnswersFor(c.draw), c.answers) << int32_t(c.draw);
}

TEST(DrawTypeHelper, LabelsAndResourcePaths) {
    struct Case {
        int32_t value;
        const char *label, *prefab, *animator;
    };
    // Each path is a fixed folder, the label and a fixed ending. For 25 and -1 the label is empty,
    // so only the fixed parts remain, as in "Prefabs/ImagesDraw/" + "" + "Container".
    const Case cases[] = {
        {0, "Cheese", "Prefabs/ImagesDraw/CheeseContainer", "Animations/AnimatorOverride/CheeseOverride"},
        {4, "OldMan", "Prefabs/ImagesDraw/OldManContainer", "Animations/AnimatorOverride/OldManOverride"},
        {18, "Licorne", "Prefabs/ImagesDraw/LicorneContainer", "Animations/AnimatorOverride/LicorneOverride"},
        {24, "Dress", "Prefabs/ImagesDraw/DressContainer", "Animations/AnimatorOverride/DressOverride"},
        {25, "", "Prefabs/ImagesDraw/Container", "Animations/AnimatorOverride/Override"},
        {-1, "", "Prefabs/ImagesDraw/Container", "Animations/AnimatorOverride/Override"},
    };
    for (const Case& c : cases) {
        auto draw = static_cast<DrawType>(c.value);
        EXPECT_EQ(DrawTypeHelper::GetLabelByDrawType(draw), c.label);
        EXPECT_EQ(DrawTypeHelper::GetDrawPrefabPath(draw), c.prefab);
        EXPECT_EQ(DrawTypeHelper::GetAnimatorOverridePath(draw), c.animator);
    }
}

// The answer panel recognises a button's drawing by its text, so the labels must all differ.
TEST(DrawTypeHelper, LabelsAreDistinctAndNonEmpty) {
    std::set<std::string> labels;
    for (int32_t v = 0; v < game::DRAW_TYPE_COUNT; ++v) {
        std::string label = DrawTypeHelper::GetLabelByDrawType(static_cast<DrawType>(v));
        EXPECT_FALSE(label.empty()) << v;
        labels.insert(label);
    }
    // A repeated label is stored once and would bring the size below 25. The literal also pins the
    // number of drawings, so adding one to the enumeration means updating it here.
    EXPECT_EQ(labels.size(), 25u);
}

}  // namespace

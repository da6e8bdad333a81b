// The drawing sequence and its saved position, the loop level, the state predicates and the statics reset.
#include <gtest/gtest.h>

#include <set>

#include "../GameFixture.h"
#include "game/core/Constants.h"
#include "game/core/DataLevel.h"
#include "game/core/DataState.h"
#include "game/core/GameStatics.h"
#include "game/core/LevelHandlers.h"

using game::DataState;
using game::DrawType;
using game::GameState;

namespace {

// Puts raw integers into the memory store, or values straight into the statics, and checks what
// DataState derives from them. The saved position picks a drawing from a fixed cycle and moves on
// only when IncreaseIndexQuestion is called, so reads between two advances agree. The last tests
// separate the two kinds of state: statics go back to their defaults on a reset, while saved
// preferences stay. The base fixture resets the runtime around each test, so none depends on
// another.
class DataStateTest : public GameFixture {
  protected:
    // Reads the store itself, so it shows what was saved rather than what DataState reports. It
    // throws if the position was never written or is not stored as an int32_t, so call it only
    // after an advance or a SetInt.
    int32_t SavedPosition() const { return std::get<int32_t>(store.Snapshot().at("questionIndex")); }
};

TEST_F(DataStateTest, FreshInstallStartsWithBearThenCrown) {
    // With nothing saved yet, the position counts as 0.
    EXPECT_EQ(DataState::GetCurrentDrawType(), DrawType::BEAR);
    DataState::IncreaseIndexQuestion();
    EXPECT_EQ(SavedPosition(), 1);
    EXPECT_EQ(DataState::GetCurrentDrawType(), DrawType::CROWN);
}

TEST_F(DataStateTest, WalksTheWholeSequenceAndWrapsAfterAirplane) {
    // The array index is the saved position, which the other tests rely on: 5 is SHOES, 17 is
    // BASKETBALL and 18 is GUITAR.
    const DrawType expected[] = {
        DrawType::BEAR,       DrawType::CROWN,  DrawType::LICORNE,    DrawType::ELEPHANT, DrawType::PLANT,
        DrawType::SHOES,      DrawType::RABBIT, DrawType::DRESS,      DrawType::GIFT,     DrawType::CAR,
        DrawType::HOUSE,      DrawType::DOG,    DrawType::CLOCK,      DrawType::TRUMPET,  DrawType::CHEESE,
        DrawType::HEADPHONES, DrawType::ROCKET, DrawType::BASKETBALL, DrawType::GUITAR,   DrawType::DIAMOND,
        DrawType::PIZZA,      DrawType::BOAT,   DrawType::TARGET,     DrawType::AIRPLANE,
    };
    std::set<DrawType> seen;
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DataState::GetCurrentDrawType(), expected[i]);
        seen.insert(DataState::GetCurrentDrawType());
        DataState::IncreaseIndexQuestion();
        // The wrap happens on the write: the advance from 23 saves 0, so 24 never reaches the
        // store, where it would count as a bad position.
        EXPECT_EQ(SavedPosition(), i == 23 ? 0 : i + 1);
    }
    EXPECT_EQ(DataState::GetCurrentDrawType(), DrawType::BEAR);
    // 24 distinct values in 24 steps means no drawing comes twice in a cycle. OLD_MAN is a valid
    // DrawType that the sequence leaves out.
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_EQ(seen.count(DrawType::OLD_MAN), 0u);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(DataStateTest, IncreaseBeforeAnyQuestionUsesTheFullLength) {
    // No drawing has been read yet in this test, so the wrap point cannot depend on an earlier
    // GetCurrentDrawType: 22 still goes to 23, and 23 to 0.
    store.SetInt("questionIndex", 22);
    DataState::IncreaseIndexQuestion();
    EXPECT_EQ(SavedPosition(), 23);
    DataState::IncreaseIndexQuestion();
    EXPECT_EQ(SavedPosition(), 0);
}

// A position changed outside the game reads as 0 and never reads outside the list. It is logged once
// however often it is read (a round reads it several times), and again only after a good position.
TEST_F(DataStateTest, SavedPositionOutsideTheSequenceUsesPositionZero) {
    // 24 is the first position past the end. It comes back last to show that a value already
    // reported is logged again once a good position has been read in between.
    for (int32_t bad : {24, 25, -1, 1000000, INT32_MIN, 24}) {
        SCOPED_TRACE(bad);
        store.SetInt("questionIndex", bad);
        logLines.clear();
        for (int i = 0; i < 8; ++i) EXPECT_EQ(DataState::GetCurrentDrawType(), DrawType::BEAR);
        // The advance also treats the bad position as 0, so it saves 1 and adds no second line to
        // the one logged by the eight reads.
        DataState::IncreaseIndexQuestion();
        EXPECT_EQ(logLines.size(), 1u);
        EXPECT_EQ(SavedPosition(), 1);
        EXPECT_EQ(DataState::GetCurrentDrawType(), DrawType::CROWN);
    }
}

TEST_F(DataStateTest, QuestionsBetweenTwoAdvancesShowTheSameDrawing) {
    store.SetInt("questionIndex", 17);
    game::DataLevel level;
    game::Question a = level.GetQuestion();
    game::Question b = level.GetQuestion();
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.currentDraw, DrawType::BASKETBALL);
    EXPECT_EQ(b.currentDraw, DrawType::BASKETBALL);
    DataState::IncreaseIndexQuestion();
    // A question keeps the drawing it was made with: after the advance from 17 to 18 a new one
    // shows GUITAR, while the earlier one still holds BASKETBALL.
    EXPECT_EQ(level.GetQuestion().currentDraw, DrawType::GUITAR);
    EXPECT_EQ(a.currentDraw, DrawType::BASKETBALL);
}

TEST_F(DataStateTest, CurrentLoopLevelFoldsTheSavedLevel) {
    struct Case {
        int32_t saved, loop;
    };
    // The results follow the remainder by 10, with 0 replaced by 10: 13 gives 3, while 20 and -10
    // give 10. The remainder keeps its sign in C++, so -3 stays -3.
    for (Case c : {Case{1, 1}, {10, 10}, {13, 3}, {0, 10}, {20, 10}, {-3, -3}, {-10, 10}}) {
        store.SetInt("CurrentLevel", c.saved);
        EXPECT_EQ(DataState::GetCurrentLoopLevel(), c.loop) << "saved level " << c.saved;
    }
    // A missing level is not the same as a saved 0: it counts as level 1, where 0 folds to 10.
    store.DeleteAll();
    EXPECT_EQ(DataState::GetCurrentLoopLevel(), 1);
}

TEST_F(DataStateTest, EachPredicateMatchesItsOneState) {
    struct Case {
        GameState state;
        bool playing, mainMenu, win, lose, tutorial, inGame, beforeInGame, results;
    };
    // Rows are filled by position, so their order must follow the fields of Case. IN_GAME
    // satisfies two predicates, IsPlaying and IsInGameMenu, and IS_WINNING satisfies none.
    const Case cases[] = {
        {GameState::MAIN_MENU, false, true, false, false, false, false, false, false},
        {GameState::IN_GAME, true, false, false, false, false, true, false, false},
        {GameState::BEFORE_IN_GAME, false, false, false, false, false, false, true, false},
        {GameState::END_GAME_WIN, false, false, true, false, false, false, false, false},
        {GameState::END_GAME_LOOSE, false, false, false, true, false, false, false, false},
        {GameState::TUTORIAL, false, false, false, false, true, false, false, false},
        {GameState::IS_WINNING, false, false, false, false, false, false, false, false},
        {GameState::IS_RESULTS, false, false, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        DataState::GameState = c.state;
        SCOPED_TRACE(game::GameStateName(c.state));
        EXPECT_EQ(DataState::IsPlaying(), c.playing);
        EXPECT_EQ(DataState::IsMainMenu(), c.mainMenu);
        EXPECT_EQ(DataState::IsWinMenu(), c.win);
        EXPECT_EQ(DataState::IsLoseMenu(), c.lose);
        EXPECT_EQ(DataState::IsTutorialMenu(), c.tutorial);
        EXPECT_EQ(DataState::IsInGameMenu(), c.inGame);
        EXPECT_EQ(DataState::IsBeforeInGame(), c.beforeInGame);
        EXPECT_EQ(DataState::IsResultsMenu(), c.results);
    }
}

// Empty types that serve only as two distinct keys for the per-type instance registry.
struct MenuA {};
struct MenuB {};

TEST_F(DataStateTest, ResetPutsEveryStaticBackAndKeepsThePreferences) {
    MenuA a;
    MenuB b;
    // Every value is moved off its default first, or a reset that missed one would go unnoticed.
    DataState::GameState = GameState::IN_GAME;
    DataState::CurrentLevel = 7;
    DataState::isTutorialEnded = true;
    DataState::CurrentObstacleIndex = 9;
    DataState::GetCurrentDrawType();
    game::GameStatics::SetInstance(&a);
    game::GameStatics::SetInstance(&b);
    game::DataLevel* level = &game::LevelHandlers::GetDataLevel();
    store.SetInt("questionIndex", 5);

    EXPECT_EQ(game::GameStatics::Get().gameState, GameState::IN_GAME);
    EXPECT_EQ(game::GameStatics::Instance<MenuA>(), &a);
    EXPECT_EQ(game::GameStatics::Instance<MenuB>(), &b);
    // The statics own the level, so this raw pointer is compared before the reset and must not be
    // used after it.
    EXPECT_EQ(game::GameStatics::Get().dataLevel.get(), level);

    game::GameStatics::Reset();

    EXPECT_EQ(DataState::GameState, GameState::MAIN_MENU);
    EXPECT_EQ(DataState::CurrentLevel, 1);
    EXPECT_FALSE(DataState::isTutorialEnded);
    EXPECT_EQ(DataState::CurrentObstacleIndex, 1);
    EXPECT_TRUE(game::GameStatics::Get().drawType.empty());
    EXPECT_EQ(game::GameStatics::Instance<MenuA>(), nullptr);
    EXPECT_EQ(game::GameStatics::Instance<MenuB>(), nullptr);
    EXPECT_EQ(game::GameStatics::Get().dataLevel, nullptr);
    // The first read after the reset works with the emptied list and finds the saved position 5,
    // hence SHOES and not BEAR.
    EXPECT_EQ(DataState::GetCurrentDrawType(), DrawType::SHOES);
}

TEST_F(DataStateTest, InstanceRegistrationReplacesTheEarlierOne) {
    MenuA first, second;
    EXPECT_EQ(game::GameStatics::Instance<MenuA>(), nullptr);
    game::GameStatics::SetInstance(&first);
    // The last registration wins without an unregister step, and the slot of another type stays
    // null.
    game::GameStatics::SetInstance(&second);
    EXPECT_EQ(game::GameStatics::Instance<MenuA>(), &second);
    EXPECT_EQ(game::GameStatics::Instance<MenuB>(), nullptr);
}

}  // namespace

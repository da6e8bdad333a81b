// A race that is not seen stands still: in the middle of a question the timer's points, the bots' picks
// and the sounds wait for as long as the game is paused, and the question goes on from where it stood.
#include <string>

#include "FlowFixture.h"

namespace {

class PauseTest : public FlowFixture {
  protected:
    size_t Count(const std::string& ev) { return runner->EventsNamed(ev).size(); }
};

TEST_F(PauseTest, AQuestionWaitsWhileTheGameIsPausedAndGoesOnWhereItStood) {
    Open();
    TapToStart();
    ASSERT_TRUE(runner->WaitForEvent("question", 3.0));
    runner->RunSeconds(1.0);
    const double t0 = engine::Engine::Get().GameTime();
    const size_t points = Count("points"), picks = Count("pick"), sounds = runner->Audio().played.size();

    runner->SetPaused(app::PauseCause::Hidden, true);
    runner->RunSeconds(60.0);  // longer than the whole question
    EXPECT_EQ(engine::Engine::Get().GameTime(), t0);
    EXPECT_EQ(Count("points"), points) << "the round's clock stood still";
    EXPECT_EQ(Count("pick"), picks) << "so did the bots";
    EXPECT_EQ(runner->Audio().played.size(), sounds);
    EXPECT_TRUE(runner->Audio().paused);

    runner->SetPaused(app::PauseCause::Hidden, false);
    EXPECT_FALSE(runner->Audio().paused);
    // The question's points go on falling, and it ends as a question never paused does.
    const size_t reveals = Count("reveal");
    ASSERT_TRUE(runner->RunUntil([&] { return Count("points") > points; }, 20.0));
    ASSERT_TRUE(runner->RunUntil([&] { return Count("reveal") > reveals; }, 30.0));
}

}  // namespace

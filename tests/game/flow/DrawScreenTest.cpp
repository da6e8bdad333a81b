// The drawing screen through the real scenes: strokes are what the pen drew on the card, and nothing else
// (not the tap that chose the word, not a press that started elsewhere), and UNDO, CLEAR and DONE keep
// what they say.
#include <string>

#include "FlowFixture.h"
#include "game/core/GameStatics.h"
#include "game/draw/DrawScreen.h"

namespace {

class DrawScreenTest : public FlowFixture {
  protected:
    game::DrawScreen& Screen() {
        return *engine::Engine::Get().FindActive("DrawCanvas")->GetComponent<game::DrawScreen>();
    }
    engine::Vec2 Center(const std::string& name) {
        auto& eng = engine::Engine::Get();
        return eng.ScreenCenter(eng.FindActive(name));
    }
    // A zigzag stroke across the card's middle, every sample in one frame.
    void Stroke(float fromX, float toX) {
        auto& eng = engine::Engine::Get();
        const engine::Rect card = eng.ScreenRect(eng.FindActive("DrawInk"));
        const float y = card.y + card.h * 0.5f;
        eng.PointerDown({card.x + card.w * fromX, y});
        for (int i = 1; i <= 20; ++i)
            eng.PointerMove(
                {card.x + card.w * (fromX + (toX - fromX) * float(i) / 20.f), y + float(i / 2 % 2) * 80.f});
        eng.PointerUp({card.x + card.w * toX, y});
        runner->Step();
    }
    const std::vector<game::Doodle>& Drawn() { return game::GameStatics::Get().doodle.drawn; }
};

TEST_F(DrawScreenTest, OnlyStrokesOnTheCardAreKeptAndTheToolsDoWhatTheySay) {
    Open();
    ASSERT_TRUE(runner->TapElement("drawButton"));
    runner->RunSeconds(0.5);
    // The word's button lies over the card: its tap, down and up in one frame, is not a stroke.
    auto& eng = engine::Engine::Get();
    const engine::Vec2 word = Center("wordButton2");
    eng.PointerDown(word);
    eng.PointerUp(word);
    runner->Step();
    ASSERT_TRUE(runner->TapElement("doneButton"));
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(Screen().note->text, "Draw something first");

    // A press on a button that slides onto the card draws nothing either.
    eng.PointerDown(Center("undoButton"));
    eng.PointerMove(eng.ScreenCenter(eng.FindActive("DrawInk")));
    eng.PointerUp(eng.ScreenCenter(eng.FindActive("DrawInk")));
    runner->Step();
    Stroke(0.1f, 0.4f);
    Stroke(0.5f, 0.9f);
    ASSERT_TRUE(runner->TapElement("undoButton"));
    Stroke(0.6f, 0.7f);
    ASSERT_TRUE(runner->TapElement("clearButton"));
    Stroke(0.2f, 0.8f);
    ASSERT_TRUE(runner->TapElement("doneButton"));
    ASSERT_EQ(Drawn().size(), 1u);
    ASSERT_EQ(Drawn()[0].strokes.size(), 1u);
    // The zigzag's corners are kept (merged moves would leave its two ends): every sample counted.
    EXPECT_GE(Drawn()[0].strokes[0].size(), 8u);
    EXPECT_TRUE(engine::Engine::Get().FindActive("sendButton"));
}

}  // namespace

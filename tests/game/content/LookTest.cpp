// The look of the real screens: every text fits its box at every screen shape, widest names included, and
// the decorative behaviours (scrolling paper, bobbing hint, turning rays, dotted ring, confetti that
// removes itself) are live on the screens they decorate.
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "../flow/FlowFixture.h"
#include "engine/Components.h"
#include "game/content/ConfettiShower.h"
#include "game/content/MenuDoodle.h"
#include "game/content/PaperPattern.h"
#include "game/core/Constants.h"
#include "game/effects/CircleHighlight.h"
#include "platform/cairo/CairoPainter.h"
#include "platform/headless/RecordingPainter.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;

class LookTest : public FlowFixture {
  protected:
    // Starts over with a runner of the given size (the fixture's own is 1080 x 1920).
    void Restart(int width, int height) {
        runner.reset();
        engine::Runtime::Get().Reset();
        app::RunnerConfig config;
        config.width = _width = width;
        config.height = _height = height;
        config.seed = 20261;
        config.memoryStores = true;
        runner = std::make_unique<app::HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        game::RegisterContent();
    }

    // Draws the screen as it stands and checks every text against its box: the em size within the box's
    // height, and the text at that size no more than a little wider than the box (labels shrink to fit,
    // but a text shrunk far would be unreadable).
    void ExpectTextsFit(const std::string& screen) {
        SCOPED_TRACE(screen + " at " + std::to_string(_width) + "x" + std::to_string(_height));
        platform::RecordingPainter recording;
        engine::Engine::Get().Render(recording, _width, _height);
        int texts = 0;
        for (const auto& op : recording.Ops()) {
            if (op.kind != platform::OpKind::DrawText) continue;
            ++texts;
            const float width = measure.MeasureText(op.text, op.style.sizePx);
            EXPECT_LE(op.style.sizePx, op.rect.h + 0.5f) << "'" << op.text << "' is taller than its box";
            EXPECT_GE(op.rect.w / width, MIN_SHRINK)
                << "'" << op.text << "' would shrink to " << op.rect.w / width << " of its size";
        }
        EXPECT_GE(texts, 3) << "the screen shows its texts";
    }

    static constexpr float MIN_SHRINK = 0.7f;
    platform::CairoPainter measure;
    int _width = WIDTH, _height = HEIGHT;
};

// The screen shapes the layout stretches to: 9:16 at two densities, 9:19.5, 9:20, a 3:4 tablet, and a
// landscape phone, which keeps a portrait column.
TEST_F(LookTest, EveryTextFitsItsBoxOnEveryScreenAtEveryScreenShape) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{390, 844},
                        std::pair{1080, 2400}, std::pair{768, 1024}, std::pair{844, 390}}) {
        Restart(w, h);
        // A name as long as the field takes; the cards show it cut to its first characters.
        PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, "Alexandra Wilson");
        Open();
        ASSERT_TRUE(runner->TapElement("SettingsButton"));
        ExpectTextsFit("main menu");
        // Eight letters, the longest name a card shows whole.
        PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, "Samantha");
        TapToStart();
        for (size_t round = 1;; ++round) {
            PickRight(round);
            // Wait for the bots' markers too, or for the end of the drawing.
            runner->RunUntil([&] { return runner->EventsNamed("pick").size() >= 3 * round; }, 20.0);
            ExpectTextsFit("question " + std::to_string(round));
            ASSERT_TRUE(WaitForTapPrompt());
            ExpectTextsFit("results " + std::to_string(round));
            if (!runner->EventsNamed("outcome").empty()) break;
            ASSERT_LT(round, 6u);
            runner->Tap({0.5f, 0.6f});
        }
        ExpectTextsFit("end label");

        Restart(w, h);
        Open();
        Manager().DisplayWinMenu(0.f, 15);
        runner->RunSeconds(3.5);
        ExpectTextsFit("win menu");
        Restart(w, h);
        Open();
        Manager().DisplayLoseMenu(0.f);
        runner->RunSeconds(2.5);
        ExpectTextsFit("lose menu");
    }
}

TEST_F(LookTest, DecorationsAreLiveOnTheScreensTheyDecorate) {
    Open();
    auto& eng = engine::Engine::Get();
    // The menu's paper scrolls.
    auto* paper = Manager().MainMenu->GetElement()->FindChild("Paper")->GetComponent<game::PaperPattern>();
    engine::Vec2 before = paper->Offset();
    runner->RunSeconds(1.0);
    EXPECT_GT(paper->Offset().x, before.x);
    EXPECT_GT(paper->Offset().y, before.y);

    // The hint bobs up and down about its place and pulses, never leaving its band.
    engine::Element* hint = eng.FindActive("TapToStartHint");
    ASSERT_NE(hint, nullptr);
    float low = 0, high = 0, biggest = 1;
    for (int i = 0; i < 240; ++i) {
        runner->Step();
        low = std::min(low, hint->localPosition.y);
        high = std::max(high, hint->localPosition.y);
        biggest = std::max(biggest, hint->localScale.x);
    }
    EXPECT_LT(low, -5.f);
    EXPECT_GT(high, 5.f);
    EXPECT_LT(high - low, 40.f);
    EXPECT_GT(biggest, 1.03f);
    EXPECT_LE(biggest, 1.08f);

    // The showcase draws one doodle after another.
    auto* doodle = eng.FindActive("ShowcaseInk")->GetComponent<game::MenuDoodle>();
    const size_t first = doodle->Index();
    runner->RunSeconds(5.0);
    EXPECT_NE(doodle->Index(), first);

    // In the game: the dotted ring around the timer, and the rays behind the end label turning.
    TapToStart();
    PickRight(1);
    engine::Element* ring = eng.FindActive("TimerHighlight");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetComponent<engine::LineRenderer>()->PositionCount(), 41);
    EXPECT_FALSE(ring->GetComponent<engine::LineRenderer>()->useWorldSpace);
    auto* rays = eng.FindActive("Sunburst")->GetComponent<engine::Sunburst>();
    const float angle = rays->Angle();
    runner->RunSeconds(0.5);
    EXPECT_NE(rays->Angle(), angle);

    // A won race: the end label's confetti brings a shower, whose bursts remove themselves when spent.
    for (size_t round = 1; runner->EventsNamed("outcome").empty(); ++round) {
        ASSERT_LT(round, 6u);
        if (round > 1) PickRight(round);
        ASSERT_TRUE(WaitForTapPrompt());
        if (runner->EventsNamed("outcome").empty()) runner->Tap({0.5f, 0.6f});
    }
    auto* shower = eng.FindActive("Shower")->GetComponent<game::ConfettiShower>();
    auto bursts = [&] { return shower->GetElement()->ChildCount(); };
    runner->RunSeconds(0.5);
    EXPECT_GT(shower->SpawnCount(), 0);
    EXPECT_GT(bursts(), 0);
    runner->RunSeconds(3.0);
    EXPECT_EQ(shower->SpawnCount(), 6);
    EXPECT_EQ(bursts(), 0);
}

}  // namespace

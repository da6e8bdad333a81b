// Keyboard and quick input on the real screens: every tap and key of a frame is a pick, the gear has its
// key, and the key caps that show once the keyboard is in use keep clear of the answers' words at every
// screen shape.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/Ui.h"
#include "platform/cairo/CairoPainter.h"
#include "platform/headless/RecordingPainter.h"

namespace {

class KeyboardTest : public FlowFixture {
  protected:
    // The player's picks so far, as button numbers.
    std::vector<int> PlayerPicks() {
        std::vector<int> picks;
        for (const auto& e : runner->EventsNamed("pick"))
            if (e["racer"] == 0) picks.push_back(e["button"].get<int>());
        return picks;
    }
    // Runs until the first question takes picks.
    void OpenFirstQuestion() {
        Open();
        TapToStart();
        ASSERT_TRUE(runner->RunUntil([&] { return !runner->EventsNamed("question").empty(); }, 10.0));
        ASSERT_TRUE(runner->RunUntil([&] { return Manager().answersController->CanClick(); }, 2.0));
    }
    engine::Vec2 Center(const std::string& name) {
        return engine::Engine::Get().ScreenCenter(engine::Engine::Get().FindActive(name));
    }
};

// A quick change of pick on a slow device: both picks of one frame count, the later one standing.
TEST_F(KeyboardTest, TwoPicksInOneFrameAreTwoPicks) {
    struct Case {
        const char* what;
        std::function<void(int first, int second)> feed;
    } cases[] = {
        {"two taps",
         [&](int first, int second) {
             auto& eng = engine::Engine::Get();
             for (int b : {first, second}) {
                 engine::Vec2 at = Center("answer" + std::to_string(b));
                 eng.PointerDown(at);
                 eng.PointerUp(at);
             }
         }},
        {"two keys",
         [&](int first, int second) {
             for (int b : {first, second})
                 engine::Engine::Get().KeyDown(platform::Key(int(platform::Key::Num1) + b - 1));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        OpenFirstQuestion();
        const int right = RightButton(), wrong = right % 4 + 1;
        c.feed(wrong, right);
        runner->Step();
        EXPECT_EQ(PlayerPicks(), (std::vector<int>{wrong, right}));
        EXPECT_EQ(Level().players[0]->pointsTmp, 4);
    }
}

TEST_F(KeyboardTest, TheGearHasItsKeyOnTheMainMenuOnly) {
    Open();
    engine::Element* vibrate =
        game::MainMenuManager::Instance()->settingsContainer->FindChild("VibrateButton", true);
    ASSERT_NE(vibrate, nullptr);
    ASSERT_FALSE(vibrate->ActiveSelf());
    ASSERT_TRUE(runner->Key("G"));
    EXPECT_TRUE(vibrate->ActiveSelf());
    ASSERT_TRUE(runner->Key("G"));
    EXPECT_FALSE(vibrate->ActiveSelf());
    TapToStart();
    ASSERT_TRUE(runner->RunUntil([&] { return !runner->EventsNamed("question").empty(); }, 10.0));
    ASSERT_TRUE(runner->Key("G"));
    EXPECT_FALSE(vibrate->ActiveSelf());
}

// The caps and the words share the buttons' top line: at every shape, with the widest words, no cap
// meets the text of a word as a real text face measures it.
TEST_F(KeyboardTest, KeyCapsKeepClearOfTheWordsAtEveryScreenShape) {
    platform::CairoPainter measure;
    for (auto [w, h] : {std::pair{540, 960}, std::pair{390, 844}, std::pair{1080, 2400}, std::pair{320, 1000},
                        std::pair{768, 1024}, std::pair{844, 390}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        runner.reset();
        engine::Runtime::Get().Reset();
        app::RunnerConfig config;
        config.width = w;
        config.height = h;
        config.seed = 20261;
        config.memoryStores = true;
        runner = std::make_unique<app::HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        game::RegisterContent();
        OpenFirstQuestion();
        ASSERT_TRUE(runner->Key(std::to_string(RightButton())));
        runner->RunSeconds(1.0);  // the buttons' punch is over
        const char* widest[4] = {"Basketball", "Headphones", "Headphones", "Basketball"};
        for (int i = 0; i < 4; ++i)
            game::AnswersController::ButtonLabel(
                engine::Engine::Get().FindActive("answer" + std::to_string(i + 1)))
                ->text = widest[i];
        platform::RecordingPainter recording;
        engine::Engine::Get().Render(recording, w, h);
        const auto& ops = recording.Ops();
        std::vector<platform::RectF> caps, words;
        for (size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].kind != platform::OpKind::DrawText) continue;
            const std::string& t = ops[i].text;
            if (t.size() == 1 && t[0] >= '1' && t[0] <= '4') {
                // A cap's outer shape is the first shape drawn since its graphic began (a digit drawn
                // alone, the count-down's, is no cap).
                size_t k = i;
                while (k > 0 && ops[k - 1].kind != platform::OpKind::Save) --k;
                while (k < i && ops[k].kind != platform::OpKind::FillRoundedRect) ++k;
                if (k < i) caps.push_back(ops[k].rect);
            } else if (t == "Basketball" || t == "Headphones") {
                // The line as drawn: the text's width at the size that fits the box, centred, one em high.
                const auto& box = ops[i].rect;
                float size = ops[i].style.sizePx, width = measure.MeasureText(t, size);
                if (width > box.w) {
                    size *= box.w / width;
                    width = box.w;
                }
                words.push_back({box.x + (box.w - width) / 2, box.y + (box.h - size) / 2, width, size});
            }
        }
        ASSERT_EQ(caps.size(), 4u);
        ASSERT_EQ(words.size(), 4u);
        for (const auto& cap : caps) {
            for (const auto& word : words) {
                const bool apart = cap.x + cap.w <= word.x || word.x + word.w <= cap.x ||
                                   cap.y + cap.h <= word.y || word.y + word.h <= cap.y;
                EXPECT_TRUE(apart) << "cap at " << cap.x << "," << cap.y << " meets a word at " << word.x
                                   << "," << word.y;
            }
        }
    }
}

}  // namespace

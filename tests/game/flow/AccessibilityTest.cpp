// The accessible layer on the real screens, and reduced motion: what it lists on the main menu, in a question
// and at the results (names read from the screen's own labels, keys, switches), the Tab order and the keys
// that act on it, the pace of its announcements, and a whole race played by Tab, Enter and the answer keys
// alone.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/Components.h"
#include "engine/Ui.h"
#include "game/content/StrokeDrawing.h"
#include "game/content/Theme.h"
#include "game/effects/AnimatedTexture.h"
#include "game/services/MotionService.h"
#include "game/services/SoundService.h"
#include "platform/Accessibility.h"
#include "platform/headless/RecordingPainter.h"

namespace {

using platform::AccessNode;
using platform::AccessRole;

class AccessibilityTest : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        runner->KeepAccessible(true);
    }

    const std::vector<AccessNode>& Nodes() {
        const platform::AccessView* view = runner->Access();
        static const std::vector<AccessNode> none;
        return view ? view->nodes : none;
    }
    const AccessNode* Named(const std::string& name) {
        for (const AccessNode& n : Nodes())
            if (n.name == name) return &n;
        return nullptr;
    }
    std::vector<std::string> Names(AccessRole role) {
        std::vector<std::string> out;
        for (const AccessNode& n : Nodes())
            if (n.role == role) out.push_back(n.name);
        return out;
    }
    std::string Focused() {
        for (const AccessNode& n : Nodes())
            if (n.focused) return n.name;
        return "";
    }
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (const auto& e : runner->EventsNamed("announce")) out.push_back(e["text"].get<std::string>());
        return out;
    }
    // Presses Tab until the focus ring is on the control named `name`; false when a round of the Tab
    // order passes without it.
    bool TabTo(const std::string& name) {
        for (size_t i = 0; i <= Nodes().size(); ++i) {
            if (Focused() == name) return true;
            runner->Key("Tab");
        }
        return Focused() == name;
    }
};

TEST_F(AccessibilityTest, TheMainMenuListsItsControlsWithTheirKeysInTabOrder) {
    Open();
    EXPECT_EQ(Names(AccessRole::Button),
              (std::vector<std::string>{"Settings", "DRAW", "TAP TO START", "DAILY RACE"}));
    EXPECT_EQ(Names(AccessRole::TextBox), (std::vector<std::string>{"YOUR NAME"}));
    ASSERT_NE(Named("Level 1"), nullptr);
    EXPECT_EQ(Named("Level 1")->role, AccessRole::Text);
    EXPECT_NE(Named("Doodle Derby"), nullptr);
    EXPECT_EQ(Named("Settings")->key, "G");
    EXPECT_EQ(Named("YOUR NAME")->key, "N");
    EXPECT_EQ(Named("TAP TO START")->key, "Enter");
    EXPECT_EQ(Named("DAILY RACE")->key, "D");
    // Each node lies on the screen, where its element is drawn.
    for (const AccessNode& n : Nodes()) {
        SCOPED_TRACE(n.name);
        EXPECT_GT(n.rect.w, 0);
        EXPECT_GT(n.rect.h, 0);
        EXPECT_GE(n.rect.x + n.rect.w, 0);
        EXPECT_LE(n.rect.x, float(WIDTH));
    }

    // The gear opens its switches, which say their state; Escape closes them again.
    EXPECT_TRUE(Names(AccessRole::Switch).empty());
    ASSERT_TRUE(runner->Key("G"));
    EXPECT_EQ(Names(AccessRole::Switch), (std::vector<std::string>{"Vibration", "Sound", "Reduced motion"}));
    EXPECT_TRUE(Named("Sound")->checked);
    EXPECT_FALSE(Named("Reduced motion")->checked);
    ASSERT_TRUE(TabTo("Sound"));
    ASSERT_TRUE(runner->Key("Space"));
    EXPECT_FALSE(Kestrune::Sound::SoundService::GetStateSound());
    EXPECT_FALSE(Named("Sound")->checked);
    ASSERT_TRUE(runner->Key("Escape"));
    EXPECT_TRUE(Names(AccessRole::Switch).empty());
    // Escape with the column closed opens nothing.
    ASSERT_TRUE(runner->Key("Escape"));
    EXPECT_TRUE(Names(AccessRole::Switch).empty());
}

TEST_F(AccessibilityTest, TabWalksTheControlsInOrderAndWrapsAround) {
    Open();
    EXPECT_EQ(Focused(), "");
    std::vector<std::string> forward, back;
    for (int i = 0; i < 6; ++i) {
        runner->Key("Tab");
        forward.push_back(Focused());
    }
    EXPECT_EQ(forward, (std::vector<std::string>{"Settings", "YOUR NAME", "DRAW", "TAP TO START",
                                                 "DAILY RACE", "Settings"}));
    for (int i = 0; i < 2; ++i) {
        runner->Key("Shift+Tab");
        back.push_back(Focused());
    }
    EXPECT_EQ(back, (std::vector<std::string>{"DAILY RACE", "TAP TO START"}));
    // A tap of the pointer puts the ring away.
    runner->Tap({0.5f, 0.45f});
    EXPECT_EQ(Focused(), "");
}

TEST_F(AccessibilityTest, TheNameFieldTakesTheKeyboardByItsKeyAndFromTheLayer) {
    Open();
    ASSERT_TRUE(runner->Key("N"));
    ASSERT_NE(engine::Engine::Get().FocusedField(), nullptr);
    runner->Type("Zed");
    ASSERT_TRUE(runner->Key("Enter"));
    EXPECT_EQ(engine::Engine::Get().FocusedField(), nullptr);
    const std::string name = game::MainMenuManager::Instance()->pseudoField->Text();
    EXPECT_EQ(name.substr(name.size() - 3), "Zed");  // typed at the end of the name it had
    // Assistive technology acting on the text box gives the field the keyboard too.
    const AccessNode* box = Named("YOUR NAME");
    ASSERT_NE(box, nullptr);
    engine::Engine::Get().ActivateNode(box->id);
    runner->Step();
    EXPECT_NE(engine::Engine::Get().FocusedField(), nullptr);
}

TEST_F(AccessibilityTest, AQuestionListsItsAnswersByTheirWordsAndAnnouncesThePicks) {
    Open();
    TapToStart();
    ASSERT_TRUE(runner->RunUntil([&] { return !runner->EventsNamed("question").empty(); }, 10.0));
    ASSERT_TRUE(runner->RunUntil([&] { return Manager().answersController->CanClick(); }, 2.0));
    runner->Step();
    const auto question = runner->EventsNamed("question").back();
    std::vector<std::string> words;
    for (const auto& a : question["answers"]) words.push_back(a.get<std::string>());
    std::vector<std::string> answers;
    std::vector<std::string> keys;
    for (const AccessNode& n : Nodes())
        if (n.role == AccessRole::Button && n.key.size() == 1 && n.key[0] >= '1' && n.key[0] <= '4') {
            answers.push_back(n.name);
            keys.push_back(n.key);
        }
    EXPECT_EQ(answers, words);
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_NE(Named("ROUND 1"), nullptr);
    EXPECT_NE(Named("Points left: 4 PTS"), nullptr);
    // Nothing of the main menu is left in the layer.
    EXPECT_EQ(Named("TAP TO START"), nullptr);

    // Each racer's pick is said as it lands, the reveal and the standings after them.
    ASSERT_TRUE(runner->Key(std::to_string(RightButton())));
    ASSERT_TRUE(WaitForTapPrompt());
    runner->RunSeconds(2.0);
    const std::string said = [&] {
        std::string all;
        for (const std::string& s : Said()) all += s + "\n";
        return all;
    }();
    EXPECT_NE(said.find("New drawing: " + words[0] + ", "), std::string::npos) << said;
    EXPECT_NE(said.find("You picked " + question["draw"].get<std::string>() + "."), std::string::npos)
        << said;
    for (const auto& pick : runner->EventsNamed("pick")) {
        if (pick["racer"] == 0) continue;
        const std::string bot = *Level().players[pick["racer"].get<size_t>()]->pseudo;
        EXPECT_NE(said.find(bot + " picked " + pick["label"].get<std::string>()), std::string::npos) << said;
    }
    EXPECT_NE(said.find("It was " + question["draw"].get<std::string>() + ". You +4"), std::string::npos)
        << said;
    EXPECT_NE(said.find("Race: "), std::string::npos) << said;
    // The round's standings are on screen as the ranked rows, and the prompt takes Enter.
    EXPECT_NE(Named("TAP TO CONTINUE"), nullptr);
    size_t rows = 0;
    for (const AccessNode& n : Nodes())
        if (n.role == AccessRole::Text &&
            (n.name.rfind("1 ", 0) == 0 || n.name.rfind("2 ", 0) == 0 || n.name.rfind("3 ", 0) == 0))
            ++rows;
    EXPECT_EQ(rows, 3u);
}

// Several things that happen at once are said together, never more than one announcement a second.
TEST_F(AccessibilityTest, AnnouncementsComeAtMostOneASecond) {
    Open();
    TapToStart();
    for (size_t round = 1; round <= 2; ++round) {
        PickRight(round);
        ASSERT_TRUE(WaitForTapPrompt());
        runner->Key("Enter");
    }
    const auto said = runner->EventsNamed("announce");
    ASSERT_GE(said.size(), 4u);
    for (size_t i = 1; i < said.size(); ++i)
        EXPECT_GE(said[i]["t"].get<double>() - said[i - 1]["t"].get<double>(), 1.0 - 1e-6) << i;
}

// Frames where nothing changed leave the view as it was: a backend has nothing to redo.
TEST_F(AccessibilityTest, AStillScreenKeepsItsViewVersion) {
    platform::RecordingPainter painter;
    runner->DrawEveryFrame(&painter);
    Open();
    game::MotionService::SetReduced(true);  // nothing on the menu moves
    runner->RunSeconds(1.0);
    const uint64_t version = runner->Access()->version;
    runner->RunSeconds(1.0);
    EXPECT_EQ(runner->Access()->version, version);
    runner->Key("Tab");
    EXPECT_GT(runner->Access()->version, version);
    runner->DrawEveryFrame(nullptr);
}

TEST_F(AccessibilityTest, AWholeRaceIsPlayedByTabEnterAndTheAnswerKeys) {
    Open();
    ASSERT_TRUE(TabTo("TAP TO START"));
    ASSERT_TRUE(runner->Key("Enter"));
    for (size_t round = 1; runner->EventsNamed("outcome").empty(); ++round) {
        ASSERT_LE(round, 20u) << "the race never ended";
        ASSERT_TRUE(runner->RunUntil([&] { return runner->EventsNamed("question").size() >= round; }, 15.0));
        ASSERT_TRUE(runner->RunUntil([&] { return Manager().answersController->CanClick(); }, 2.0));
        ASSERT_TRUE(runner->Key(std::to_string(RightButton())));
        ASSERT_TRUE(runner->RunUntil(
            [&] { return Results().CanTapNext() || !runner->EventsNamed("outcome").empty(); }, 40.0));
        if (runner->EventsNamed("outcome").empty()) {
            ASSERT_TRUE(runner->Key("Enter"));
        }
    }
    EXPECT_TRUE(runner->EventsNamed("outcome").back()["win"].get<bool>());
    ASSERT_TRUE(runner->WaitForEvent("announce", 5.0));
    ASSERT_TRUE(runner->RunUntil(
        [&] {
            for (const std::string& s : Said())
                if (s.find("You win the race!") != std::string::npos) return true;
            return false;
        },
        5.0));
}

}  // namespace

namespace {

class ReducedMotionTest : public FlowFixture {
  protected:
    // How far the menu's decorations moved over one second: the tap hint's bob and pulse, the paper's
    // scroll and the spinning rays' turn are summed as one figure; and how far the showcase drew.
    struct Moved {
        float decorations = 0, drawing = 0;
    };
    Moved OverASecond() {
        auto& eng = engine::Engine::Get();
        engine::Element* hint = eng.FindActive("TapToStartHint");
        auto* scroll = eng.FindActive("MainMenu")->GetComponentInChildren<game::AnimatedTexture>();
        auto* ink = eng.FindActive("ShowcaseInk")->GetComponent<game::StrokeDrawing>();
        const engine::Vec3 at = hint->localPosition, size = hint->localScale;
        const float offset = scroll ? scroll->CurrentX : 0.f, drawn = ink->Progress();
        runner->RunSeconds(1.0);
        Moved m;
        m.decorations = glm::length(hint->localPosition - at) + glm::length(hint->localScale - size) +
                        (scroll ? std::fabs(scroll->CurrentX - offset) : 0.f);
        m.drawing = std::fabs(ink->Progress() - drawn);
        return m;
    }
};

// The player's switch decides; without it, the system's setting does.
TEST_F(ReducedMotionTest, TheSwitchOrElseTheSystemDecides) {
    Open();
    struct Case {
        bool system;
        int stored;  // -1: never turned
        bool reduced;
    } cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.system) + " " + std::to_string(c.stored));
        platform::GetServices().reducedMotion = c.system;
        if (c.stored < 0)
            runner->Prefs().DeleteKey(game::MotionService::REDUCED_MOTION_KEY);
        else
            game::MotionService::SetReduced(c.stored == 1);
        EXPECT_EQ(game::MotionService::Reduced(), c.reduced);
    }
    platform::GetServices().reducedMotion = false;
    // The gear's switch flips and stores it under its own key, leaving the others alone.
    runner->Prefs().DeleteKey(game::MotionService::REDUCED_MOTION_KEY);
    game::MotionService::Apply();
    ASSERT_TRUE(runner->Key("G"));
    ASSERT_TRUE(runner->TapElement("MotionButton"));
    EXPECT_EQ(StoredInt(game::MotionService::REDUCED_MOTION_KEY, -1), 1);
    EXPECT_TRUE(engine::Engine::Get().ReducedMotion());
    EXPECT_EQ(engine::Engine::Get().FindActive("MotionButton")->GetComponent<engine::Image>()->sprite->path,
              "Images/icon-motion-off");
}

TEST_F(ReducedMotionTest, DecorationsKeepStillAndTheDrawingStillDraws) {
    Open();
    const Moved full = OverASecond();
    EXPECT_GT(full.decorations, 0.01f);
    EXPECT_GT(full.drawing, 0.f);
    game::MotionService::SetReduced(true);
    runner->Step();
    const Moved calm = OverASecond();
    EXPECT_EQ(calm.decorations, 0.f);
    EXPECT_GT(calm.drawing, 0.f);
}

// A burst of stars or confetti becomes a glow over its place that fades out: nothing flies.
TEST_F(ReducedMotionTest, BurstsBecomeAFade) {
    Open();
    game::MotionService::SetReduced(true);
    engine::Element* e = engine::Engine::Get().CurrentScene()->CreateElement("Burst");
    auto* burst = e->AddComponent<engine::ParticleEffect>();
    burst->lifetime = 1.f;
    burst->palette = {game::Theme::GOLD};
    burst->Play();
    platform::RecordingPainter painter;
    engine::DrawContext ctx{painter, 1.f, 100.f, 100.f};
    auto glows = [&] {
        painter.BeginFrame(100, 100, {});
        burst->Draw(ctx, {10, 10, 50, 50});
        float alpha = -1;
        int shapes = 0;
        for (const auto& op : painter.Ops())
            if (op.kind == platform::OpKind::FillRoundedRect || op.kind == platform::OpKind::FillPolygon ||
                op.kind == platform::OpKind::FillCircle) {
                ++shapes;
                alpha = op.color.a;
            }
        EXPECT_LE(shapes, 1);
        return alpha;
    };
    const float first = glows();
    EXPECT_GT(first, 0.f);
    burst->Update(0.5f);
    const float later = glows();
    EXPECT_GT(later, 0.f);
    EXPECT_LT(later, first);
    burst->Update(0.6f);
    EXPECT_FALSE(burst->IsAlive());
}

}  // namespace

// Keyboard shortcuts: which key taps which element, and when shortcuts stay out of the way.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../engine/EngineTestUtil.h"
#include "app/KeyboardShortcuts.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// Each button counts its clicks under its own name, so a test can check both that the right
// element was tapped and that no other was.
class KeyboardShortcutsTest : public enginetest::EngineFixture {
  protected:
    std::map<std::string, int> clicks;
    // Off the screen until the start button is clicked, so a tap that never came can't pass for a
    // real position.
    Vec2 startTap{-1, -1};
    InputField* field = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        Load([this](Scene& s) {
            Element* canvas = s.CreateElement("canvas");
            canvas->AddComponent<Canvas>();
            // Full-screen start button beneath everything, as on the main menu.
            Element* start = canvas->CreateChild("tapToStart");
            // Covers the whole canvas, so a tap that misses the smaller buttons created after it
            // lands here and shows up in the count.
            start->rect.Stretch({0, 0}, {1, 1});
            start->AddComponent<Button>()->onClick.AddListener([this] {
                ++clicks["tapToStart"];
                startTap = Engine::Get().Input().pointer;
            });
            struct Place {
                const char* name;
                Vec2 min, max;
            } places[] = {{"answer1", {0.05f, 0.2f}, {0.45f, 0.33f}},
                          {"answer2", {0.55f, 0.2f}, {0.95f, 0.33f}},
                          {"answer3", {0.05f, 0.06f}, {0.45f, 0.19f}},
                          {"answer4", {0.55f, 0.06f}, {0.95f, 0.19f}},
                          {"fastButton", {0.66f, 0.345f}, {0.94f, 0.39f}}};
            for (auto& p : places) {
                Element* e = canvas->CreateChild(p.name);
                e->rect.Stretch(p.min, p.max);
                // The listener runs long after this builder has returned, so it captures its own
                // copy of the name, not the loop's reference into the local array.
                std::string name = p.name;
                e->AddComponent<Button>()->onClick.AddListener([this, name] { ++clicks[name]; });
            }
            Element* f = canvas->CreateChild("pseudoField");
            f->rect.Stretch({0.1f, 0.8f}, {0.9f, 0.86f});
            field = f->AddComponent<InputField>();
        });
    }

    // The order matters: the key and its text must be in the input before the shortcuts read it,
    // and the frame then delivers the resulting tap to the buttons.
    void Press(Key k, const std::string& text = "") {
        Engine::Get().KeyDown(k);
        if (!text.empty()) Engine::Get().TextInput(text);
        app::ApplyKeyboardShortcuts(Engine::Get().Input());
        Frame();
    }
    int Total() const {
        int n = 0;
        for (auto& [name, count] : clicks) n += count;
        return n;
    }
};

TEST_F(KeyboardShortcutsTest, EachKeyTapsItsElementOnly) {
    struct Case {
        Key key;
        const char* tapped;
    } cases[] = {{Key::Num1, "answer1"},    {Key::Num2, "answer2"}, {Key::Num3, "answer3"},
                 {Key::Num4, "answer4"},    {Key::F, "fastButton"}, {Key::Space, "tapToStart"},
                 {Key::Enter, "tapToStart"}};
    for (auto& c : cases) {
        clicks.clear();
        Press(c.key);
        EXPECT_EQ(clicks[c.tapped], 1) << c.tapped;
        // The line above may insert a zero entry for a missing name, which leaves this sum
        // unchanged.
        EXPECT_EQ(Total(), 1) << c.tapped;
    }
}

TEST_F(KeyboardShortcutsTest, SpaceTapsTheBottomCentreBand) {
    Press(Key::Space);
    ASSERT_EQ(clicks["tapToStart"], 1);
    // (540, 240) is (0.5, 0.125) of the screen: level with answer3 and answer4 but in the gap
    // between 0.45 and 0.55, so only the start button is under it.
    EXPECT_FLOAT_EQ(startTap.x, 1080.f / 2);
    EXPECT_FLOAT_EQ(startTap.y, 1920.f / 8);
}

TEST_F(KeyboardShortcutsTest, KeysAreTypingWhileTheFieldHasFocusAndEscapeGivesThemBack) {
    Engine::Get().PointerDown(Engine::Get().ScreenCenter(field->GetElement()));
    Engine::Get().PointerUp(Engine::Get().ScreenCenter(field->GetElement()));
    Frame();
    ASSERT_EQ(Engine::Get().FocusedField(), field);
    Press(Key::Num1, "1");
    Press(Key::F, "f");
    Press(Key::Space, " ");
    EXPECT_EQ(Total(), 0);
    EXPECT_EQ(field->Text(), "1f ");
    Press(Key::Escape);
    EXPECT_EQ(Engine::Get().FocusedField(), nullptr);
    Press(Key::Num2);
    EXPECT_EQ(clicks["answer2"], 1);
}

TEST_F(KeyboardShortcutsTest, NothingWhileThePointerIsHeldOrWhenTheElementIsGone) {
    Engine::Get().PointerDown({5, 5});
    Frame();
    Press(Key::Num1);
    EXPECT_EQ(clicks["answer1"], 0);
    Engine::Get().PointerUp({5, 5});
    Frame();
    // The pointer was held and released over the start button, which may count as a click, so the
    // counts start afresh.
    clicks.clear();

    Engine::Get().FindActive("answer3")->SetActive(false);
    Press(Key::Num3);
    // Zero in total also shows that the key doesn't fall through to the start button beneath the
    // hidden answer.
    EXPECT_EQ(Total(), 0);
}

}  // namespace

// Input dispatch: every event of a frame acts, in the order it came, and keys tap the elements whose
// shortcuts answer them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Ui.h"
#include "platform/headless/RecordingPainter.h"

using namespace engine;

namespace {

// Tests queue pointer, key and text events on the engine, and nothing acts until Frame runs. Each
// button appends its own name to clicks, so one vector shows both which buttons fired and in what
// order. The scene holds overlapping buttons, a text field, a disabled layer and a pair of tap
// keys.
class InputTest : public enginetest::EngineFixture {
  protected:
    std::vector<std::string> clicks;  // names of the buttons clicked, in order
    InputField* field = nullptr;
    Canvas* menu = nullptr;

    // The corners are fractions of the parent, with y going up. The name is both what Center looks
    // up and what lands in clicks. The listener copies it, because the parameter is gone by the
    // time a click comes.
    Element* AddButton(Element* parent, const std::string& name, Vec2 min, Vec2 max) {
        Element* e = parent->CreateChild(name);
        e->rect.Stretch(min, max);
        e->AddComponent<Button>()->onClick.AddListener([this, name] { clicks.push_back(name); });
        return e;
    }

    void SetUp() override {
        // The base set-up resets the runtime and sets the 1080 x 1920 screen, so it has to come
        // before the scene is loaded.
        EngineFixture::SetUp();
        Load([this](Scene& s) {
            Element* canvas = s.CreateElement("canvas");
            canvas->AddComponent<Canvas>();
            // A full-screen button beneath the others, as the start area is.
            AddButton(canvas, "start", {0, 0}, {1, 1});
            AddButton(canvas, "a", {0.05f, 0.5f}, {0.45f, 0.6f})->AddComponent<KeyShortcut>(Key::Num1);
            auto* b =
                AddButton(canvas, "b", {0.55f, 0.5f}, {0.95f, 0.6f})->AddComponent<KeyShortcut>(Key::Num2);
            b->cap = "2";
            b->capRect.sizeDelta = {50, 50};
            Element* f = canvas->CreateChild("field");
            f->rect.Stretch({0.1f, 0.8f}, {0.9f, 0.86f});
            field = f->AddComponent<InputField>();
            // A hidden layer whose button answers G.
            Element* hidden = s.CreateElement("menu");
            menu = hidden->AddComponent<Canvas>();
            menu->sortOrder = 1;
            menu->enabled = false;
            AddButton(hidden, "gear", {0.f, 0.9f}, {0.1f, 1.f})->AddComponent<KeyShortcut>(Key::G);
            // Space and Enter tap a point of the screen, whatever is there.
            s.CreateElement("tapKeys")->AddComponent<KeyShortcut>(Key::Space, Key::Enter)->screenPoint =
                Vec2{0.5f, 0.125f};
        });
    }

    // For "a", spanning 0.05 to 0.45 across and 0.5 to 0.6 up, this gives x = 0.25 * 1080 = 270
    // and y = 0.55 * 1920 = 1056, measured from the bottom.
    Vec2 Center(const std::string& name) {
        return Engine::Get().ScreenCenter(Engine::Get().FindActive(name));
    }
};

// One frame's worth of input: a press, release or move at an element's centre, a key, or typed text.
struct Press {
    const char* at;
};
struct Release {
    const char* at;
};
struct Move {
    const char* at;
};
struct Text {
    const char* utf8;
};
using Step = std::variant<Press, Release, Move, Key, Text>;

// A case queues its whole list and then runs a single frame, so lost or reordered events show up
// in clicks. With the field focused, Num1 does not tap "a"; after Escape the same key does, which
// is why that case expects exactly one "a".
TEST_F(InputTest, EveryEventOfAFrameActsInTheOrderItCame) {
    struct Case {
        const char* what;
        std::vector<Step> events;
        std::vector<std::string> clicks;
        std::string text;  // the field's text afterwards
    } cases[] = {
        {"two taps", {Press{"a"}, Release{"a"}, Press{"b"}, Release{"b"}}, {"a", "b"}, ""},
        {"the same button twice", {Press{"a"}, Release{"a"}, Press{"a"}, Release{"a"}}, {"a", "a"}, ""},
        {"a release off the pressed button", {Press{"a"}, Move{"b"}, Release{"b"}}, {}, ""},
        {"a press that wanders and comes back", {Press{"a"}, Move{"b"}, Move{"a"}, Release{"a"}}, {"a"}, ""},
        {"two keys", {Key::Num2, Key::Num1}, {"b", "a"}, ""},
        {"a key and a tap", {Key::Num1, Press{"b"}, Release{"b"}}, {"a", "b"}, ""},
        {"a key while the pointer is held", {Press{"a"}, Key::Num2, Release{"a"}}, {"a"}, ""},
        {"Space taps the lower band", {Key::Space, Key::Enter}, {"start", "start"}, ""},
        {"a key of a hidden layer", {Key::G}, {}, ""},
        {"keys type once the field has focus",
         {Press{"field"}, Release{"field"}, Text{"1"}, Key::Num1, Key::Escape, Key::Num1},
         {"a"},
         "1"},
        {"typing and erasing interleave", {Press{"field"}, Text{"ab"}, Key::Backspace, Text{"c"}}, {}, "ac"},
        {"a tap elsewhere ends the typing",
         {Press{"field"}, Release{"field"}, Press{"a"}, Text{"x"}},
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        // All cases share one field. The erasing case, for example, leaves "ac" and the focus
        // behind, and the next case's keys would go to the field.
        field->SetText("");
        field->SetFocused(false);
        auto& eng = Engine::Get();
        for (const Step& step : c.events) {
            if (auto* p = std::get_if<Press>(&step)) eng.PointerDown(Center(p->at));
            if (auto* r = std::get_if<Release>(&step)) eng.PointerUp(Center(r->at));
            if (auto* m = std::get_if<Move>(&step)) eng.PointerMove(Center(m->at));
            if (auto* k = std::get_if<Key>(&step)) eng.KeyDown(*k);
            if (auto* t = std::get_if<Text>(&step)) eng.TextInput(t->utf8);
        }
        Frame();
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_EQ(field->Text(), c.text);
        // Whatever was left held is let go before the next case.
        if (eng.Input().primaryHeld) {
            eng.PointerUp({-1, -1});
            Frame();
        }
    }
}

// Pressed and released report whether such an event came at all during the frame, while held is
// the state after the last one. Down, up, down therefore sets all three.
TEST_F(InputTest, AFrameReportsEveryPressAndReleaseAndWhereTheLastEventLeftThePointer) {
    auto& eng = Engine::Get();
    eng.PointerDown(Center("a"));
    eng.PointerUp(Center("a"));
    eng.PointerDown(Center("b"));
    Frame();
    EXPECT_TRUE(eng.Input().primaryPressed);
    EXPECT_TRUE(eng.Input().primaryReleased);
    EXPECT_TRUE(eng.Input().primaryHeld);
    EXPECT_FLOAT_EQ(eng.Input().pointer.x, Center("b").x);
    // A frame without events clears pressed and released, so each is seen for one frame only.
    Frame();
    EXPECT_FALSE(eng.Input().primaryPressed);
    EXPECT_FALSE(eng.Input().primaryReleased);
}

TEST_F(InputTest, AHeldPointerKeepsEveryMoveOfTheFrameAndAFreeOneOnlyItsLast) {
    auto& eng = Engine::Get();
    // Hovering: moves merge, and nothing is a sample of a stroke.
    eng.PointerMove({10, 10});
    eng.PointerMove({20, 20});
    Frame();
    EXPECT_TRUE(eng.Input().samples.empty());
    // A stroke within one frame, then its end in the next: every point, in order.
    eng.PointerDown({100, 100});
    for (float x = 101; x <= 110; ++x) eng.PointerMove({x, 100});
    Frame();
    ASSERT_EQ(eng.Input().samples.size(), 11u);
    EXPECT_EQ(eng.Input().samples.front().phase, PointerSample::Phase::Down);
    EXPECT_FLOAT_EQ(eng.Input().samples[5].px.x, 105.f);
    eng.PointerMove({111, 100});
    eng.PointerUp({112, 100});
    eng.PointerMove({300, 300});
    Frame();
    ASSERT_EQ(eng.Input().samples.size(), 2u);
    EXPECT_EQ(eng.Input().samples.back().phase, PointerSample::Phase::Up);
    EXPECT_FLOAT_EQ(eng.Input().samples.back().px.x, 112.f);
    Frame();
    EXPECT_TRUE(eng.Input().samples.empty());
}

// The handler queues Num2 while the frame is already handing out its input. The key stays queued:
// the first frame logs only "a", and the second adds "b".
TEST_F(InputTest, InputQueuedByAHandlerWaitsForTheNextFrame) {
    auto& eng = Engine::Get();
    eng.FindActive("a")->GetComponent<Button>()->onClick.AddListener([&] { eng.KeyDown(Key::Num2); });
    eng.PointerDown(Center("a"));
    eng.PointerUp(Center("a"));
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"a"}));
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"}));
}

TEST_F(InputTest, KeyCapsShowOnceAShortcutHasTapped) {
    auto& eng = Engine::Get();
    // Renders into a fresh recorder and looks for a text of exactly "2", the cap given to "b" in
    // SetUp. The field's "x" cannot match it.
    auto capDrawn = [&] {
        platform::RecordingPainter painter;
        eng.Render(painter, 1080, 1920);
        for (const auto& op : painter.Ops())
            if (op.kind == platform::OpKind::DrawText && op.text == "2") return true;
        return false;
    };
    // Typing is not using the shortcuts.
    eng.PointerDown(Center("field"));
    eng.TextInput("x");
    eng.KeyDown(Key::Num2);
    // Escape takes the focus from the field, so the Num1 below counts as a shortcut and not as
    // typing.
    eng.KeyDown(Key::Escape);
    Frame();
    EXPECT_FALSE(eng.KeyboardUsed());
    EXPECT_FALSE(capDrawn());
    // The press on the field is still held, and a key does not tap while the pointer is down.
    eng.PointerUp({-1, -1});
    eng.KeyDown(Key::Num1);
    Frame();
    EXPECT_TRUE(eng.KeyboardUsed());
    EXPECT_TRUE(capDrawn());
    // A shown layer's shortcut works too.
    menu->enabled = true;
    eng.KeyDown(Key::G);
    Frame();
    EXPECT_EQ(clicks.back(), "gear");
}

// A controller's focus: the first move takes the element nearest the screen's centre, then each move the
// nearest one that way (on shown layers only); Activate taps it (or what Enter taps, with no focus), a ring
// is drawn around it, and a press of the pointer drops it.
TEST_F(InputTest, TheFocusKeysMoveBetweenButtonsAndActivateTapsTheFocusedOne) {
    auto& eng = Engine::Get();
    auto focus = [&] {
        Element* e = eng.NavigationFocus();
        return e ? e->name : std::string("(none)");
    };
    auto ringAround = [&](const std::string& name) {
        platform::RecordingPainter painter;
        eng.Render(painter, 1080, 1920);
        const Vec2 c = Center(name);
        for (const auto& op : painter.Ops())
            if (op.kind == platform::OpKind::StrokeRoundedRect && op.color.r < 0.2f && op.rect.x < c.x &&
                op.rect.x + op.rect.w > c.x && op.rect.y < 1920 - c.y && op.rect.y + op.rect.h > 1920 - c.y)
                return true;
        return false;
    };
    eng.KeyDown(Key::Activate);  // no focus yet: what Enter taps
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"start"}));
    EXPECT_EQ(focus(), "(none)");

    struct Move {
        Key key;
        const char* to;
    } moves[] = {
        {Key::FocusRight, "a"},  // nearest the centre (the full-screen button is never taken)
        {Key::FocusRight, "b"},
        {Key::FocusRight, "b"},  // nothing further right
        {Key::FocusLeft, "a"},
        {Key::FocusUp, "field"},  // the gear above it is on a hidden layer, never taken
        {Key::FocusDown, "a"},
    };
    for (const Move& m : moves) {
        eng.KeyDown(m.key);
        Frame();
        EXPECT_EQ(focus(), m.to);
    }
    EXPECT_TRUE(ringAround("a"));
    clicks.clear();
    eng.KeyDown(Key::Activate);
    eng.KeyDown(Key::Activate);
    Frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(focus(), "a") << "a tap by the controller keeps its focus";

    // Activated, the field takes the keyboard; moving on gives it up.
    eng.KeyDown(Key::FocusUp);
    eng.KeyDown(Key::Activate);
    Frame();
    EXPECT_NE(eng.FocusedField(), nullptr);
    eng.KeyDown(Key::FocusDown);
    Frame();
    EXPECT_EQ(eng.FocusedField(), nullptr);

    // Escape drops the focus, as does a press of the mouse, and the ring goes with it.
    eng.KeyDown(Key::FocusUp);
    eng.KeyDown(Key::Escape);
    Frame();
    EXPECT_EQ(focus(), "(none)");
    eng.KeyDown(Key::FocusUp);
    Frame();
    ASSERT_NE(focus(), "(none)");
    eng.PointerDown(Center("b"));
    eng.PointerUp(Center("b"));
    Frame();
    EXPECT_EQ(focus(), "(none)");
    EXPECT_FALSE(ringAround("a"));
}

}  // namespace

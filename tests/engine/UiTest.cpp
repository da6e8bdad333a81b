// Layout rectangles, canvas scaling, hit testing, clicks and the input field's rules.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/Ui.h"

using namespace engine;

namespace {

// Anchors are fractions of the parent and y grows upwards. In the second row x = 0.2 * 1000 = 200
// and the width is (0.8 - 0.2) * 1000 = 600. In the top-left row the pivot sits at 2000 - 95 =
// 1905, and a height of 100 below it puts the lower edge at 1805. In the last row the size delta
// narrows 1000 to 900, half from each side, so x = 50.
TEST(Layout, RectFromAnchorsPositionSizeAndPivot) {
    Rect parent{0, 0, 1000, 2000};
    struct Case {
        RectTransform rt;
        Rect expected;
    } cases[] = {
        // stretched between anchors
        {{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}}, {0, 0, 1000, 2000}},
        {{{0.2f, 0.8f}, {0.8f, 0.87f}, {0, 0}, {0, 0}, {0.5f, 0.5f}}, {200, 1600, 600, 140}},
        // point anchor with a size, centred
        {{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {0.5f, 0.5f}}, {450, 975, 100, 50}},
        // anchored position moves the pivot; a top-left pivot hangs the rect below its anchor
        {{{0, 1}, {0, 1}, {0, -95}, {200, 100}, {0, 1}}, {0, 1805, 200, 100}},
        // anchors outside the parent slide the element off screen by whole widths
        {{{-1, 0.45f}, {0, 0.75f}, {0, 0}, {0, 0}, {0.5f, 0.5f}}, {-1000, 900, 1000, 600}},
        // size delta grows a stretched rect around its pivot
        {{{0, 0}, {1, 0}, {0, 0}, {-100, 200}, {0.5f, 0}}, {50, 0, 900, 200}},
    };
    for (auto& c : cases) {
        Rect r = LayoutRect(parent, c.rt);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.w, c.expected.w, 1e-3f);
        EXPECT_NEAR(r.h, c.expected.h, 1e-3f);
    }
}

class UiTest : public enginetest::EngineFixture {
  protected:
    Element* canvas = nullptr;
    // The listener keeps the pointer, so the counter must outlive the button.
    Element* AddButton(Element* parent, const std::string& name, Vec2 min, Vec2 max, int* clicks) {
        auto* e = parent->CreateChild(name);
        e->rect.Stretch(min, max);
        e->AddComponent<Image>();
        e->AddComponent<Button>()->onClick.AddListener([clicks] { ++*clicks; });
        return e;
    }
    // Press and release each get a frame of their own, so the engine handles them as two steps.
    // The point is in screen pixels, not canvas units.
    void Tap(Vec2 px) {
        Engine::Get().PointerDown(px);
        Frame();
        Engine::Get().PointerUp(px);
        Frame();
    }
};

TEST_F(UiTest, CanvasScalesTheReferenceLayoutToAColumnUpToThreeByFour) {
    Engine::Get().SetScreenSize(540, 960);
    // The reference layout is 1080 by 1920. Here both ratios are 0.5, so their geometric mean is
    // 0.5 too, and 540 px make 1080 units.
    EXPECT_NEAR(CanvasScale(), 0.5f, 1e-6f);
    EXPECT_NEAR(CanvasUnits().x, 1080.f, 1e-3f);
    EXPECT_NEAR(CanvasLeft(), 0.f, 1e-6f);
    Engine::Get().SetScreenSize(768, 1024);  // a 3:4 tablet: all of the width, the geometric mean scale
    EXPECT_NEAR(CanvasScale(), std::sqrt(768.f / 1080.f * 1024.f / 1920.f), 1e-6f);
    EXPECT_NEAR(CanvasLeft(), 0.f, 1e-6f);
    // The column is 960 * 3 / 4 = 720 px wide, which leaves (1080 - 720) / 2 = 180 px on each
    // side. CanvasLeft and CanvasUnits are in canvas units, so the checks multiply by the scale to
    // get pixels.
    Engine::Get().SetScreenSize(1080, 960);  // wider than 3:4: a 720 px column in the middle
    EXPECT_NEAR(CanvasScale(), std::sqrt(720.f / 1080.f * 960.f / 1920.f), 1e-6f);
    EXPECT_NEAR(CanvasLeft() * CanvasScale(), 180.f, 1e-3f);
    EXPECT_NEAR(CanvasUnits().x * CanvasScale(), 720.f, 1e-3f);
}

TEST_F(UiTest, TopmostButtonWinsAndHiddenOrInactiveOnesAreNeverHit) {
    int below = 0, above = 0, hiddenClicks = 0;
    Element *top = nullptr, *hiddenCanvas = nullptr;
    Load([&](Scene& s) {
        canvas = s.CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        AddButton(canvas, "below", {0, 0}, {1, 1}, &below);
        top = AddButton(canvas, "above", {0, 0}, {0.5f, 0.5f}, &above);
        hiddenCanvas = s.CreateElement("hidden");
        // The higher sort order and full size would put this button over everything else, so only
        // the disabled canvas keeps it from taking the taps.
        hiddenCanvas->AddComponent<Canvas>()->sortOrder = 10;
        AddButton(hiddenCanvas, "over", {0, 0}, {1, 1}, &hiddenClicks);
        hiddenCanvas->GetComponent<Canvas>()->enabled = false;
    });
    // The point lies in both buttons; the later sibling wins.
    Tap({100, 100});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Outside the lower left quarter that "above" covers, so the tap reaches the button under it.
    Tap({900, 1800});
    EXPECT_EQ(below, 1);
    top->SetActive(false);
    Tap({100, 100});
    // Once the top button is inactive, the first point falls through to the one below.
    EXPECT_EQ(below, 2);
    EXPECT_EQ(hiddenClicks, 0);
}

TEST_F(UiTest, ScaleShrinksTheHitAreaAboutThePivot) {
    int clicks = 0;
    Element* b = nullptr;
    Load([&](Scene& s) {
        canvas = s.CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        b = AddButton(canvas, "b", {0.25f, 0.25f}, {0.75f, 0.75f}, &clicks);
    });
    b->localScale = {0.5f, 0.5f, 1};
    // On a 1080 by 1920 screen the button spans 270..810 by 480..1440. Halved about its centre
    // (540, 960) it spans 405..675 by 720..1200, which leaves this point out.
    Tap({300, 500});  // inside the unscaled rect, outside the scaled one
    EXPECT_EQ(clicks, 0);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    // At zero scale the button has no area, so even a tap exactly on its pivot misses, while its
    // screen centre must still come out as a finite position.
    b->localScale = {0, 0, 0};
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(Engine::Get().ScreenCenter(b).x, 540.f, 1e-3f);
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOverTheSameButton) {
    int clicks = 0;
    Load([&](Scene& s) {
        canvas = s.CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        AddButton(canvas, "b", {0, 0}, {0.5f, 1}, &clicks);
    });
    Engine::Get().PointerDown({100, 100});
    Frame();
    // The button ends at half the width, x = 540, so this release is off it.
    Engine::Get().PointerUp({900, 100});
    Frame();
    EXPECT_EQ(clicks, 0);
    // The release still shows in the input state although no button took it.
    EXPECT_TRUE(Engine::Get().Input().primaryReleased);
}

TEST_F(UiTest, InputFieldKeepsCleanTextWithinItsLimitAndReportsEveryChange) {
    InputField* field = nullptr;
    std::vector<std::string> changes;
    Load([&](Scene& s) {
        canvas = s.CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        auto* e = canvas->CreateChild("field");
        e->rect.Stretch({0, 0}, {1, 0.5f});
        field = e->AddComponent<InputField>();
        // The limit counts characters, not bytes: the text kept below is four characters in eight
        // bytes.
        field->characterLimit = 4;
        field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    });
    Tap({500, 500});
    EXPECT_TRUE(field->IsFocused());
    // The newline and the control byte are dropped, which leaves "ab", reported as one change for
    // the whole input.
    Engine::Get().TextInput("a\nb\x01");
    Frame();
    // Two places are left, so é and the emoji fill them and xyz is cut off.
    Engine::Get().TextInput(
        "\xff\xc3\xa9\xf0\x9f\x98\x80xyz");  // invalid byte, é, emoji, then over the limit
    Frame();
    EXPECT_EQ(field->Text(), "ab\xc3\xa9\xf0\x9f\x98\x80");
    // Backspace must take the emoji's four bytes together; removing one byte would leave broken
    // UTF-8.
    Engine::Get().KeyDown(Key::Backspace);
    Frame();
    EXPECT_EQ(field->Text(), "ab\xc3\xa9");
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab\xc3\xa9\xf0\x9f\x98\x80", "ab\xc3\xa9"}));
    Engine::Get().KeyDown(Key::Escape);
    Frame();
    EXPECT_FALSE(field->IsFocused());
}

}  // namespace

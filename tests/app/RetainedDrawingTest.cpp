// Retained drawing gives the same picture as a full repaint. Long seeded sessions of the whole game are
// played headless and drawn every frame as a window would (only what changed), and every few frames the
// kept picture is compared with the same moment drawn whole: a minute of the idle menu through several
// showcase doodles, fast toggles of the settings, a name edit, a race won, a resize and a race lost.
// Stale or missing pixels show up as a difference, reported with its frame, box and pixel count.
// DD_RETAINED_PNG names a folder for the two pictures of the first differing frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../reliability/GameRun.h"
#include "KeptFrameCheck.h"
#include "engine/Engine.h"
#include "engine/RetainedRenderer.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "game/content/RaceRoad.h"
#include "platform/cairo/CairoPainter.h"

namespace {

// Frames between checks; sanitizer builds run several times slower, check less often and leave the two
// large screens (the same code, only more pixels to compare) to the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int STRIDE = 16;
constexpr long MAX_PIXELS = 1'000'000;
#else
constexpr int STRIDE = 4;
constexpr long MAX_PIXELS = 1L << 40;
#endif

struct Size {
    int w, h;
};

class RetainedDrawing : public ::testing::TestWithParam<Size> {};

TEST_P(RetainedDrawing, EveryCheckedFrameOfASessionMatchesAFullRepaint) {
    const auto [width, height] = GetParam();
    if (long(width) * height > MAX_PIXELS) GTEST_SKIP() << "large screens are checked in the plain build";
    reliability::GameRun run({}, 49, true, width, height);
    auto& r = *run.runner;
    keptframe::Checker check(r, STRIDE);
    if (const char* dir = std::getenv("DD_RETAINED_PNG"))
        check.KeepPicturesIn(std::string(dir) + "/" + std::to_string(width) + "x" + std::to_string(height));
    auto expectSame = [&, width = width, height = height](const char* during) {
        EXPECT_EQ(check.First().Describe(), "") << during << " at " << width << "x" << height;
        return check.First().frame < 0;
    };

    ASSERT_TRUE(run.Open());
    r.RunSeconds(60);  // the idle menu: showcase doodles draw themselves one after another
    if (!expectSame("the idle menu")) return;

    // The settings opened and closed quickly, their toggles flipped on consecutive frames.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(r.TapElement("SettingsButton"));
        r.Step(3);
        r.TapElement("VibrateButton");
        r.Step(1);
        r.TapElement("SoundButton");
        r.Step(1);
        r.TapElement("VibrateButton");
        r.Step(20);
        r.TapElement("SettingsButton");
        r.Step(2);
    }
    r.RunSeconds(1.5);
    // A name typed, corrected and confirmed.
    ASSERT_TRUE(r.TapElement("pseudoField"));
    r.Step(5);
    r.Type("Zoe");
    r.Step(3);
    r.Key("Backspace");
    r.Type("ey");
    r.Step(3);
    r.Key("Enter");
    r.RunSeconds(1);
    if (!expectSame("the settings and the name")) return;

    reliability::RaceResult won = run.PlayRace(true);
    EXPECT_TRUE(won.finished && won.win);
    if (!expectSame("a race won")) return;

    // The window changes shape and comes back.
    r.Resize(height, width);
    r.RunSeconds(1);
    r.Resize(width, height);
    r.RunSeconds(1);
    if (!expectSame("a resize")) return;

    reliability::RaceResult lost = run.PlayRace(false);
    EXPECT_TRUE(lost.finished && !lost.win);
    expectSame("a race lost");
    EXPECT_GT(check.Checked(), 1000);
    RecordProperty("checked_frames", int(check.Checked()));
}

INSTANTIATE_TEST_SUITE_P(Screens, RetainedDrawing,
                         ::testing::Values(Size{540, 960}, Size{1080, 1920}, Size{1170, 2532},
                                           Size{844, 390}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

// What a frame paints: nothing when nothing changed, only where a graphic was and is when it moves.
TEST(RetainedRenderer, PaintsOnlyWhatChanged) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    engine::Element* box = nullptr;
    engine::Label* label = nullptr;
    eng.RegisterScene("Still", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* back = canvas->CreateChild("Back");
        back->rect.Stretch({0, 0}, {1, 1});
        back->AddComponent<engine::Image>()->color = {0.9f, 0.9f, 0.9f, 1};
        box = canvas->CreateChild("Box");
        box->rect.Stretch({0.1f, 0.1f}, {0.2f, 0.2f});
        box->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
        auto* text = canvas->CreateChild("Text");
        text->rect.Stretch({0.5f, 0.8f}, {0.9f, 0.9f});
        label = text->AddComponent<engine::Label>();
        label->text = "Hello";
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Still");
    engine::RetainedRenderer renderer;
    platform::CairoPainter painter;
    auto area = [](const std::vector<platform::RectF>& rs) {
        double a = 0;
        for (auto& r : rs) a += double(r.w) * r.h;
        return a;
    };
    EXPECT_DOUBLE_EQ(area(renderer.Render(painter, 540, 960)), 540.0 * 960.0);  // the first frame: all of it
    EXPECT_TRUE(renderer.Render(painter, 540, 960).empty());                    // nothing changed
    eng.RunFrame(1.f / 60.f);
    EXPECT_TRUE(renderer.Render(painter, 540, 960).empty());

    // The box moves by 20 layout units: its old and new places, a little beyond, and nothing else.
    box->localPosition.x += 20.f;
    const auto& moved = renderer.Render(painter, 540, 960);
    ASSERT_FALSE(moved.empty());
    for (auto& r : moved) {
        EXPECT_LT(r.y, 960 * 0.92f);
        EXPECT_GT(r.y + r.h, 960 * 0.78f);
        EXPECT_LT(r.x, 540 * 0.23f);
    }
    EXPECT_LT(area(moved), 540.0 * 960.0 * 0.03);
    // Where the box's left edge was is background again, where it is now is red.
    EXPECT_EQ(painter.PixelAt(int(540 * 0.1f) + 3, int(960 * 0.85f)).g, painter.PixelAt(5, 5).g);
    EXPECT_EQ(painter.PixelAt(int(540 * 0.2f) + 7, int(960 * 0.85f)).g, 0.f);
    EXPECT_TRUE(renderer.Render(painter, 540, 960).empty());

    // New text repaints the label's box; a hidden element repaints where it was.
    label->text = "Hello there";
    EXPECT_FALSE(renderer.Render(painter, 540, 960).empty());
    box->SetActive(false);
    const auto& hidden = renderer.Render(painter, 540, 960);
    ASSERT_FALSE(hidden.empty());
    EXPECT_LT(area(hidden), 540.0 * 960.0 * 0.03);
    EXPECT_EQ(painter.PixelAt(int(540 * 0.15f) + 11, int(960 * 0.85f)).g, painter.PixelAt(5, 5).g);

    // A new size repaints everything.
    EXPECT_DOUBLE_EQ(area(renderer.Render(painter, 600, 960)), 600.0 * 960.0);
    engine::Runtime::Get().Reset();
}

// Two strokes drawn by one graphic, as a doodle's are.
class Strokes : public engine::Graphic {
  public:
    std::vector<float> first{20, 20, 200, 20}, second{100, 100, 300, 100, 300, 300, 100, 300, 100, 200};
    void Draw(engine::DrawContext& ctx, const platform::RectF&) override {
        ctx.painter.StrokePolyline(first.data(), int(first.size() / 2), 6, {0.1f, 0.2f, 0.3f, 1});
        ctx.painter.StrokePolyline(second.data(), int(second.size() / 2), 6, {0.1f, 0.2f, 0.3f, 1});
    }
};

// The second stroke's last point moves inside the box of the others: the frame repaints it, and the kept
// picture shows the new stroke.
TEST(RetainedRenderer, AStrokeThatGrowsInsideItsOldBoundsIsRepainted) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    Strokes* strokes = nullptr;
    eng.RegisterScene("Ink", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* e = canvas->CreateChild("Strokes");
        e->rect.Stretch({0, 0}, {1, 1});
        strokes = e->AddComponent<Strokes>();
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Ink");
    engine::RetainedRenderer renderer;
    platform::CairoPainter kept, whole;
    renderer.Render(kept, 540, 960);
    EXPECT_TRUE(renderer.Render(kept, 540, 960).empty());
    strokes->second[8] = 200;  // (100, 200) -> (200, 200), inside the stroke's box
    EXPECT_FALSE(renderer.Render(kept, 540, 960).empty());
    eng.Render(whole, 540, 960);
    EXPECT_EQ(keptframe::Compare(kept.Surface(), whole.Surface(), keptframe::Checker::TOLERANCE).Describe(),
              "");
    engine::Runtime::Get().Reset();
}

// A stroke that grows at its end repaints only around the new part, and the kept picture is the whole one.
TEST(RetainedRenderer, AStrokeThatGrowsAtItsEndRepaintsOnlyWhereItGrew) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    Strokes* strokes = nullptr;
    eng.RegisterScene("Pen", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* e = canvas->CreateChild("Strokes");
        e->rect.Stretch({0, 0}, {1, 1});
        strokes = e->AddComponent<Strokes>();
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Pen");
    engine::RetainedRenderer renderer;
    platform::CairoPainter kept, whole;
    renderer.Render(kept, 540, 960);
    for (int i = 0; i < 5; ++i) {
        strokes->second.push_back(110.f + 12.f * float(i));
        strokes->second.push_back(210.f + 5.f * float(i));
        const auto& damage = renderer.Render(kept, 540, 960);
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_LT(damage[0].w * damage[0].h, 40.f * 40.f) << i;  // the new segment, not the stroke's box
    }
    eng.Render(whole, 540, 960);
    EXPECT_EQ(keptframe::Compare(kept.Surface(), whole.Surface(), keptframe::Checker::TOLERANCE).Describe(),
              "");
    strokes->second.resize(4);  // the stroke shrank: not a growth
    const auto& shrunk = renderer.Render(kept, 540, 960);
    ASSERT_FALSE(shrunk.empty());
    EXPECT_GT(shrunk[0].w * shrunk[0].h, 150.f * 150.f);
    eng.Render(whole, 540, 960);
    EXPECT_EQ(keptframe::Compare(kept.Surface(), whole.Surface(), keptframe::Checker::TOLERANCE).Describe(),
              "");
    engine::Runtime::Get().Reset();
}

// A backdrop that changes as a whole: a flat colour over its rectangle.
class FlatBackdrop : public engine::Graphic {
  public:
    void Draw(engine::DrawContext& ctx, const platform::RectF& px) override {
        ctx.painter.FillRoundedRect(px, 0.f, color);
    }
    bool IsBackdrop() const override { return true; }
};

// What changes above a backdrop that holds still goes straight into the frame; the overlay layer catches
// up with those changes when the backdrop next moves and the layer is composited again, so no stale
// picture of a moved graphic comes back.
TEST(RetainedRenderer, ChangesAboveAStillBackdropReachTheOverlayWhenTheBackdropMoves) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    engine::Element* box = nullptr;
    FlatBackdrop* back = nullptr;
    eng.RegisterScene("Layers", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* paper = canvas->CreateChild("Paper");
        paper->rect.Stretch({0, 0}, {1, 1});
        back = paper->AddComponent<FlatBackdrop>();
        back->color = {0.9f, 0.9f, 0.9f, 1};
        box = canvas->CreateChild("Box");
        box->rect.Stretch({0.1f, 0.1f}, {0.2f, 0.2f});
        box->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Layers");
    engine::RetainedRenderer renderer;
    platform::CairoPainter painter;
    renderer.Render(painter, 540, 960);
    const int boxY = int(960 * 0.85f);
    // The box moves twice (30 px each) while the backdrop holds still, then the backdrop moves under it.
    for (int i = 0; i < 2; ++i) {
        box->localPosition.x += 60.f;
        ASSERT_FALSE(renderer.Render(painter, 540, 960).empty());
        EXPECT_FALSE(renderer.LastStats().layered);
    }
    back->color = {0.5f, 0.7f, 0.9f, 1};
    ASSERT_FALSE(renderer.Render(painter, 540, 960).empty());
    EXPECT_TRUE(renderer.LastStats().layered);
    // Where the box started and where it stopped on the way show the backdrop; where it is, red.
    const platform::Color paper = painter.PixelAt(400, 5);
    EXPECT_NEAR(paper.b, 0.9f, 0.01f);  // the new colour
    EXPECT_EQ(painter.PixelAt(int(540 * 0.1f) + 3, boxY).g, paper.g);
    EXPECT_EQ(painter.PixelAt(int(540 * 0.1f) + 3 + 30, boxY).g, paper.g);
    EXPECT_EQ(painter.PixelAt(int(540 * 0.2f) + 30 * 2 - 3, boxY).g, 0.f);
    engine::Runtime::Get().Reset();
}

// A box slides to and fro over still graphics: after its first step, what lies beneath it comes from the
// painter's beneath layer and only the box is drawn again. When a graphic beneath it changes colour, goes
// away or comes back while the box moves, the kept picture is still a full repaint at every frame, and
// once the change is over the box is again all that is drawn.
TEST(RetainedRenderer, WhatLiesBeneathAMovingGraphicIsCopiedBackNotRepainted) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    engine::Element* box = nullptr;
    std::vector<engine::Element*> under;
    eng.RegisterScene("Beneath", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* back = canvas->CreateChild("Back");
        back->rect.Stretch({0, 0}, {1, 1});
        back->AddComponent<engine::Image>()->color = {0.9f, 0.9f, 0.9f, 1};
        for (int i = 0; i < 4; ++i) {
            auto* e = canvas->CreateChild("Under");
            e->rect.Stretch({0.1f + 0.2f * float(i), 0.4f}, {0.25f + 0.2f * float(i), 0.6f});
            auto* img = e->AddComponent<engine::Image>();
            img->shape = engine::ImageShape::Circle;
            img->shadow = true;
            img->color = {0.2f * float(i), 0.4f, 0.8f, 1};
            e->AddComponent<engine::Label>()->text = "Under";
            under.push_back(e);
        }
        box = canvas->CreateChild("Box");
        box->rect.Stretch({0.0f, 0.45f}, {0.15f, 0.55f});
        auto* img = box->AddComponent<engine::Image>();
        img->color = {1, 0.3f, 0.2f, 0.8f};
        img->cornerRadius = 12.f;
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Beneath");
    engine::RetainedRenderer renderer;
    platform::CairoPainter kept, whole;
    renderer.Render(kept, 540, 960);
    auto step = [&](int frame) {
        box->localPosition.x = 60.f * float(frame % 16);
        ASSERT_FALSE(renderer.Render(kept, 540, 960).empty()) << frame;
        eng.Render(whole, 540, 960);
        EXPECT_EQ(
            keptframe::Compare(kept.Surface(), whole.Surface(), keptframe::Checker::TOLERANCE).Describe(), "")
            << "frame " << frame;
    };
    for (int f = 1; f < 6; ++f) {
        step(f);
        if (f > 1) {
            EXPECT_EQ(renderer.LastStats().replayed, 1u) << "only the box, at frame " << f;
        }
    }
    // Changes beneath the moving box, each on a frame of its own and with the box still moving.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"recoloured",
         [&] {
             under[1]->GetComponent<engine::Image>()->color = {0, 0, 0, 1};
         }},
        {"the one just beneath the box hidden", [&] { under[3]->SetActive(false); }},
        {"shown again", [&] { under[3]->SetActive(true); }},
        {"the lowest hidden", [&] { under[0]->SetActive(false); }},
    };
    int frame = 6;
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        for (int f = 0; f < 40; ++f) step(frame++);
        EXPECT_EQ(renderer.LastStats().replayed, 1u) << "the box alone again";
    }
    engine::Runtime::Get().Reset();
}

// Graphics waiting beside the screen (the race board between reveals, its cards) are not drawn at all,
// while one whose shadow still reaches into the screen is.
TEST(RetainedRenderer, GraphicsBesideTheScreenCostNoCalls) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    engine::Element* road = nullptr;
    engine::Element* card = nullptr;
    eng.RegisterScene("Beside", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        road = canvas->CreateChild("Road");
        road->rect.Stretch({0.1f, 0.3f}, {0.9f, 0.5f});
        road->AddComponent<game::RaceRoad>();
        card = canvas->CreateChild("Card");
        card->rect.Stretch({0.1f, 0.6f}, {0.5f, 0.7f});
        auto* img = card->AddComponent<engine::Image>();
        img->shadow = true;
        img->color = {0.2f, 0.4f, 0.8f, 1};
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Beside");
    engine::RetainedRenderer renderer;
    platform::CairoPainter painter;
    renderer.Render(painter, 540, 960);
    const size_t shown = renderer.LastStats().commands;
    ASSERT_GT(shown, 20u);
    struct Case {
        const char* what;
        float roadX, cardX;  // moves in layout units
        bool anyDrawn;
    };
    for (const Case& c : {Case{"both far to the left", -1200.f, -900.f, false},
                          Case{"a card's shadow reaching in", -1200.f, -550.f, true},
                          Case{"back on the screen", 0.f, 0.f, true}}) {
        road->localPosition.x = c.roadX;
        card->localPosition.x = c.cardX;
        renderer.Render(painter, 540, 960);
        EXPECT_EQ(renderer.LastStats().commands > 0, c.anyDrawn) << c.what;
    }
    EXPECT_EQ(renderer.LastStats().commands, shown);
    engine::Runtime::Get().Reset();
}

// A painter with a backdrop layer of its own that counts what each target is given.
class LayerCounter final : public platform::Painter {
  public:
    bool apart = true;
    struct Counts {
        int clears = 0, tiles = 0, draws = 0;
        platform::Color lastClear{};
    } frame, backdrop;

    bool KeepsBackdropApart() const override { return apart; }
    bool BeginRetainedFrame(int w, int h) override {
        const bool kept = _kept && w == _w && h == _h;
        _w = w;
        _h = h;
        _kept = true;
        _into = &frame;
        return kept;
    }
    void EndRetainedFrame(const platform::RectF*, int) override {}
    void SetTarget(Target t) override { _into = t == Target::Backdrop ? &backdrop : &frame; }
    void ClearRect(platform::RectF, platform::Color c) override {
        ++_into->clears;
        _into->lastClear = c;
    }
    void FillTiles(std::string_view, std::string_view, platform::RectF, float, float, float) override {
        ++_into->tiles;
    }
    void Reset() { frame = backdrop = {}; }

    void BeginFrame(int, int, platform::Color) override {}
    void EndFrame() override {}
    void SetTransform(const platform::Transform2D&) override {}
    void Save() override {}
    void Restore() override {}
    void Translate(float, float) override {}
    void Scale(float, float) override {}
    void Rotate(float) override {}
    void MultiplyAlpha(float) override {}
    void ClipRect(platform::RectF) override {}
    void FillRoundedRect(platform::RectF, float, platform::Color) override { ++_into->draws; }
    void StrokeRoundedRect(platform::RectF, float, float, platform::Color) override { ++_into->draws; }
    void FillShadow(platform::RectF, float, float, platform::Color) override { ++_into->draws; }
    void FillCircle(float, float, float, platform::Color) override { ++_into->draws; }
    void FillRingSector(float, float, float, float, float, float, platform::Color) override {
        ++_into->draws;
    }
    void StrokePolyline(const float*, int, float, platform::Color) override { ++_into->draws; }
    void FillPolygon(const float*, int, platform::Color) override { ++_into->draws; }
    void DrawText(std::string_view, platform::RectF, const platform::TextStyle&) override { ++_into->draws; }
    float MeasureText(std::string_view, float size) override { return size; }
    void DrawSvg(std::string_view, std::string_view, platform::RectF, platform::Color) override {
        ++_into->draws;
    }

  private:
    Counts* _into = &frame;
    bool _kept = false;
    int _w = 0, _h = 0;
};

// A backdrop of tiles whose grid drifts.
class TiledBackdrop : public engine::Graphic {
  public:
    float originX = 0.f;
    void Draw(engine::DrawContext& ctx, const platform::RectF& px) override {
        ctx.painter.FillTiles("tile", "<svg/>", px, originX, 0.f, 64.f);
    }
    bool IsBackdrop() const override { return true; }
};

// With a painter that keeps the backdrop apart, a drifting backdrop is handed to that layer alone and a
// change above it repaints only the frame, on a clear ground; a backdrop of anything but tiles, or a
// painter without the layer, goes through the frame as before.
TEST(RetainedRenderer, ATiledBackdropGoesToThePaintersOwnLayer) {
    auto& eng = engine::Engine::Get();
    engine::Runtime::Get().Reset();
    engine::Element* box = nullptr;
    TiledBackdrop* tiles = nullptr;
    FlatBackdrop* flat = nullptr;
    eng.RegisterScene("Apart", [&](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* paper = canvas->CreateChild("Paper");
        paper->rect.Stretch({0, 0}, {1, 1});
        tiles = paper->AddComponent<TiledBackdrop>();
        auto* under = canvas->CreateChild("Under");
        under->rect.Stretch({0, 0}, {1, 1});
        flat = under->AddComponent<FlatBackdrop>();
        flat->enabled = false;
        box = canvas->CreateChild("Box");
        box->rect.Stretch({0.1f, 0.1f}, {0.2f, 0.2f});
        box->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
    });
    eng.SetScreenSize(540, 960);
    eng.LoadScene("Apart");
    engine::RetainedRenderer renderer;
    LayerCounter painter;

    renderer.Render(painter, 540, 960);
    EXPECT_EQ(painter.backdrop.clears, 1);
    EXPECT_EQ(painter.backdrop.tiles, 1);
    EXPECT_EQ(painter.backdrop.draws, 0);
    EXPECT_EQ(painter.frame.tiles, 0);
    EXPECT_GT(painter.frame.draws, 0);
    EXPECT_EQ(painter.frame.lastClear.a, 0.f);  // the frame's ground is clear: the backdrop shows through

    painter.Reset();
    EXPECT_TRUE(renderer.Render(painter, 540, 960).empty());
    tiles->originX = 10.f;
    EXPECT_FALSE(renderer.Render(painter, 540, 960).empty());
    EXPECT_EQ(painter.backdrop.tiles, 1);
    EXPECT_EQ(painter.frame.clears + painter.frame.draws, 0);
    EXPECT_EQ(renderer.LastStats().paintedArea, 0.0);

    painter.Reset();
    box->localPosition.x += 30.f;
    EXPECT_FALSE(renderer.Render(painter, 540, 960).empty());
    EXPECT_EQ(painter.backdrop.clears + painter.backdrop.tiles, 0);
    EXPECT_GT(painter.frame.draws, 0);
    EXPECT_LT(renderer.LastStats().paintedArea, 540.0 * 960.0 * 0.05);

    // A flat backdrop beneath the box: everything goes through the frame again, where the opaque flat
    // fill hides the tiles and the ground beneath it.
    painter.Reset();
    flat->enabled = true;
    renderer.Render(painter, 540, 960);
    EXPECT_EQ(painter.backdrop.clears + painter.backdrop.tiles, 0);
    EXPECT_EQ(painter.frame.tiles, 0);
    // The flat fill covers the screen, so it fills it in its own colour and the frame's ground is hidden.
    EXPECT_EQ(painter.frame.lastClear, flat->color);
    EXPECT_FALSE(painter.frame.lastClear == eng.clearColor);
    EXPECT_GT(painter.frame.draws, 0);

    // Tiles alone again, to a painter without the layer.
    painter.Reset();
    flat->enabled = false;
    painter.apart = false;
    renderer.Render(painter, 540, 960);
    EXPECT_EQ(painter.backdrop.clears + painter.backdrop.tiles, 0);
    EXPECT_EQ(painter.frame.tiles, 1);
    engine::Runtime::Get().Reset();
}

}  // namespace

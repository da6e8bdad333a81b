// The decorative graphics (sunbursts, line graphics, backdrops, chequers, image edges, particle shapes)
// as painter calls, and the free offset that moves an element and its children on screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "EngineTestUtil.h"
#include "engine/Components.h"
#include "engine/Ui.h"
#include "platform/cairo/CairoPainter.h"
#include "platform/headless/RecordingPainter.h"

using namespace engine;
using platform::OpKind;

namespace {

constexpr float PI = 3.14159265f;

class GraphicsTest : public ::testing::Test {
  protected:
    // Draws `g` into a 200 x 200 pixel rectangle at one pixel per layout unit.
    void DrawInto(Graphic& g, platform::RectF px = {0, 0, 200, 200}) {
        painter.BeginFrame(200, 200, {});
        DrawContext ctx{painter, 1.f, 200.f};
        g.Draw(ctx, px);
        painter.EndFrame();
    }
    std::vector<const platform::PaintOp*> OpsOf(OpKind kind) const {
        std::vector<const platform::PaintOp*> out;
        for (const auto& op : painter.Ops())
            if (op.kind == kind) out.push_back(&op);
        return out;
    }

    Element element{"e"};
    platform::RecordingPainter painter;
};

TEST_F(GraphicsTest, SunburstTurnsWithItsElementAndFadesOutward) {
    auto& rays = *element.AddComponent<Sunburst>();
    rays.rays = 4;
    rays.rayShare = 0.5f;
    rays.outerRadius = 100.f;
    rays.fade = false;
    rays.clip = false;
    rays.color = {1, 0.8f, 0.2f, 1};
    DrawInto(rays);
    auto sectors = OpsOf(OpKind::FillRingSector);
    ASSERT_EQ(sectors.size(), 4u);
    // Each ray a quarter turn after the last, centred on +x before any turn: sweep pi/4, start -pi/8.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(sectors[i]->num[4], -PI / 8.f + float(i) * PI / 2.f, 1e-4f);
        EXPECT_NEAR(sectors[i]->num[5], PI / 4.f, 1e-4f);
        EXPECT_NEAR(sectors[i]->num[2], 100.f, 1e-4f);
    }
    EXPECT_TRUE(OpsOf(OpKind::ClipRect).empty());

    // A counter-clockwise turn of 30 degrees about z turns the rays the same way on screen (y down).
    element.RotateSelf({0, 0, 30});
    EXPECT_NEAR(rays.Angle(), PI / 6.f, 1e-4f);
    DrawInto(rays);
    EXPECT_NEAR(OpsOf(OpKind::FillRingSector)[0]->num[4], -PI / 8.f - PI / 6.f, 1e-4f);

    // Fading: ten bands per ray, each fainter than the one inside it; clipping cuts at the rectangle.
    rays.fade = true;
    rays.clip = true;
    DrawInto(rays);
    sectors = OpsOf(OpKind::FillRingSector);
    ASSERT_EQ(sectors.size(), 40u);
    EXPECT_GT(sectors[0]->color.a, sectors[4]->color.a);
    EXPECT_LT(sectors[0]->num[2], sectors[4]->num[2]);
    ASSERT_EQ(OpsOf(OpKind::ClipRect).size(), 1u);
    EXPECT_EQ(OpsOf(OpKind::ClipRect)[0]->rect, (platform::RectF{0, 0, 200, 200}));

    // Waiting off screen (a label slid out to the left), it draws nothing at all.
    painter.BeginFrame(200, 200, {});
    DrawContext ctx{painter, 1.f, 200.f, 200.f};
    rays.Draw(ctx, {-200, 0, 200, 200});
    painter.EndFrame();
    EXPECT_TRUE(OpsOf(OpKind::FillRingSector).empty());
}

TEST_F(GraphicsTest, LineGraphicDrawsLocalPointsTurnedByItsElement) {
    auto& line = *element.AddComponent<LineRenderer>();
    auto& g = *element.AddComponent<LineGraphic>();
    g.width = 8.f;
    line.useWorldSpace = false;
    line.positions = {{50, 0, 0}, {0, 50, 0}, {-50, 0, 0}, {50, 0, 0}};  // closed: the last is the first
    g.dots = true;
    DrawInto(g);
    auto dots = OpsOf(OpKind::FillCircle);
    ASSERT_EQ(dots.size(), 3u) << "a closed outline gets one dot at its first point";
    EXPECT_NEAR(dots[0]->num[0], 150.f, 1e-3f);  // from the centre (100, 100), y up
    EXPECT_NEAR(dots[1]->num[1], 50.f, 1e-3f);
    EXPECT_NEAR(dots[0]->num[2], 4.f, 1e-3f);

    // +x turns to +y: up on screen. Dots turn in steps that move the outermost one a pixel, so they are
    // within half a pixel of the exact turn, and a turn of a fifth of a pixel leaves them all in place.
    element.RotateSelf({0, 0, 90});
    DrawInto(g);
    const auto turned = OpsOf(OpKind::FillCircle);
    EXPECT_NEAR(turned[0]->num[0], 100.f, 0.5f);
    EXPECT_NEAR(turned[0]->num[1], 50.f, 0.5f);
    const std::vector<std::array<float, 6>> before{turned[0]->num, turned[1]->num, turned[2]->num};
    element.RotateSelf({0, 0, 0.2f});  // 50 px x 0.0035 rad
    DrawInto(g);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(OpsOf(OpKind::FillCircle)[i]->num, before[i]) << "dot " << i;
    element.RotateSelf({0, 0, 1.f});  // 0.9 px more: one step on
    DrawInto(g);
    EXPECT_NE(OpsOf(OpKind::FillCircle)[0]->num, before[0]);

    g.dots = false;
    DrawInto(g);
    ASSERT_EQ(OpsOf(OpKind::StrokePolyline).size(), 1u);
    EXPECT_EQ(OpsOf(OpKind::StrokePolyline)[0]->points.size(), 8u);
    line.useWorldSpace = true;  // not drawn
    DrawInto(g);
    EXPECT_TRUE(OpsOf(OpKind::StrokePolyline).empty());
}

TEST_F(GraphicsTest, BackdropHugsItsLabelAndShowsOnlyWithIt) {
    auto& plate = *element.AddComponent<Backdrop>();
    auto& label = *element.AddComponent<Label>();
    plate.hugText = true;
    plate.textPadding = 10.f;
    plate.shadow = false;
    label.text = "HELLO";
    label.fontSize = 20.f;
    DrawInto(plate, {0, 50, 200, 40});
    auto rects = OpsOf(OpKind::FillRoundedRect);
    ASSERT_EQ(rects.size(), 1u);
    // The recording painter measures 0.55 em per code point: 55 px of text, 10 px either side.
    EXPECT_NEAR(rects[0]->rect.w, 75.f, 1e-3f);
    EXPECT_NEAR(rects[0]->rect.x, 62.5f, 1e-3f);
    EXPECT_NEAR(rects[0]->num[0], 20.f, 1e-3f) << "a pill";

    label.enabled = false;
    DrawInto(plate, {0, 50, 200, 40});
    EXPECT_TRUE(OpsOf(OpKind::FillRoundedRect).empty());
    label.enabled = true;
    label.text.clear();
    DrawInto(plate, {0, 50, 200, 40});
    EXPECT_TRUE(OpsOf(OpKind::FillRoundedRect).empty());

    // Without hugging, it fills its rectangle grown by the outset.
    plate.hugText = false;
    plate.outset = 5.f;
    DrawInto(plate, {10, 10, 50, 50});
    EXPECT_EQ(OpsOf(OpKind::FillRoundedRect)[0]->rect, (platform::RectF{5, 5, 60, 60}));
}

TEST_F(GraphicsTest, ImageEdgeOutlineAndSpritePadding) {
    auto& image = *element.AddComponent<Image>();
    image.color = {1.f, 0.5f, 0.f, 1.f};
    image.cornerRadius = 10.f;
    image.bottomEdge = 12.f;
    image.outlineColor = {0, 0, 0, 1};
    image.outlineWidth = 3.f;
    DrawInto(image, {0, 0, 100, 80});
    auto rects = OpsOf(OpKind::FillRoundedRect);
    ASSERT_EQ(rects.size(), 2u);
    // The darker base fills the rectangle; the face, in the tint, stops the edge's height short of it.
    EXPECT_EQ(rects[0]->rect, (platform::RectF{0, 0, 100, 80}));
    EXPECT_LT(rects[0]->color.r, 1.f);
    EXPECT_EQ(rects[1]->rect, (platform::RectF{0, 0, 100, 68}));
    EXPECT_EQ(rects[1]->color, image.color);
    ASSERT_EQ(OpsOf(OpKind::StrokeRoundedRect).size(), 1u);
    EXPECT_NEAR(OpsOf(OpKind::StrokeRoundedRect)[0]->num[1], 3.f, 1e-4f);

    auto sprite = std::make_shared<Sprite>();
    sprite->path = "Images/square";
    sprite->width = sprite->height = 10.f;
    image.sprite = sprite;
    image.spritePadding = 10.f;
    DrawInto(image, {0, 0, 100, 80});
    ASSERT_EQ(OpsOf(OpKind::DrawSvg).size(), 1u);
    EXPECT_EQ(OpsOf(OpKind::DrawSvg)[0]->rect, (platform::RectF{20, 10, 60, 60})) << "inset, then square";
}

// A filling ring is drawn to whole pixels of its rim: a fill that moves its end less than a pixel draws
// the same call, one that moves it a pixel draws the next step, and the drawn end stays within half a
// pixel of the exact fill. Empty and full stay empty and full.
TEST_F(GraphicsTest, ARadialFillStepsAWholePixelAtTheRim) {
    auto& ring = *element.AddComponent<Image>();
    ring.shape = ImageShape::Ring;
    ring.fillMethod = FillMethod::Radial360;
    const float rim = 100.f;  // the 200 px square's outer radius
    auto sweepAt = [&](float fill) {
        ring.SetFillAmount(fill);
        DrawInto(ring);
        const auto sectors = OpsOf(OpKind::FillRingSector);
        return sectors.empty() ? 0.f : sectors[0]->num[5];
    };
    const float exact = 2 * PI * 0.31f;
    const float drawn = sweepAt(0.31f);
    EXPECT_NEAR(drawn * rim, std::round(drawn * rim), 1e-3f) << "the end falls on a whole pixel of the rim";
    EXPECT_NEAR(drawn, exact, 0.5f / rim);
    EXPECT_EQ(sweepAt(0.31f + 0.2f / (2 * PI * rim)), drawn) << "a fifth of a pixel on: the same call";
    EXPECT_GT(sweepAt(0.31f + 1.2f / (2 * PI * rim)), drawn) << "a pixel on: the next step";
    EXPECT_EQ(sweepAt(0.f), 0.f);
    EXPECT_EQ(sweepAt(0.0005f), 0.f) << "less than half a pixel of fill draws nothing";
    EXPECT_NEAR(sweepAt(1.f), 2 * PI, 1e-4f);
    EXPECT_NEAR(sweepAt(0.9996f), 2 * PI, 1e-4f) << "within half a pixel of full: the whole ring";
}

TEST_F(GraphicsTest, CheckerboardAlternatesItsTwoColoursInsideItsRectangle) {
    auto& checks = *element.AddComponent<Checkerboard>();
    checks.color = {0, 0, 0, 1};
    checks.other = {1, 1, 1, 1};
    checks.cell = 20.f;
    // Drawn for real: 3 squares across and 2 down, the second row cut at the rectangle's edge.
    platform::CairoPainter painter;
    painter.BeginFrame(80, 40, {1, 0, 0, 1});
    DrawContext ctx{painter, 1.f, 40.f, 80.f};
    checks.Draw(ctx, {0, 0, 60, 30});
    painter.EndFrame();
    auto at = [&](int x, int y) { return painter.PixelAt(x, y); };
    EXPECT_LT(at(10, 10).r, 0.05f);
    EXPECT_GT(at(30, 10).g, 0.95f);
    EXPECT_GT(at(10, 25).g, 0.95f) << "each row starts on the other colour";
    EXPECT_LT(at(30, 25).r, 0.05f);
    EXPECT_LT(at(50, 10).r, 0.05f);
    EXPECT_GT(at(10, 35).r, 0.95f) << "cut at the rectangle";
    EXPECT_LT(at(10, 35).g, 0.05f);
    EXPECT_GT(at(70, 10).r, 0.95f);
}

TEST_F(GraphicsTest, ParticleShapesDrawStarsAndFlutteringConfetti) {
    auto& burst = *element.AddComponent<ParticleEffect>();
    burst.burstCount = 6;
    burst.shape = ParticleShape::Star;
    burst.Play();
    burst.Update(0.1f);
    DrawInto(burst);
    ASSERT_EQ(OpsOf(OpKind::FillPolygon).size(), 6u);
    EXPECT_EQ(OpsOf(OpKind::FillPolygon)[0]->points.size(), 20u) << "five points, five notches";

    burst.shape = ParticleShape::Confetti;
    DrawInto(burst);
    EXPECT_EQ(OpsOf(OpKind::FillRoundedRect).size(), 6u);
    EXPECT_EQ(OpsOf(OpKind::Rotate).size(), 6u);
    burst.shape = ParticleShape::Dot;
    DrawInto(burst);
    EXPECT_EQ(OpsOf(OpKind::FillCircle).size(), 6u);
}

class OffsetTest : public enginetest::EngineFixture {
  protected:
    platform::RecordingPainter painter;
};

TEST_F(OffsetTest, LocalPositionMovesAnElementItsChildrenAndItsTapArea) {
    Element *panel = nullptr, *child = nullptr;
    int clicks = 0;
    Load([&](Scene& s) {
        Element* canvas = s.CreateElement("canvas");
        canvas->AddComponent<Canvas>();
        panel = canvas->CreateChild("panel");
        panel->rect.Stretch({0.f, 0.f}, {0.5f, 0.5f});
        panel->AddComponent<Image>()->color = {1, 0, 0, 1};
        child = panel->CreateChild("child");
        child->rect.Stretch({0.f, 0.f}, {0.5f, 0.5f});
        child->AddComponent<Image>()->color = {0, 0, 1, 1};
        child->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    });
    panel->localPosition = {100.f, 50.f, 0.f};  // right and up, in layout units
    auto& eng = Engine::Get();
    eng.Render(painter, 1080, 1920);
    auto rects = painter.Ops();
    std::vector<platform::RectF> drawn;
    for (const auto& op : rects)
        if (op.kind == OpKind::FillRoundedRect) drawn.push_back(op.rect);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], (platform::RectF{100, 910, 540, 960}));
    EXPECT_EQ(drawn[1], (platform::RectF{100, 1390, 270, 480}));
    EXPECT_NEAR(eng.ScreenCenter(child).x, 235.f, 1e-3f);
    EXPECT_NEAR(child->WorldRect().y, 50.f, 1e-3f);

    // Taps follow the drawing: the child's old place no longer takes them.
    eng.PointerDown({30, 30});
    Frame();
    eng.PointerUp({30, 30});
    Frame();
    EXPECT_EQ(clicks, 0);
    eng.PointerDown({235, 290});
    Frame();
    eng.PointerUp({235, 290});
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace

// A tiled backdrop drawn tile by tile: the rows cover the area edge to edge, each row's tiles reach across
// it, and every other row, counted from the origin's, is shifted by half a tile, wherever the origin is.
TEST(TilesTest, RowsCoverTheAreaAndAlternateAboutTheOriginRow) {
    const platform::RectF area{10, 20, 300, 200};
    const float side = 64.f;
    const float origins[][2] = {{10, 20}, {-100, -70}, {200, 150}, {41.5f, 27.25f}, {900, 900}};
    for (const auto& o : origins) {
        platform::RecordingPainter p;
        p.BeginFrame(400, 300, {});
        p.FillTiles("tile", "<svg/>", area, o[0], o[1], side);
        std::map<long, std::vector<float>> rows;  // row number from the origin's row -> tile lefts
        for (const auto& op : p.Ops()) {
            if (op.kind != platform::OpKind::DrawSvg) continue;
            EXPECT_EQ(op.rect.w, side);
            const float n = (op.rect.y - o[1]) / side;
            ASSERT_NEAR(n, std::round(n), 1e-3f);
            rows[long(std::lround(n))].push_back(op.rect.x);
        }
        ASSERT_FALSE(rows.empty());
        EXPECT_LE(o[1] + float(rows.begin()->first) * side, area.y);
        EXPECT_GE(o[1] + float(rows.rbegin()->first + 1) * side, area.y + area.h);
        for (const auto& [row, lefts] : rows) {
            EXPECT_LE(lefts.front(), area.x) << row;
            EXPECT_GE(lefts.back() + side, area.x + area.w) << row;
            const float shift = row % 2 != 0 ? side * 0.5f : 0.f;
            const float phase = std::fmod(lefts.front() - o[0] - shift, side);
            EXPECT_NEAR(std::min(std::fabs(phase), side - std::fabs(phase)), 0.f, 1e-2f) << row;
        }
    }
}

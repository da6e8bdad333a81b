// The cairo painter's pixels (shapes, text, sprites, PNG output) and the recording painter used by tests.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "platform/cairo/CairoPainter.h"
#include "platform/cairo/CairoShadowCache.h"
#include "platform/cairo/SvgCache.h"
#include "platform/headless/RecordingPainter.h"

using namespace platform;

namespace {

// Draws into an off-screen cairo image and checks single pixels, so the tests depend on geometry
// and colour rather than on stored pictures. The fixture opens a 200 by 200 frame on paper colour;
// a test draws into it, in most cases ends the frame, and reads pixels back or writes a PNG. The
// SVG cache is tested alone through the identity of its bitmaps. The recording painter keeps the
// calls with their transform and alpha instead of pixels, so layout can be checked without
// rendering.
constexpr Color PAPER = Color::FromBytes(0xFF, 0xF6, 0xE9);
constexpr Color NAVY = Color::FromBytes(0x1E, 0x2A, 0x44);
constexpr Color RED{1, 0, 0, 1};
constexpr Color GREEN{0, 0.6f, 0, 1};
constexpr Color BLUE{0, 0, 1, 1};
constexpr float PI = std::numbers::pi_v<float>;

// White, so that a tint shows up as exactly its own colour.
constexpr const char* WHITE_SQUARE =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#fff"/></svg>)";
// Has no width or height, just a 2:1 view box, so the size has to come from there.
constexpr const char* BLUE_VIEWBOX_ONLY =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 2"><rect width="4" height="2" fill="#00f"/></svg>)";

::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 0.02f) {
    // Takes the largest difference over the four channels; the default tolerance of 0.02 is about
    // 5 of 255 levels and absorbs rounding.
    const float d = std::max({std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
                              std::abs(actual.b - expected.b), std::abs(actual.a - expected.a)});
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << ", " << actual.a << "), want ("
           << expected.r << ", " << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

// Pixels outside `box` that differ from the paper background.
int InkOutside(const CairoPainter& p, RectF box) {
    int count = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            // The right and bottom edges are exclusive, so a box 10 wide at 20 covers columns 20
            // to 29.
            const bool inside = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
            if (!inside && !Near(p.PixelAt(x, y), PAPER, 0.01f)) ++count;
        }
    return count;
}

class CairoPainterTest : public ::testing::Test {
  protected:
    // Every test starts inside an open frame and may draw at once.
    void SetUp() override { painter.BeginFrame(200, 200, PAPER); }
    CairoPainter painter;
};

TEST_F(CairoPainterTest, ShapesCoverTheirAreaOnly) {
    painter.FillRoundedRect({20, 20, 60, 40}, 12, RED);
    const float line[] = {110, 30, 180, 30};
    painter.StrokePolyline(line, 2, 10, BLUE);
    // Quarter ring from straight up sweeping clockwise to the right.
    painter.FillRingSector(100, 150, 40, 20, -PI / 2, PI / 2, GREEN);
    painter.EndFrame();

    // The checked points are chosen by the shapes' geometry; this one lies well inside the red
    // area, which spans 20 to 80 across and 20 to 60 down.
    EXPECT_TRUE(Near(painter.PixelAt(50, 40), RED));
    // The corner circle has its centre at (32, 32) and radius 12, while this pixel is almost 15
    // away from that centre.
    EXPECT_TRUE(Near(painter.PixelAt(21, 21), PAPER)) << "corner is rounded";
    EXPECT_TRUE(Near(painter.PixelAt(10, 40), PAPER));
    EXPECT_TRUE(Near(painter.PixelAt(140, 30), BLUE));
    EXPECT_TRUE(Near(painter.PixelAt(106, 30), BLUE)) << "round cap reaches past the end point";
    EXPECT_TRUE(Near(painter.PixelAt(105, 25), PAPER)) << "the cap is round, not square";
    // This point is about 30 from the centre, between the inner radius 20 and the outer 40. The
    // same distance in the other quadrants stays paper, which fixes the start angle and the
    // direction of the sweep.
    EXPECT_TRUE(Near(painter.PixelAt(121, 129), GREEN)) << "upper right quadrant";
    EXPECT_TRUE(Near(painter.PixelAt(79, 129), PAPER)) << "upper left quadrant";
    EXPECT_TRUE(Near(painter.PixelAt(121, 171), PAPER)) << "lower right quadrant";
    EXPECT_TRUE(Near(painter.PixelAt(105, 145), PAPER)) << "inner hole";
}

// A ring's filling sector covers exactly what the whole ring does wherever it reaches, either way round
// and past half a turn, so no edge of the ring beneath shows through; outside its angles it leaves the
// ring alone, and it reaches its ends within a pixel.
TEST(CairoPainterRing, ASectorCoversWhatItsWholeRingCoversBetweenItsEnds) {
    const float cx = 120.3f, cy = 119.6f, outer = 44.f, inner = 35.2f;
    for (float sweep : {0.7f, 3.f, 3.2f, 5.5f, -2.4f}) {
        const float start = -PI / 2;
        CairoPainter sector, whole, bare;
        for (CairoPainter* p : {&sector, &whole, &bare}) {
            p->BeginFrame(240, 240, PAPER);
            p->FillRingSector(cx, cy, outer, inner, 0, 2 * PI, BLUE);
        }
        sector.FillRingSector(cx, cy, outer, inner, start, sweep, NAVY);
        whole.FillRingSector(cx, cy, outer, inner, 0, 2 * PI, NAVY);
        const float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
        int inside = 0, wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, r = std::hypot(dx, dy);
                float a = std::atan2(dy, dx);
                while (a < lo) a += 2 * PI;
                // Distances from the two ends, along the ring.
                const float past = (a - lo) * r, before = (hi - a) * r;
                const Color got = sector.PixelAt(x, y);
                if (a <= hi && past > 1.5f && before > 1.5f) {
                    inside += r > inner && r < outer;
                    wrong += !(got == whole.PixelAt(x, y));
                } else if (a > hi && (a - hi) * r > 1.5f && (lo + 2 * PI - a) * r > 1.5f) {
                    wrong += !(got == bare.PixelAt(x, y));
                }
            }
        EXPECT_GT(inside, 100) << sweep;
        EXPECT_EQ(wrong, 0) << sweep;
    }
}

// A stroke keeps the look of a path stroked by cairo (round caps and joins, the same width and soft edge)
// under a move, a turn and an even scale, and for a lone point; a translucent stroke is as dark where its
// segments meet as along them.
TEST(CairoPainterStroke, AStrokeLooksAsCairoStrokesIt) {
    const float zigzag[] = {30, 40, 90, 150, 130, 60, 200, 170, 205, 172, 260, 40};
    struct Case {
        const char* what;
        int count;
        float angle, scale;
    };
    const Case cases[] = {
        {"a zigzag", 6, 0.f, 1.f},
        {"turned and scaled", 6, 0.4f, 0.8f},
        {"a lone point", 1, 0.f, 1.f},
    };
    for (const Case& c : cases) {
        CairoPainter painter;
        painter.BeginFrame(300, 220, PAPER);
        painter.Save();
        painter.Translate(20, 10);
        painter.Rotate(c.angle);
        painter.Scale(c.scale, c.scale);
        painter.StrokePolyline(zigzag, c.count, 9.f, NAVY);
        painter.Restore();
        cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 220);
        cairo_t* cr = cairo_create(ref);
        cairo_set_source_rgb(cr, PAPER.r, PAPER.g, PAPER.b);
        cairo_paint(cr);
        cairo_translate(cr, 20, 10);
        cairo_rotate(cr, c.angle);
        cairo_scale(cr, c.scale, c.scale);
        cairo_move_to(cr, zigzag[0], zigzag[1]);
        if (c.count == 1) cairo_line_to(cr, zigzag[0], zigzag[1]);
        for (int i = 1; i < c.count; ++i) cairo_line_to(cr, zigzag[2 * i], zigzag[2 * i + 1]);
        cairo_set_line_width(cr, 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgb(cr, NAVY.r, NAVY.g, NAVY.b);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(ref);
        const unsigned char* data = cairo_image_surface_get_data(ref);
        const int stride = cairo_image_surface_get_stride(ref);
        int far = 0, inked = 0;
        double total = 0;
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 300; ++x) {
                const float want = data[y * stride + x * 4 + 2] / 255.f, got = painter.PixelAt(x, y).r;
                far += std::abs(want - got) > 0.35f;
                inked += got < PAPER.r - 0.02f;
                total += double(got) - double(want);
            }
        cairo_surface_destroy(ref);
        EXPECT_EQ(far, 0) << c.what;
        EXPECT_GT(inked, c.count == 1 ? 40 : 1500) << c.what;
        EXPECT_LT(std::abs(total), inked * 0.05) << c.what << ": about as much ink";
    }
    CairoPainter faint;
    faint.BeginFrame(300, 220, PAPER);
    faint.StrokePolyline(zigzag, 6, 9.f, NAVY.WithAlpha(0.5f));
    EXPECT_EQ(faint.PixelAt(90, 148), faint.PixelAt(60, 95)) << "a join, and the middle of a segment";
}

// A cleared rectangle holds, pixel for pixel, what cairo's own fill of it would: any colour, translucent
// or none, on whole pixels and across a fraction of one.
TEST(CairoPainterClear, AClearedRectangleHoldsWhatCairoFillsItWith) {
    for (Color c : {PAPER, NAVY, Color{0.9f, 0.1f, 0.2f, 0.5f}, Color{0.1234f, 0.5678f, 0.9f, 0.31f},
                    Color{0, 0, 0, 0}}) {
        for (RectF r : {RectF{10, 20, 60, 30}, RectF{10.5f, 20.25f, 60, 30}}) {
            CairoPainter painter;
            painter.BeginFrame(100, 80, BLUE);
            painter.ClearRect(r, c);
            cairo_surface_t* ref = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 80);
            cairo_t* cr = cairo_create(ref);
            cairo_set_source_rgb(cr, BLUE.r, BLUE.g, BLUE.b);
            cairo_paint(cr);
            cairo_rectangle(cr, r.x, r.y, r.w, r.h);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
            cairo_fill(cr);
            cairo_destroy(cr);
            cairo_surface_flush(ref);
            cairo_surface_t* got = painter.Surface();
            cairo_surface_flush(got);
            int differ = 0;
            for (int y = 0; y < 80; ++y) {
                const auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(got) +
                                                                  y * cairo_image_surface_get_stride(got));
                const auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(ref) +
                                                                  y * cairo_image_surface_get_stride(ref));
                for (int x = 0; x < 100; ++x) differ += a[x] != b[x];
            }
            cairo_surface_destroy(ref);
            EXPECT_EQ(differ, 0) << c.r << " " << c.a << " at " << r.x;
        }
    }
}

TEST_F(CairoPainterTest, SaveRestoreNestTransformAndAlpha) {
    painter.Save();
    painter.Translate(100, 0);
    painter.MultiplyAlpha(0.5f);
    painter.Save();
    // This second factor is undone by the inner Restore, so the square is drawn at 0.5 and not at
    // 0.25.
    painter.MultiplyAlpha(0.5f);
    painter.Restore();
    painter.FillRoundedRect({10, 10, 20, 20}, 0, NAVY);
    painter.Restore();
    painter.FillRoundedRect({10, 10, 20, 20}, 0, NAVY);
    painter.Restore();  // unbalanced: ignored
    painter.EndFrame();

    // Half the colour plus half the background, the result expected of drawing at alpha 0.5.
    auto mix = [](float a, float b) { return a * 0.5f + b * 0.5f; };
    EXPECT_TRUE(
        Near(painter.PixelAt(120, 20), {mix(NAVY.r, PAPER.r), mix(NAVY.g, PAPER.g), mix(NAVY.b, PAPER.b)}));
    EXPECT_TRUE(Near(painter.PixelAt(20, 20), NAVY));
}

TEST_F(CairoPainterTest, ShadowFadesSmoothlyFromTheCentre) {
    const RectF card{60, 60, 80, 80};
    painter.FillShadow(card, 10, 12, Color{0, 0, 0, 0.5f});
    painter.EndFrame();

    // The card's middle is 40 from each edge, beyond the blur of 12, so the shadow has its full
    // strength there and half black halves the paper colour.
    EXPECT_TRUE(Near(painter.PixelAt(100, 100), {PAPER.r * 0.5f, PAPER.g * 0.5f, PAPER.b * 0.5f}));
    // One pixel beyond the 12 that the blur reaches above the card.
    EXPECT_TRUE(Near(painter.PixelAt(100, 60 - 13), PAPER));
    // This point is 10 away along each axis, still within 12, but about 18 from the rounded
    // corner. A fade computed per axis would leave a trace here.
    EXPECT_TRUE(Near(painter.PixelAt(60 - 10, 60 - 10), PAPER)) << "corner fades radially";
    // Along a row and along the diagonal through a corner, brightness never drops going outwards
    // (no seams between the pieces of the shadow).
    for (int x = 101; x < 160; ++x) EXPECT_GE(painter.PixelAt(x, 100).r, painter.PixelAt(x - 1, 100).r) << x;
    for (int d = 1; d < 40; ++d)
        EXPECT_GE(painter.PixelAt(100 + d, 100 + d).r, painter.PixelAt(99 + d, 99 + d).r) << d;
    // At the card's edge the shadow must lie strictly between paper and full strength, at least
    // 0.1 from both, which rules out a hard edge.
    EXPECT_LT(painter.PixelAt(140, 100).r, PAPER.r - 0.1f) << "the shadow is soft across the edge";
    EXPECT_GT(painter.PixelAt(140, 100).r, PAPER.r * 0.5f + 0.1f);
}

// A shadow told what the next call paints over leaves exactly those pixels alone and draws every other
// pixel as the whole shadow does: a small shadow (one masked copy) and a large one (a masked border
// around a plain middle), covered inside or across its edge.
TEST(CairoPainterShadow, AShadowLeavesOutOnlyWhatIsCoveredAnyway) {
    struct Case {
        RectF shadow, covered;
    };
    const Case cases[] = {
        {{60, 60, 80, 80}, {70, 75, 60, 40}},
        {{40, 50, 400, 300}, {60, 60, 360, 250}},
        {{40, 50, 400, 300}, {0, 100, 200, 100}},
    };
    for (const Case& c : cases) {
        CairoPainter whole, around;
        for (CairoPainter* p : {&whole, &around}) p->BeginFrame(480, 400, PAPER);
        whole.FillShadow(c.shadow, 20, 12, Color{0, 0, 0, 0.4f});
        around.FillShadowAround(c.shadow, 20, 12, Color{0, 0, 0, 0.4f}, c.covered);
        int wrong = 0, left = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 480; ++x) {
                const bool covered = x >= c.covered.x && x < c.covered.x + c.covered.w && y >= c.covered.y &&
                                     y < c.covered.y + c.covered.h;
                const Color got = around.PixelAt(x, y);
                if (covered)
                    left += got == PAPER && !(whole.PixelAt(x, y) == PAPER);
                else
                    wrong += !(got == whole.PixelAt(x, y));
            }
        EXPECT_EQ(wrong, 0) << c.shadow.w;
        EXPECT_GT(left, int(c.covered.w * c.covered.h) / 3) << c.shadow.w;
    }
}

TEST_F(CairoPainterTest, TextWithEmojiAndArabicDrawsInk) {
    const RectF box{10, 80, 180, 40};
    painter.DrawText("Zoé 🐻 مرحبا", box, {24, NAVY, TextAlign::Center, true});
    painter.EndFrame();

    int navy = 0, coloured = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color c = painter.PixelAt(x, y);
            if (Near(c, NAVY, 0.05f)) ++navy;
            // The colour emoji is neither navy nor paper nor a blend of the two.
            const float t = (c.r - PAPER.r) / (NAVY.r - PAPER.r);
            const Color blend{PAPER.r + t * (NAVY.r - PAPER.r), PAPER.g + t * (NAVY.g - PAPER.g),
                              PAPER.b + t * (NAVY.b - PAPER.b)};
            if (!Near(c, blend, 0.15f)) ++coloured;
        }
    EXPECT_GT(navy, 100);
    EXPECT_GT(coloured, 20);
    // The box is narrower than the frame, so glyphs spilling over it would be counted.
    EXPECT_EQ(InkOutside(painter, box), 0);
}

TEST_F(CairoPainterTest, MeasureTextGrowsWithLengthAndSize) {
    const float one = painter.MeasureText("W", 20), two = painter.MeasureText("WW", 20);
    EXPECT_GT(one, 5.f);
    // Half a pixel is allowed, since glyph positions may be rounded.
    EXPECT_NEAR(two, 2 * one, 0.5f);
    EXPECT_GT(painter.MeasureText("WWW", 20), two);
    EXPECT_NEAR(painter.MeasureText("Hello", 40), 2 * painter.MeasureText("Hello", 20), 1.f);
    // Right-to-left text must still give a positive width.
    EXPECT_GT(painter.MeasureText("שלום", 20), 0.f);
    EXPECT_EQ(painter.MeasureText("", 20), 0.f);
}

TEST_F(CairoPainterTest, ShrinkToFitKeepsInkInsideTheBox) {
    const RectF box{40, 90, 120, 30};
    const std::string text = "Supercalifragilistic 🎉";
    for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
        // Starts a fresh frame for each alignment, so ink from the previous one cannot be counted
        // again.
        painter.BeginFrame(200, 200, PAPER);
        painter.DrawText(text, box, {28, NAVY, align, true});
        EXPECT_EQ(InkOutside(painter, box), 0) << int(align);
    }
    // Without shrinking the same line overflows: the check above can see overflow.
    painter.BeginFrame(200, 200, PAPER);
    painter.DrawText(text, box, {28, NAVY, TextAlign::Center, false});
    EXPECT_GT(InkOutside(painter, box), 0);
}

TEST_F(CairoPainterTest, TextAlignsWithinTheBox) {
    const RectF box{20, 80, 160, 40};
    auto inkColumns = [&](TextAlign align) {
        painter.BeginFrame(200, 200, PAPER);
        painter.DrawText("Hi", box, {24, NAVY, align, true});
        // Start values outside the frame: the first inked pixel replaces both, and a blank result
        // would fail the position checks instead of passing.
        int first = 200, last = -1;
        for (int x = 0; x < 200; ++x)
            for (int y = 80; y < 120; ++y)
                if (!Near(painter.PixelAt(x, y), PAPER, 0.05f)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    const auto [leftFirst, leftLast] = inkColumns(TextAlign::Left);
    const auto [rightFirst, rightLast] = inkColumns(TextAlign::Right);
    const auto [centreFirst, centreLast] = inkColumns(TextAlign::Center);
    // The box runs from 20 to 180. Four pixels are allowed on each side for the space a glyph
    // keeps around itself, and the centred text is expected around 100.
    EXPECT_LE(leftFirst, 24);
    EXPECT_GE(rightLast, 175);
    EXPECT_NEAR((centreFirst + centreLast) / 2.0, 100, 3);
    // The ink is equally wide in both cases, so alignment moves the text without rescaling it.
    EXPECT_NEAR(leftLast - leftFirst, rightLast - rightFirst, 1);
}

// Columns and rows of the ink that differs from the paper: {left, right, top, bottom}, inclusive.
std::array<int, 4> InkBox(const CairoPainter& p) {
    std::array<int, 4> b{p.Width(), -1, p.Height(), -1};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            if (!Near(p.PixelAt(x, y), PAPER, 0.05f))
                b = {std::min(b[0], x), std::max(b[1], x), std::min(b[2], y), std::max(b[3], y)};
    return b;
}

// Lines are kept as bitmaps and reused across box widths and animation scales: each draw must still
// place the line in its own box, shrink it where that box is too narrow, and scale it about its place.
// A kept line is kept for its colour and for the width it was shrunk to: the same text in another colour,
// or shrunk into a wider box, is not the picture made first.
TEST_F(CairoPainterTest, AKeptLineIsKeptForItsColourAndItsShrunkWidth) {
    painter.BeginFrame(200, 200, PAPER);
    painter.DrawText("Basketball", {70, 80, 60, 40}, {24, NAVY, TextAlign::Center, true});
    const auto narrow = InkBox(painter);
    painter.BeginFrame(200, 200, PAPER);
    painter.DrawText("Basketball", {50, 80, 100, 40}, {24, NAVY, TextAlign::Center, true});
    const auto wider = InkBox(painter);
    EXPECT_GT(wider[1] - wider[0], narrow[1] - narrow[0] + 20);
    painter.BeginFrame(200, 200, PAPER);
    painter.DrawText("Basketball", {50, 80, 100, 40}, {24, RED, TextAlign::Center, true});
    int red = 0, navy = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const Color c = painter.PixelAt(x, y);
            red += c.r > 0.9f && c.g < 0.3f;
            navy += c.r < 0.3f && c.b > 0.2f;
        }
    EXPECT_GT(red, 100);
    EXPECT_EQ(navy, 0);
}

TEST_F(CairoPainterTest, AKeptLineFollowsItsBoxAndItsScale) {
    struct Case {
        float width;
        TextAlign align;
    };
    // Wide, narrower, too narrow, then wide again, so that each box meets bitmaps the others made.
    for (Case c : {Case{180, TextAlign::Center},
                   {150, TextAlign::Center},
                   {60, TextAlign::Center},
                   {170, TextAlign::Center},
                   {60, TextAlign::Right},
                   {150, TextAlign::Right},
                   {150, TextAlign::Left},
                   {60, TextAlign::Left}}) {
        const RectF box{100 - c.width / 2, 80, c.width, 40};
        painter.BeginFrame(200, 200, PAPER);
        painter.DrawText("Basketball", box, {24, NAVY, c.align, true});
        const auto ink = InkBox(painter);
        EXPECT_EQ(InkOutside(painter, box), 0) << c.width << " " << int(c.align);
        if (c.align == TextAlign::Center) {
            EXPECT_NEAR((ink[0] + ink[1]) / 2.0, 100, 2) << c.width;
        } else if (c.align == TextAlign::Left) {
            EXPECT_LE(ink[0], box.x + 4) << c.width;
        } else {
            EXPECT_GE(ink[1], box.x + box.w - 5) << c.width;
        }
    }
    // A line scaled by an animation covers what the line at that size covers, give or take a pixel.
    for (float k : {0.5f, 0.8f, 1.25f}) {
        const RectF box{100 - 70 * k, 100 - 20 * k, 140 * k, 40 * k};
        painter.BeginFrame(200, 200, PAPER);
        painter.DrawText("Bear", box, {24 * k, NAVY, TextAlign::Center, true});
        const auto direct = InkBox(painter);
        painter.BeginFrame(200, 200, PAPER);
        painter.DrawText("Bear", box, {24 * k, NAVY, TextAlign::Center, true, k});
        const auto scaled = InkBox(painter);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(scaled[i], direct[i], 2) << "scale " << k << " side " << i;
    }
    // A pulse draws the line a whole number of pixels wide, on whole pixels: 61 steps from 1 to 1.1 times
    // its size (a line about 60 px wide, so 7 widths, each at one or two places as its centre rounds)
    // give a few pictures, not 61, and the way back gives the same pictures again.
    std::set<std::string> pictures;
    for (int i = -60; i <= 60; ++i) {
        const float k = 1.f + 0.1f * float(60 - std::abs(i)) / 60.f;
        painter.BeginFrame(200, 200, PAPER);
        painter.DrawText("Bear", {30, 80, 140, 40}, {24, NAVY, TextAlign::Center, true, k});
        painter.EndFrame();
        cairo_surface_t* surface = painter.Surface();
        const auto* bytes = reinterpret_cast<const char*>(cairo_image_surface_get_data(surface));
        const std::string picture(bytes, size_t(cairo_image_surface_get_stride(surface)) * 200);
        if (i <= 0)
            pictures.insert(picture);
        else
            EXPECT_TRUE(pictures.count(picture)) << "on the way back at " << k;
    }
    EXPECT_GE(pictures.size(), 5u);
    EXPECT_LE(pictures.size(), 20u);
}

TEST_F(CairoPainterTest, SvgIsStretchedAndTinted) {
    painter.DrawSvg("white", WHITE_SQUARE, {10, 10, 40, 20}, RED);
    painter.DrawSvg("blue", BLUE_VIEWBOX_ONLY, {100, 100, 50, 50}, Color{1, 1, 1, 1});
    painter.DrawSvg("white", WHITE_SQUARE, {10, 150, 20, 20}, Color{1, 1, 1, 0.5f});
    painter.EndFrame();

    EXPECT_TRUE(Near(painter.PixelAt(11, 11), RED));
    EXPECT_TRUE(Near(painter.PixelAt(48, 28), RED));
    EXPECT_TRUE(Near(painter.PixelAt(52, 20), PAPER));
    // Keeping the 2:1 shape inside the 50 by 50 box would leave bands of about 12 pixels above and
    // below, so this corner would be paper.
    EXPECT_TRUE(Near(painter.PixelAt(101, 101), BLUE)) << "stretched to fill, not letterboxed";
    EXPECT_TRUE(Near(painter.PixelAt(148, 148), BLUE));
    // The alpha of the tint counts too: half white over the paper gives the mean of both.
    EXPECT_TRUE(Near(painter.PixelAt(20, 160), {(1 + PAPER.r) / 2, (1 + PAPER.g) / 2, (1 + PAPER.b) / 2}));
    EXPECT_TRUE(painter.LastSvgError().empty()) << painter.LastSvgError();
}

// The painter tiles a backdrop with one repeating fill where the tiles fall on whole pixels: it must
// give the pixels of the tiles drawn one by one, rows shifted, edges clipped, under a move and an alpha;
// laid on their ground at once, the pixels of the ground set first and the tiles drawn over it.
TEST(CairoPainterTiles, OneFillEqualsTheTilesOneByOne) {
    constexpr const char* TILE =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect x="1" y="1" width="3" height="2" )"
        R"(fill="#c03"/><circle cx="7" cy="7" r="2" fill="#06f" fill-opacity="0.5"/></svg>)";
    struct Case {
        RectF area;
        float originX, originY, side, alpha, moveX;
    };
    for (Case c : {Case{{10, 5, 150, 170}, 3, -7, 40, 1, 0},
                   {{0, 0, 200, 200}, -18, 25, 36, 0.6f, 0},
                   {{33, 61, 90, 20}, 7, 7, 20, 1, 5},
                   {{0, 0, 200, 200}, 0, 0, 37.5f, 1, 0},
                   {{0, 0, 200, 200}, 0.5f, 0, 40, 1, 0}}) {
        CairoPainter one, byTile, grounded;
        const RectF ground{c.area.x + c.moveX, c.area.y, std::min(c.area.w, 200 - c.area.x - c.moveX),
                           c.area.h};
        for (CairoPainter* p : {&one, &byTile, &grounded}) {
            p->BeginFrame(200, 200, p == &grounded ? RED : PAPER);
            p->Save();
            p->Translate(c.moveX, 0);
            p->MultiplyAlpha(c.alpha);
            if (p == &one)
                p->FillTiles("tile", TILE, c.area, c.originX, c.originY, c.side);
            else if (p == &byTile)
                p->Painter::FillTiles("tile", TILE, c.area, c.originX, c.originY, c.side);
            else
                p->FillTilesOnGround(ground, PAPER, "tile", TILE, c.area, c.originX, c.originY, c.side);
            p->Restore();
        }
        int off = 0, offGround = 0, ink = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color a = one.PixelAt(x, y), b = byTile.PixelAt(x, y);
                off += !Near(a, b, 0.f);
                ink += !Near(a, PAPER, 0.01f);
                const bool inGround =
                    x >= ground.x && x < ground.x + ground.w && y >= ground.y && y < ground.y + ground.h;
                offGround += !Near(grounded.PixelAt(x, y), inGround ? a : RED, 0.f);
            }
        EXPECT_EQ(off, 0) << "side " << c.side << " origin " << c.originX << "," << c.originY;
        EXPECT_EQ(offGround, 0) << "on its ground: side " << c.side << " origin " << c.originX << ","
                                << c.originY;
        EXPECT_GT(ink, 0);
    }
}

TEST_F(CairoPainterTest, BadSvgDrawsNothing) {
    for (const char* text :
         {"", "<svg", "not xml at all", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"}) {
        painter.DrawSvg(std::string("bad:") + text, text, {0, 0, 200, 200}, RED);
        // The same key is drawn twice so that a repeated failure is covered as well as the first
        // one.
        painter.DrawSvg(std::string("bad:") + text, text, {0, 0, 200, 200}, RED);
        EXPECT_FALSE(painter.LastSvgError().empty()) << text;
    }
    painter.EndFrame();
    // The empty box contains no pixel, so the whole frame is checked for ink.
    EXPECT_EQ(InkOutside(painter, {0, 0, 0, 0}), 0);
}

// A shadow's mask is the smoothstep of the rounded rectangle's signed distance at every pixel; a large
// mask copies the rows and columns of its straight parts instead of working each out, and must come out
// the same byte for byte (small, narrow, odd, clamped-corner and large shapes alike).
TEST(CairoShadowCache, MasksEqualTheProfileAtEveryPixel) {
    struct Case {
        int w, h, radius, blur;
    };
    CairoShadowCache cache;
    for (Case c : {Case{2, 2, 0, 1},
                   {10, 6, 3, 4},
                   {31, 9, 2, 5},
                   {40, 40, 40, 6},
                   {64, 20, 8, 14},
                   {300, 80, 24, 14},
                   {81, 300, 12, 3},
                   {900, 420, 40, 28}}) {
        cairo_surface_t* mask = cache.Get(c.w, c.h, c.radius, c.blur);
        ASSERT_NE(mask, nullptr);
        cairo_surface_flush(mask);
        const unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        const int pad = CairoShadowCache::Padding(c.blur), mw = c.w + 2 * pad, mh = c.h + 2 * pad;
        ASSERT_EQ(cairo_image_surface_get_width(mask), mw);
        const double b = c.blur, rad = CairoShadowCache::CornerRadius(c.w, c.h, c.radius, c.blur);
        int off = 0;
        for (int y = 0; y < mh; ++y)
            for (int x = 0; x < mw; ++x) {
                const double qx = std::abs(x + 0.5 - (pad + c.w / 2.0)) - (c.w / 2.0 - rad);
                const double qy = std::abs(y + 0.5 - (pad + c.h / 2.0)) - (c.h / 2.0 - rad);
                const double d =
                    std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - rad;
                const double t = std::clamp((d + b) / (2 * b), 0.0, 1.0);
                off += data[y * stride + x] != std::lround(255.0 * (1.0 - t * t * (3.0 - 2.0 * t)));
            }
        EXPECT_EQ(off, 0) << c.w << "x" << c.h << " radius " << c.radius << " blur " << c.blur;
    }
}

TEST(SvgCache, RendersOncePerSizeAndTint) {
    SvgCache cache;
    cairo_surface_t* a = cache.Get("sq", WHITE_SQUARE, 16, 16, RED);
    ASSERT_NE(a, nullptr);
    // The same pointer means that the bitmap was reused, not rendered again.
    EXPECT_EQ(cache.Get("sq", WHITE_SQUARE, 16, 16, RED), a);
    EXPECT_EQ(cache.Get("sq", WHITE_SQUARE, 16, 16, RED.WithAlpha(0.3f)), a)
        << "alpha is applied when drawing";
    EXPECT_NE(cache.Get("sq", WHITE_SQUARE, 16, 16, BLUE), a);
    EXPECT_NE(cache.Get("sq", WHITE_SQUARE, 32, 16, RED), a);
    // Three bitmaps for five requests: red and blue at 16 by 16 and red at 32 by 16. The request
    // that differed in alpha alone added none.
    EXPECT_EQ(cache.BitmapCount(), 3u);
}

// A few hundred bytes whose <use> elements each use the one before twice would draw 2^15 rectangles: the
// sprite is refused at once, while the game's own nesting of uses still draws.
TEST(SvgCache, ASpriteThatExpandsWithoutBoundIsRefusedBeforeItIsDrawn) {
    auto layered = [](int layers) {
        std::string svg =
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
            R"(width="16" height="16"><defs><rect id="l0" width="1" height="1" fill="#fff"/>)";
        for (int i = 1; i <= layers; ++i) {
            const std::string prev = "#l" + std::to_string(i - 1);
            svg += "<g id=\"l" + std::to_string(i) + "\"><use xlink:href=\"" + prev + "\"/><use href='" +
                   prev + "'/></g>";
        }
        return svg + "</defs><use href=\"#l" + std::to_string(layers) + "\"/></svg>";
    };
    SvgCache cache;
    EXPECT_NE(cache.Get("few", layered(4), 16, 16, RED), nullptr) << cache.LastError();
    EXPECT_EQ(cache.Get("many", layered(15), 16, 16, RED), nullptr);
    EXPECT_NE(cache.LastError().find("more than 20000 elements"), std::string::npos) << cache.LastError();
    std::string deep = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    for (int i = 0; i < 300; ++i) deep += "<g>";
    EXPECT_EQ(cache.Get("deep", deep + "</svg>", 16, 16, RED), nullptr);
    EXPECT_NE(cache.LastError().find("nest deeper"), std::string::npos) << cache.LastError();
}

TEST_F(CairoPainterTest, WritesPngThatReadsBack) {
    painter.FillRoundedRect({50, 50, 100, 100}, 20, RED);
    painter.EndFrame();
    const std::string path = (std::filesystem::temp_directory_path() / "dd_painter_test.png").string();
    std::string error;
    ASSERT_TRUE(painter.WritePng(path, &error)) << error;

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // Cairo returns an error surface rather than null when a file cannot be read, so the status
    // has to be checked before the pixels are used.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 200);
    EXPECT_EQ(cairo_image_surface_get_height(png), 200);
    const auto* data = cairo_image_surface_get_data(png);
    const int stride = cairo_image_surface_get_stride(png);
    // The pixel is a 32-bit number with alpha in its top byte, then red, green and blue. Rows are
    // `stride` bytes apart, which may be more than four times the width, so the offset is y *
    // stride + x * 4.
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(data + 100 * stride + 100 * 4), 0xFFFF0000u);
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(data + 10 * stride + 10 * 4), 0xFFFFF6E9u);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);

    // A failed write must return false and name the path, so the message can be understood by
    // itself.
    EXPECT_FALSE(painter.WritePng("/nonexistent-dir/frame.png", &error));
    EXPECT_NE(error.find("/nonexistent-dir/frame.png"), std::string::npos) << error;
}

TEST_F(CairoPainterTest, ReusesItsSurfaceAndDrawsIntoExternalPixels) {
    cairo_surface_t* first = painter.Surface();
    painter.BeginFrame(200, 200, PAPER);
    // A frame of the same size keeps the surface, which avoids a new allocation for every frame; a
    // new size has to be taken over as below.
    EXPECT_EQ(painter.Surface(), first);
    painter.BeginFrame(100, 50, PAPER);
    EXPECT_EQ(painter.Width(), 100);
    EXPECT_EQ(painter.Height(), 50);

    // The buffer starts at zero, so the paper pixel found later proves that the frame start filled
    // the caller's memory.
    std::vector<std::uint32_t> pixels(64 * 32, 0);
    // The stride is given in bytes, 64 pixels times 4. The vector owns the pixels and has to stay
    // alive and unresized while the painter draws into it.
    painter.BeginFrameInto(pixels.data(), 64, 32, 64 * 4, PAPER);
    painter.FillRoundedRect({0, 0, 32, 32}, 0, BLUE);
    painter.EndFrame();
    // Row 10, column 10 lies inside the blue square, while column 50 of the same row lies to its
    // right.
    EXPECT_EQ(pixels[10 * 64 + 10], 0xFF0000FFu);
    EXPECT_EQ(pixels[10 * 64 + 50], 0xFFFFF6E9u);
}

TEST(RecordingPainter, RecordsCallsWithTransformAndAlpha) {
    RecordingPainter p;
    p.BeginFrame(1080, 1920, PAPER);
    p.DrawText("first", {0, 0, 10, 10}, {});
    p.Save();
    p.Translate(100, 50);
    p.Scale(2, 2);
    p.MultiplyAlpha(0.5f);
    p.FillRoundedRect({10, 10, 20, 5}, 3, RED);
    p.DrawText("second", {0, 0, 10, 10}, {});
    p.Restore();
    p.FillRoundedRect({10, 10, 20, 5}, 3, RED);
    p.EndFrame();

    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(p.Count(OpKind::FillRoundedRect), 2);
    const PaintOp* second = p.FindText("second");
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->alpha, 0.5f);
    // Holds pointers into the recording, so they must be used before the next BeginFrame reuses
    // that storage.
    std::vector<const PaintOp*> rects;
    for (const PaintOp& op : p.Ops())
        if (op.kind == OpKind::FillRoundedRect) rects.push_back(&op);
    // The scale applies first, then the shift: 10 * 2 + 100 = 120 and 10 * 2 + 50 = 70, while the
    // size 20 by 5 becomes 40 by 10. The second rectangle was drawn after Restore and keeps its
    // own numbers.
    EXPECT_EQ(RecordingPainter::DeviceRect(*rects[0]), (RectF{120, 70, 40, 10}));
    EXPECT_EQ(RecordingPainter::DeviceRect(*rects[1]), (RectF{10, 10, 20, 5}));
    EXPECT_FLOAT_EQ(rects[1]->alpha, 1.f);

    // A new frame starts a new recording in the same storage.
    const PaintOp* storage = p.Ops().data();
    p.BeginFrame(1080, 1920, PAPER);
    p.DrawText("again", {}, {});
    EXPECT_EQ(p.Texts(), (std::vector<std::string>{"again"}));
    // An equal data pointer shows that the list was emptied without giving up its memory.
    EXPECT_EQ(p.Ops().data(), storage);
}

TEST(RecordingPainter, MeasuresCodePoints) {
    RecordingPainter p;
    // The text has three code points but seven bytes in UTF-8, so counting bytes would give 38.5
    // instead of 16.5.
    EXPECT_FLOAT_EQ(p.MeasureText("añ🐻", 10), 0.55f * 10 * 3);
    EXPECT_FLOAT_EQ(p.MeasureText("", 10), 0.f);
}

}  // namespace

// Regression: a transform cairo cannot invert left the frame's context in its error state, so every later
// screenshot repeated an old picture and still succeeded.
TEST_F(CairoPainterTest, AFrameCairoCouldNotDrawFailsItsPictureAndTheNextFrameDrawsAgain) {
    // Some drawing succeeds before the error, so the test shows that a partly drawn frame also
    // counts as failed.
    painter.FillRoundedRect({0, 0, 200, 200}, 0, RED);
    // A vertical scale of 0 cannot be inverted, which puts the cairo context into an error state
    // that lasts as long as the context.
    painter.Scale(std::numeric_limits<float>::infinity(), 0.f);
    painter.FillRoundedRect({50, 50, 100, 100}, 20, PAPER);
    painter.EndFrame();
    const std::string path = (std::filesystem::temp_directory_path() / "dd_painter_error.png").string();
    std::string error;
    // The picture must be refused here; a true result would pass off the red frame as the finished
    // one.
    EXPECT_FALSE(painter.WritePng(path, &error));
    EXPECT_NE(error.find("drawing the frame failed"), std::string::npos) << error;

    // Starting a frame of the same size has to give a working context again, even where the
    // surface itself could be reused.
    painter.BeginFrame(200, 200, PAPER);
    painter.FillRoundedRect({50, 50, 100, 100}, 0, RED);
    painter.EndFrame();
    EXPECT_TRUE(Near(painter.PixelAt(100, 100), RED, 0.01f));
    // Writes to the path that was refused before, so both the pixels and the PNG output are shown
    // to have recovered.
    EXPECT_TRUE(painter.WritePng(path, &error)) << error;
    std::filesystem::remove(path);
}

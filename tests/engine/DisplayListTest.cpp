// The display list's fingerprints and bounds: whatever decides a call's pixels changes its fingerprint or
// its bounds, so that the retained renderer sees the change, and a point list is fingerprinted by its own
// points wherever it sits in the frame's point store.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/DisplayList.h"
#include "platform/cairo/CairoPainter.h"
#include "platform/headless/RecordingPainter.h"

namespace {

using engine::DisplayList;
using platform::Color;
using platform::RectF;

constexpr Color NAVY{0.12f, 0.16f, 0.27f, 1.f};

// The fingerprint and bounds of the last call recorded by `draw`, after a few calls that fill the point
// and character stores the way a real frame does.
struct Recorded {
    uint64_t hash;
    RectF bounds;
};
Recorded Record(const std::function<void(DisplayList&)>& draw) {
    DisplayList list;
    list.Reset(400, 400, nullptr);
    list.BeginItem({}, false);
    const float first[] = {5, 5, 50, 5, 50, 50};
    list.StrokePolyline(first, 3, 4, NAVY);
    list.FillPolygon(first, 3, NAVY);
    list.DrawText("A", {0, 0, 40, 20}, {});
    draw(list);
    return {list.Commands().back().hash, list.Commands().back().bounds};
}

// A stroke's last point moves inside the box of its other points: the bounds stay, the fingerprint must
// not. Two strokes come first, so the point store does not start at this one.
TEST(DisplayList, APolylineWhoseLastPointMovesInsideItsBoundsChangesItsFingerprint) {
    auto stroke = [](float lastX, float lastY) {
        return Record([=](DisplayList& l) {
            const float pts[] = {100, 100, 200, 100, 200, 200, 100, 200, lastX, lastY};
            l.StrokePolyline(pts, 5, 6, NAVY);
        });
    };
    Recorded before = stroke(100, 150), after = stroke(150, 150);
    EXPECT_EQ(before.bounds, after.bounds);
    EXPECT_NE(before.hash, after.hash);

    auto polygon = [](float lastX) {
        return Record([=](DisplayList& l) {
            const float pts[] = {100, 100, 200, 100, 200, 200, lastX, 150};
            l.FillPolygon(pts, 4, NAVY);
        });
    };
    EXPECT_NE(polygon(100).hash, polygon(150).hash);
}

// Each row changes one thing that decides pixels; the call must look different to the renderer.
TEST(DisplayList, EverythingThatDecidesPixelsChangesTheFingerprintOrTheBounds) {
    const float pts[] = {100, 100, 200, 120, 180, 200};
    struct Case {
        const char* what;
        std::function<void(DisplayList&)> base, changed;
    };
    auto line = [&](float width, Color c) {
        return [=](DisplayList& l) { l.StrokePolyline(pts, 3, width, c); };
    };
    auto text = [](std::string s, platform::TextStyle st) {
        return [=](DisplayList& l) { l.DrawText(s, {100, 100, 120, 40}, st); };
    };
    platform::TextStyle plain, left, bigger, red, noShrink;
    left.align = platform::TextAlign::Left;
    bigger.sizePx = 40;
    red.color = {1, 0, 0, 1};
    noShrink.shrinkToFit = false;
    const Case cases[] = {
        {"stroke width", line(6, NAVY), line(7, NAVY)},
        {"stroke colour", line(6, NAVY), line(6, {NAVY.r, NAVY.g, NAVY.b, 0.5f})},
        {"clip",
         [&](DisplayList& l) {
             l.ClipRect({0, 0, 300, 300});
             line(6, NAVY)(l);
         },
         [&](DisplayList& l) {
             l.ClipRect({0, 0, 300, 150});
             line(6, NAVY)(l);
         }},
        {"alpha", [&](DisplayList& l) { line(6, NAVY)(l); },
         [&](DisplayList& l) {
             l.MultiplyAlpha(0.5f);
             line(6, NAVY)(l);
         }},
        {"rotation", [&](DisplayList& l) { line(6, NAVY)(l); },
         [&](DisplayList& l) {
             l.Rotate(0.01f);
             line(6, NAVY)(l);
         }},
        {"text", text("Bear", plain), text("Bean", plain)},
        {"text alignment", text("Bear", plain), text("Bear", left)},
        {"text size", text("Bear", plain), text("Bear", bigger)},
        {"text colour", text("Bear", plain), text("Bear", red)},
        {"text shrinking", text("Bear", plain), text("Bear", noShrink)},
        {"ring sweep", [](DisplayList& l) { l.FillRingSector(100, 100, 50, 40, 0, 1, NAVY); },
         [](DisplayList& l) { l.FillRingSector(100, 100, 50, 40, 0, 1.01f, NAVY); }},
        {"corner radius",
         [](DisplayList& l) {
             l.FillRoundedRect({10, 10, 100, 50}, 8, NAVY);
         },
         [](DisplayList& l) {
             l.FillRoundedRect({10, 10, 100, 50}, 9, NAVY);
         }},
        {"outline width",
         [](DisplayList& l) {
             l.StrokeRoundedRect({10, 10, 100, 50}, 8, 3, NAVY);
         },
         [](DisplayList& l) {
             l.StrokeRoundedRect({10, 10, 100, 50}, 8, 4, NAVY);
         }},
        {"shadow blur",
         [](DisplayList& l) {
             l.FillShadow({10, 10, 100, 50}, 8, 6, NAVY);
         },
         [](DisplayList& l) {
             l.FillShadow({10, 10, 100, 50}, 8, 7, NAVY);
         }},
        {"sprite",
         [](DisplayList& l) {
             l.DrawSvg("Images/a", "<svg/>", {10, 10, 50, 50}, NAVY);
         },
         [](DisplayList& l) {
             l.DrawSvg("Images/b", "<svg/>", {10, 10, 50, 50}, NAVY);
         }},
        {"tile grid across",
         [](DisplayList& l) {
             l.FillTiles("Paper", "<svg/>", {0, 0, 540, 960}, -10, -20, 64);
         },
         [](DisplayList& l) {
             l.FillTiles("Paper", "<svg/>", {0, 0, 540, 960}, -12, -20, 64);
         }},
        {"tile grid down",
         [](DisplayList& l) {
             l.FillTiles("Paper", "<svg/>", {0, 0, 540, 960}, -10, -20, 64);
         },
         [](DisplayList& l) {
             l.FillTiles("Paper", "<svg/>", {0, 0, 540, 960}, -10, -22, 64);
         }},
        {"tile size",
         [](DisplayList& l) {
             l.FillTiles("Paper", "<svg/>", {0, 0, 540, 960}, -10, -20, 64);
         },
         [](DisplayList& l) {
             l.FillTiles("Paper", "<svg/>", {0, 0, 540, 960}, -10, -20, 65);
         }},
    };
    for (const auto& c : cases) {
        Recorded a = Record(c.base), b = Record(c.changed);
        EXPECT_TRUE(a.hash != b.hash || !(a.bounds == b.bounds)) << c.what;
        // The same call recorded again is the same call.
        EXPECT_EQ(a.hash, Record(c.base).hash) << c.what;
    }
}

// A stroke's bounds reach half its width past its points (round caps), and a clip cuts them.
TEST(DisplayList, BoundsCoverTheStrokeAndKeepInsideTheClip) {
    const float pts[] = {100, 100, 200, 100};
    Recorded wide = Record([&](DisplayList& l) { l.StrokePolyline(pts, 2, 20, NAVY); });
    EXPECT_LE(wide.bounds.x, 90.f);
    EXPECT_GE(wide.bounds.x + wide.bounds.w, 210.f);
    EXPECT_LE(wide.bounds.y, 90.f);
    EXPECT_GE(wide.bounds.y + wide.bounds.h, 110.f);
    Recorded clipped = Record([&](DisplayList& l) {
        l.ClipRect({0, 0, 150, 400});
        l.StrokePolyline(pts, 2, 20, NAVY);
    });
    EXPECT_LE(clipped.bounds.x + clipped.bounds.w, 150.f);
    Recorded hidden = Record([&](DisplayList& l) {
        l.MultiplyAlpha(0.f);
        l.StrokePolyline(pts, 2, 20, NAVY);
    });
    EXPECT_LE(hidden.bounds.w * hidden.bounds.h, 0.f);
}

// A long stroke repainted into a small rectangle (a doodle growing at its end) draws only the run of its
// segments that reach the rectangle; inside it the pixels are those of the whole stroke, for an opaque
// and a translucent pen, a stroke that crosses itself, and rectangles at its end, its middle and its start.
TEST(DisplayList, ALongStrokeRepaintedIntoASmallAreaPaintsWhatTheWholeStrokeDoes) {
    std::vector<float> wave, loop, line;
    for (int i = 0; i < 30; ++i) {
        line.push_back(10.f + 10.f * float(i));
        line.push_back(50.f);
    }
    for (int i = 0; i < 90; ++i) {
        wave.push_back(10.f + 3.1f * float(i));
        wave.push_back(150.f + 100.f * std::sin(float(i) * 0.15f));
        loop.push_back(150.f + 90.f * std::cos(float(i) * 0.09f));
        loop.push_back(150.f + 60.f * std::sin(float(i) * 0.18f));
    }
    const Color faint{0.12f, 0.16f, 0.27f, 0.5f};
    struct Case {
        const std::vector<float>* points;
        Color pen;
        std::vector<RectF> areas;  // its end, middle and start; where the loop crosses itself
    };
    const Case cases[] = {
        {&wave, NAVY, {{270, 200, 24, 30}, {135, 180, 30, 30}, {0, 135, 30, 30}}},
        {&loop, faint, {{225, 135, 30, 30}, {115, 110, 30, 30}}},
        // Beside a straight stroke: only the pen's width reaches in.
        {&line, NAVY, {{100, 55, 40, 20}}},
    };
    for (const auto& [points, pen, areas] : cases) {
        DisplayList list;
        list.Reset(300, 300, nullptr);
        list.BeginItem({}, false);
        list.StrokePolyline(points->data(), int(points->size() / 2), 14.f, pen);
        const RectF whole{0, 0, 300, 300};
        platform::CairoPainter all;
        all.BeginFrame(300, 300, Color{1, 1, 1, 1});
        list.Replay(all, 0, 1, whole);
        for (RectF area : areas) {
            platform::CairoPainter part;
            part.BeginFrame(300, 300, Color{1, 1, 1, 1});
            list.Replay(part, 0, 1, area);
            int off = 0, ink = 0;
            for (int y = int(area.y); y < int(area.y + area.h); ++y)
                for (int x = int(area.x); x < int(area.x + area.w); ++x) {
                    const Color a = all.PixelAt(x, y), b = part.PixelAt(x, y);
                    const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    off += d > 4.f / 255.f;  // a level or two of rounding where the outline is split
                    ink += a.r < 0.9f;
                }
            EXPECT_EQ(off, 0) << "area at " << area.x << "," << area.y;
            EXPECT_GT(ink, 0) << "area at " << area.x << "," << area.y;
        }
        // The rectangle at the wave's end takes a few of its points, not all 90.
        if (points == &wave) {
            platform::RecordingPainter rec;
            rec.BeginFrame(300, 300, Color{1, 1, 1, 1});
            list.Replay(rec, 0, 1, areas[0]);
            size_t drawn = 0;
            for (const auto& op : rec.Ops()) drawn += op.points.size() / 2;
            EXPECT_GT(drawn, 1u);
            EXPECT_LT(drawn, 20u);
        }
    }
}

// A repaint of a rectangle skips what lies beneath a fill that covers it all opaque, the ground
// included, and hands a tiled backdrop drawn first its ground; nothing else is skipped, and the pixels are
// those of every call drawn in turn on the ground.
TEST(DisplayList, CallsHiddenBeneathAnOpaqueFillAreSkippedWithoutChangingAPixel) {
    constexpr const char* TILE =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><circle cx="5" cy="5" r="3" )"
        R"(fill="#06f" fill-opacity="0.5"/></svg>)";
    const Color ground{1.f, 0.96f, 0.91f, 1.f}, red{0.9f, 0.1f, 0.1f, 1.f};
    struct Case {
        const char* what;
        std::function<void(platform::Painter&)> cover;  // drawn between the backdrop and a bar on top
        RectF area;
        bool hides;  // the backdrop beneath is skipped
    };
    const RectF card{20.5f, 30, 150, 120};
    auto fill = [&](float radius, Color color) {
        return [=](platform::Painter& p) { p.FillRoundedRect(card, radius, color); };
    };
    const Case cases[] = {
        {"a square fill", fill(0, red), {40, 50, 60, 40}, true},
        {"a square fill to its edge", fill(0, red), {21, 30, 60, 40}, true},
        {"past a fill's partly covered edge", fill(0, red), {20, 30, 60, 40}, false},
        {"inside the corners", fill(30, red), {60, 31, 60, 100}, true},
        {"across a corner", fill(30, red), {22, 32, 40, 40}, false},
        {"a translucent fill", fill(0, {0.9f, 0.1f, 0.1f, 0.8f}), {40, 50, 60, 40}, false},
        {"a faded fill",
         [&](platform::Painter& p) {
             p.Save();
             p.MultiplyAlpha(0.7f);
             p.FillRoundedRect(card, 0, red);
             p.Restore();
         },
         {40, 50, 60, 40},
         false},
        {"a turned fill",
         [&](platform::Painter& p) {
             p.Save();
             p.Translate(95, 90);
             p.Rotate(0.1f);
             p.FillRoundedRect({-75, -60, 150, 120}, 0, red);
             p.Restore();
         },
         {70, 70, 40, 40},
         false},
        {"a clipped fill",
         [&](platform::Painter& p) {
             p.Save();
             p.ClipRect({0, 0, 70, 200});
             p.FillRoundedRect(card, 0, red);
             p.Restore();
         },
         {40, 50, 60, 40},
         false},
        {"inside a disc",
         [&](platform::Painter& p) { p.FillCircle(95, 90, 80, red); },
         {80, 80, 20, 20},
         true},
        {"past the square within a disc",
         [&](platform::Painter& p) { p.FillCircle(95, 90, 80, red); },
         {36, 60, 20, 20},
         false},
    };
    for (const Case& c : cases) {
        auto draw = [&](platform::Painter& p) {
            p.FillTiles("tile", TILE, {0, 0, 200, 200}, 0, 0, 20);
            p.FillCircle(70, 70, 30, NAVY);
            c.cover(p);
            p.FillRoundedRect({30, 60, 130, 4}, 0, NAVY);
        };
        DisplayList list;
        list.Reset(200, 200, nullptr);
        list.BeginItem({}, true);
        draw(list);
        platform::CairoPainter direct, replayed;
        direct.BeginFrame(200, 200, ground);
        draw(direct);
        replayed.BeginFrame(200, 200, Color{0, 0, 0, 1});
        list.Replay(replayed, 0, list.Commands().size(), c.area, &ground);
        int off = 0;
        for (int y = int(c.area.y); y < int(c.area.y + c.area.h); ++y)
            for (int x = int(c.area.x); x < int(c.area.x + c.area.w); ++x) {
                const Color a = direct.PixelAt(x, y), b = replayed.PixelAt(x, y);
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                off += d > 1.5f / 255.f;
            }
        EXPECT_EQ(off, 0) << c.what;
        // What reached the painter: the navy circle beneath, and the ground, only when nothing hides them.
        platform::RecordingPainter rec;
        rec.BeginFrame(200, 200, Color{0, 0, 0, 1});
        list.Replay(rec, 0, list.Commands().size(), c.area, &ground);
        int circles = 0, grounds = 0;
        for (const auto& op : rec.Ops()) {
            circles += op.kind == platform::OpKind::FillCircle && op.color == NAVY;
            grounds += op.kind == platform::OpKind::FillRoundedRect && op.color == ground;
        }
        EXPECT_EQ(circles, c.hides ? 0 : 1) << c.what;
        EXPECT_EQ(grounds, c.hides ? 0 : 1) << c.what;
    }
}

// A ring sector whose ends move (a timer filling, either way round) repaints only around its ends: the
// old picture with those rectangles repainted is the new picture, pixel for pixel, and for a small move
// they are a small part of the ring. A sector turned into a whole ring is repainted whole.
TEST(DisplayList, ARingSectorWhoseEndsMoveRepaintsOnlyAroundThem) {
    constexpr float PI = 3.14159265f;
    struct Case {
        const char* what;
        float start0, sweep0, start1, sweep1, inner;
        bool small;
    };
    const Case cases[] = {
        {"clockwise, a little further", -PI / 2, 1.f, -PI / 2, 1.02f, 60, true},
        {"clockwise, across a piece's end", -PI / 2, 1.17f, -PI / 2, 1.21f, 60, true},
        {"counter-clockwise, its start moving", -PI / 2 - 2.f, 2.f, -PI / 2 - 2.03f, 2.03f, 60, true},
        {"a negative sweep", 0.3f, -1.5f, 0.3f, -1.53f, 60, true},
        {"a pie, shrinking", 0.f, 4.f, 0.f, 3.9f, 0, false},
        {"started again", -PI / 2, 6.f, -PI / 2, 0.05f, 60, false},
    };
    const Color white{1, 1, 1, 1}, blue{0.1f, 0.4f, 0.9f, 1};
    // Damage is repainted on whole pixels.
    auto pixels = [](RectF r) {
        if (r.w <= 0) return r;
        const float x0 = std::floor(r.x), y0 = std::floor(r.y);
        return RectF{x0, y0, std::ceil(r.x + r.w) - x0, std::ceil(r.y + r.h) - y0};
    };
    for (const Case& c : cases) {
        DisplayList before, after;
        for (auto [list, start, sweep] :
             {std::tuple{&before, c.start0, c.sweep0}, {&after, c.start1, c.sweep1}}) {
            list->Reset(240, 240, nullptr);
            list->BeginItem({}, false);
            list->FillRingSector(120.3f, 119.6f, 80, c.inner, start, sweep, blue);
        }
        RectF atStart, atEnd;
        ASSERT_TRUE(after.MovesRingEnds(after.Commands()[0], before.Commands()[0], atStart, atEnd)) << c.what;
        const RectF whole{0, 0, 240, 240};
        platform::CairoPainter kept, fresh;
        kept.BeginFrame(240, 240, white);
        before.Replay(kept, 0, 1, whole, &white);
        float area = 0;
        for (RectF r : {pixels(atStart), pixels(atEnd)})
            if (r.w > 0) {
                after.Replay(kept, 0, 1, r, &white);
                area += r.w * r.h;
            }
        fresh.BeginFrame(240, 240, white);
        after.Replay(fresh, 0, 1, whole, &white);
        int off = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 240; ++x) {
                const Color a = kept.PixelAt(x, y), b = fresh.PixelAt(x, y);
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                off += d > 0;
            }
        EXPECT_EQ(off, 0) << c.what;
        if (c.small) {
            EXPECT_LT(area, 160.f * 160.f / 4) << c.what;
        }
    }
    DisplayList part, ring;
    part.Reset(240, 240, nullptr);
    part.BeginItem({}, false);
    part.FillRingSector(120, 120, 80, 60, 0, 6.f, blue);
    ring.Reset(240, 240, nullptr);
    ring.BeginItem({}, false);
    ring.FillRingSector(120, 120, 80, 60, 0, 2 * PI, blue);
    RectF atStart, atEnd;
    EXPECT_FALSE(ring.MovesRingEnds(ring.Commands()[0], part.Commands()[0], atStart, atEnd));
}

}  // namespace

namespace {

// A run of discs (a dotted ring, two that overlap, one of another colour and one moved between them),
// opaque or translucent, replays as the discs drawn one by one (within two levels where antialiased edges
// meet or translucent discs overlap, which round once instead of twice), and to the level through any
// tile of a grid as in one repaint of the whole.
TEST(DisplayList, ARunOfDiscsLooksAsTheDiscsOneByOneAndEveryTileRepaintsAlike) {
    for (float alpha : {1.f, 0.55f}) {
        const Color ground{1.f, 0.96f, 0.91f, 1.f}, grey{0.3f, 0.32f, 0.36f, alpha};
        auto draw = [&](platform::Painter& p) {
            for (int k = 0; k < 40; ++k) {
                const float a = float(k) * 0.157f;
                p.FillCircle(100.3f + 46.f * std::cos(a), 100.6f + 46.f * std::sin(a), 2.6f, grey);
                if (k == 20) p.FillCircle(60, 60, 4, NAVY);
            }
            p.FillCircle(150.2f, 160.4f, 6.f, grey);
            p.FillCircle(156.7f, 162.1f, 5.f, grey);
            p.Save();
            p.Translate(3.5f, 0.25f);
            p.FillCircle(30, 170, 3, grey);
            p.Restore();
            p.FillCircle(40, 170, 3, grey);
        };
        platform::CairoPainter direct;
        direct.BeginFrame(200, 200, ground);
        draw(direct);
        DisplayList list;
        list.Reset(200, 200, nullptr);
        list.BeginItem({}, false);
        draw(list);
        const RectF whole{0, 0, 200, 200};
        platform::CairoPainter replayed, tiled;
        replayed.BeginFrame(200, 200, Color{0, 0, 0, 1});
        list.Replay(replayed, 0, list.Commands().size(), whole, &ground);
        tiled.BeginFrame(200, 200, Color{0, 0, 0, 1});
        for (int ty = 0; ty < 200; ty += 23)
            for (int tx = 0; tx < 200; tx += 17) {
                const RectF tile{float(tx), float(ty), std::min(17.f, 200.f - tx),
                                 std::min(23.f, 200.f - ty)};
                list.Replay(tiled, 0, list.Commands().size(), tile, &ground);
            }
        int off = 0, inked = 0, torn = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                const Color a = direct.PixelAt(x, y), b = replayed.PixelAt(x, y);
                const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                off += d > 2.5f / 255.f;
                inked += a.r < ground.r - 0.05f;
                torn += !(tiled.PixelAt(x, y) == b);
            }
        EXPECT_GT(inked, 800) << alpha;
        EXPECT_EQ(off, 0) << alpha;
        EXPECT_EQ(torn, 0) << alpha;
        // The navy disc between the grey ones is drawn, in its place in the order.
        EXPECT_LT(replayed.PixelAt(60, 60).r, 0.2f) << alpha;
    }
}

}  // namespace

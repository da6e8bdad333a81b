// The display list's fingerprints and bounds: whatever decides a call's pixels changes its fingerprint or
// its bounds, so that the retained renderer sees the change, and a point list is fingerprinted by its own
// points wherever it sits in the frame's point store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/DisplayList.h"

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

}  // namespace

// The letterboxed 9:16 picture and the mapping of window points into it.
#ifdef DD_HAVE_DESKTOP
#include <gtest/gtest.h>

#include "platform/desktop/DesktopLayout.h"

using platform::PixelRect;

namespace {

TEST(DesktopLayout, PortraitViewportKeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        PixelRect expected;
    } cases[] = {
        {540, 960, {0, 0, 540, 960}},       // exact shape: no bars
        {1080, 1920, {0, 0, 1080, 1920}},   // high density, same shape
        {1080, 960, {270, 0, 540, 960}},    // wider: bars at the sides
        {540, 1200, {0, 120, 540, 960}},    // taller: bars above and below
        {1000, 1000, {218, 0, 563, 1000}},  // rounding to whole pixels
        {0, 0, {0, 0, 1, 1}},               // minimised: never an empty picture
    };
    for (auto& c : cases) EXPECT_EQ(platform::PortraitViewport(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(DesktopLayout, WindowPointsMapToBottomLeftPixelsOfThePicture) {
    // A 540 x 480 window at twice the density: a 1080 x 960 drawable with a 540 x 960 picture at x = 270.
    PixelRect vp = platform::PortraitViewport(1080, 960);
    struct Case {
        float wx, wy, ex, ey;
    } cases[] = {
        {135, 0, 0, 960},      // picture's top-left corner
        {405, 480, 540, 0},    // bottom-right corner
        {270, 240, 270, 480},  // centre
        {10, 240, -250, 480},  // on the left bar: outside the picture
    };
    for (auto& c : cases) {
        auto p = platform::WindowToEngine(c.wx, c.wy, 2.f, 2.f, vp);
        EXPECT_FLOAT_EQ(p.x, c.ex);
        EXPECT_FLOAT_EQ(p.y, c.ey);
    }
}

}  // namespace
#endif

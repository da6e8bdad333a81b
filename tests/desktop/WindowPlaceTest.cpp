// Where the window opens: fitted to the usable part of a small laptop screen at the game's shape, or
// where it was left, made to fit the displays of now; and the small file that remembers the place.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "../platform/TempDir.h"
#include "platform/desktop/WindowPlace.h"

namespace {

using platform::WindowFrame;
using platform::WindowPlace;

TEST(WindowPlace, TheFirstWindowFitsTheUsableAreaAtTheGamesShape) {
    const WindowFrame frame{32, 2, 2, 2};
    // 1366 x 768 with a 28 px top panel: 540 x 960 would reach far below the screen.
    const WindowPlace usable{0, 28, 1366, 740};
    const WindowPlace p = platform::FitWindow(usable, 540, 960, frame);
    EXPECT_EQ(p.h, 740 - 32 - 2);
    EXPECT_NEAR(double(p.w) / double(p.h), 540.0 / 960.0, 0.005);
    EXPECT_GE(p.y - frame.top, usable.y) << "the title bar is on screen";
    EXPECT_LE(p.y + p.h + frame.bottom, usable.y + usable.h);
    EXPECT_NEAR(p.x + p.w / 2, 683, 1) << "centred";
    // A screen with room keeps the asked size, and a second display's own origin counts.
    EXPECT_EQ(platform::FitWindow({1920, 0, 2560, 1400}, 540, 960, frame),
              (WindowPlace{1920 + 2 + (2556 - 540) / 2, 32 + (1366 - 960) / 2, 540, 960}));
    // A screen narrower than the game's shape is matched by its width.
    const WindowPlace narrow = platform::FitWindow({0, 0, 400, 2000}, 540, 960, frame);
    EXPECT_EQ(narrow.w, 396);
    EXPECT_NEAR(double(narrow.w) / double(narrow.h), 540.0 / 960.0, 0.005);
}

TEST(WindowPlace, ARememberedPlaceIsKeptMovedInsideShrunkOrDropped) {
    const WindowFrame frame{32, 2, 2, 2};
    const std::vector<WindowPlace> displays{{0, 28, 1366, 740}, {1366, 0, 1920, 1080}};
    struct Case {
        WindowPlace remembered;
        std::optional<WindowPlace> placed;
    } cases[] = {
        {{100, 100, 400, 600}, WindowPlace{100, 100, 400, 600}},   // as it was
        {{1500, 50, 500, 900}, WindowPlace{1500, 50, 500, 900}},   // on the second display
        {{1000, 400, 500, 600}, WindowPlace{864, 166, 500, 600}},  // sticking out: moved inside
        {{-200, 0, 500, 700}, WindowPlace{2, 60, 500, 700}},       // title bar above the screen
        {{100, 40, 600, 1400}, WindowPlace{2, 60, 302, 706}},      // taller than the screen: shrunk
        {{5000, 5000, 400, 600}, std::nullopt},                    // on a display that is gone
        {{100, 100, 40, 60}, std::nullopt},                        // smaller than the window may be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.remembered.x << "," << c.remembered.y << " " << c.remembered.w
                                        << "x" << c.remembered.h);
        auto placed = platform::PlaceOnDisplays(c.remembered, displays, frame, 90, 160);
        ASSERT_EQ(placed.has_value(), c.placed.has_value());
        if (!placed) continue;
        EXPECT_EQ(placed->w, c.placed->w);
        EXPECT_EQ(placed->h, c.placed->h);
        if (c.remembered.w == placed->w) {
            EXPECT_EQ(placed->x, c.placed->x);
            EXPECT_EQ(placed->y, c.placed->y);
        }
    }
}

TEST(WindowPlace, TheFileKeepsThePlaceAndADamagedOneIsIgnored) {
    testutil::TempDir dir;
    const auto file = dir.path / "window.json";
    EXPECT_FALSE(platform::ReadWindowPlace(file)) << "no file yet";
    std::string error;
    ASSERT_TRUE(platform::WriteWindowPlace(file, {-20, 40, 389, 692}, &error)) << error;
    EXPECT_EQ(platform::ReadWindowPlace(file), (WindowPlace{-20, 40, 389, 692}));
    EXPECT_FALSE(std::filesystem::exists(dir.path / "window.json.tmp"));
    for (const char* bad : {"", "{", "[1,2,3,4]", R"({"x":1,"y":2,"w":3})", R"({"x":1,"y":2,"w":0,"h":5})",
                            R"({"x":1.5,"y":2,"w":300,"h":500})", R"({"x":1,"y":2,"w":300,"h":1e12})"}) {
        SCOPED_TRACE(bad);
        std::ofstream(file) << bad;
        EXPECT_FALSE(platform::ReadWindowPlace(file));
    }
    EXPECT_FALSE(platform::WriteWindowPlace(dir.path / "missing" / "window.json", {0, 0, 100, 200}, &error));
    EXPECT_NE(error.find("missing/window.json"), std::string::npos) << error;
}

}  // namespace

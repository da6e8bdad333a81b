// Retained drawing gives the same picture as a full repaint. A scripted race is played headless and drawn
// every frame as a window would (only what changed), and at chosen moments (the menu, a question half
// drawn, results sliding in, the end label over turning rays) the kept frame is compared pixel by pixel
// with the same moment drawn whole. Stale or missing pixels show up as a difference.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/Engine.h"
#include "engine/RetainedRenderer.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "game/content/Content.h"
#include "platform/cairo/CairoPainter.h"

namespace {

// The moments compared: "check NAME" lines stand where the README's screenshot script takes its pictures,
// with more in between (mid-slide, the drawing early on, a pick changing the buttons).
constexpr const char* RACE = R"(
wait 0.4
check menu-sliding-in
wait 1.8
check menu
tap 0.5 0.15
wait-for question 10
wait 0.3
check question-sliding-in
wait 0.9
tap-element answer4
wait 1.1
check question-picked
wait 8.2
check question-half-drawn
wait-for reveal 30
wait 0.8
check reveal
wait 6.4
tap 0.5 0.5
wait-for question 10
wait 1.2
tap-element answer3
wait-for reveal 30
wait 5.2
check results-sliding-in
wait 1.8
check results
wait 0.6
tap 0.5 0.5
wait-for question 10
wait 1.2
tap-element answer2
wait-for outcome 40
wait 0.4
check end-label-arriving
wait 1.1
check end-label-over-rays
wait 2.0
check end-later
)";

struct Difference {
    long pixels = 0;  // pixels with a channel off by more than the tolerance
    int worst = 0;    // the largest channel difference
};

// Compares two frames of the same size channel by channel.
Difference Compare(cairo_surface_t* a, cairo_surface_t* b, int tolerance) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    const int sa = cairo_image_surface_get_stride(a), sb = cairo_image_surface_get_stride(b);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    Difference d;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(int(pa[y * sa + x * 4 + c]) - int(pb[y * sb + x * 4 + c])));
            d.worst = std::max(d.worst, worst);
            if (worst > tolerance) ++d.pixels;
        }
    return d;
}

class RetainedDrawing : public ::testing::TestWithParam<std::pair<int, int>> {
  protected:
    void TearDown() override { engine::Runtime::Get().Reset(); }
};

TEST_P(RetainedDrawing, EveryCheckedFrameMatchesAFullRepaint) {
    const auto [width, height] = GetParam();
    engine::Runtime::Get().Reset();
    app::RunnerConfig config;
    config.width = width;
    config.height = height;
    config.seed = 49;
    config.memoryStores = true;
    app::HeadlessRunner runner(config);
    game::RegisterContent();
    // One painter for both pictures, so that both draw with the same caches (a line of text that an
    // animation scales is drawn from the bitmap of a neighbouring size once it has been seen to change).
    platform::CairoPainter kept;
    runner.DrawEveryFrame(&kept);
    runner.Start();

    // Plays the race line by line, a "check" line comparing the frames.
    std::istringstream lines(RACE);
    std::string line;
    int checks = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("check ", 0) == 0) {
            SCOPED_TRACE(line.substr(6) + " at " + std::to_string(width) + "x" + std::to_string(height));
            ASSERT_NE(kept.Surface(), nullptr);
            cairo_surface_t* snapshot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
            cairo_t* cr = cairo_create(snapshot);
            cairo_set_source_surface(cr, kept.Surface(), 0, 0);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_paint(cr);
            cairo_destroy(cr);
            // The whole frame drawn anew; the next frame then starts the retained drawing over.
            engine::Engine::Get().Render(kept, width, height);
            Difference d = Compare(snapshot, kept.Surface(), 40);
            // Antialiased edges composited through the overlay may round a little differently.
            EXPECT_LE(d.pixels, long(width) * height / 2000) << "worst channel difference " << d.worst;
            if (d.pixels > long(width) * height / 2000 && std::getenv("DD_RETAINED_PNG")) {
                std::string base = std::string(std::getenv("DD_RETAINED_PNG")) + "/" + line.substr(6) + "-" +
                                   std::to_string(width);
                cairo_surface_write_to_png(snapshot, (base + "-kept.png").c_str());
                kept.WritePng(base + "-whole.png", nullptr);
            }
            cairo_surface_destroy(snapshot);
            ++checks;
            continue;
        }
        std::string error;
        auto script = app::ParseScript(line + "\n", error);
        ASSERT_TRUE(script) << error;
        std::ostringstream err;
        ASSERT_EQ(runner.RunScript(*script, err), 0) << line << ": " << err.str();
    }
    EXPECT_EQ(checks, 11);
}

INSTANTIATE_TEST_SUITE_P(PhoneSizes, RetainedDrawing,
                         ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}), [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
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

}  // namespace

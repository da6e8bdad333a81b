// Drawing files (every shipped file loads; malformed ones are refused with the file and the reason),
// the drawing templates and controllers, and the partial ink drawn as the animation advances.
#include <fstream>

#include "../../platform/TempDir.h"
#include "RoundFixture.h"
#include "game/content/DrawingAsset.h"
#include "game/content/StrokeDrawing.h"
#include "platform/headless/RecordingPainter.h"

namespace {

using game::DrawingAsset;
using game::DrawTypeHelper;
using game::StrokeDrawing;

using DrawingContentTest = RoundFixture;

// Goes through the enum values from 0 to DRAW_TYPE_COUNT - 1, so a kind added to the enum is
// tested here at once and needs its file, template and controller. The asset is loaded directly
// first, and what the template and the controller carry is then compared with it.
TEST_F(DrawingContentTest, EveryDrawingKindHasAValidFileTemplateAndController) {
    for (int32_t v = 0; v < game::DRAW_TYPE_COUNT; ++v) {
        const auto type = static_cast<game::DrawType>(v);
        const std::string label = DrawTypeHelper::GetLabelByDrawType(type);
        SCOPED_TRACE(label);
        std::string error;
        auto asset = DrawingAsset::Load(label, &error);
        ASSERT_TRUE(asset) << error;
        EXPECT_GT(asset->strokes.size(), 0u);

        const engine::Template* prefab = DrawTypeHelper::GetDrawPrefab(type);
        ASSERT_NE(prefab, nullptr);
        auto root = prefab->build();
        EXPECT_EQ(root->name, label + "Container");
        auto* animator = root->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        // Clip -1 means that nothing plays. The trigger "Draw" maps to clip 0, so the drawing
        // starts only when that trigger is set.
        EXPECT_EQ(animator->CurrentClip(), -1) << "the drawing waits for the trigger";
        EXPECT_EQ(animator->Controller()->triggers.at("Draw"), 0);
        ASSERT_NE(root->GetComponent<StrokeDrawing>(), nullptr);
        EXPECT_EQ(root->GetComponent<StrokeDrawing>()->Drawing()->strokes.size(), asset->strokes.size());

        auto controller = DrawTypeHelper::GetAnimatorOverrideController(type);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->name, label + "Override");
        // The clip takes its length from the duration in the file, so a changed file changes the
        // playback without a change in code.
        EXPECT_FLOAT_EQ(controller->clips.at(0).length, asset->duration);
        EXPECT_EQ(controller->triggers.at("Draw"), 0);
        EXPECT_EQ(controller->defaultClip, -1);
    }
    // A file that fails to load gives a logged empty card, so an empty log shows that no kind fell
    // back to one.
    EXPECT_TRUE(logLines.empty());
}

TEST_F(DrawingContentTest, MalformedDocumentsNameTheFileAndTheProblem) {
    // Each pair holds a document and a fragment that the error must contain. A stroke is two
    // parallel lists, first the x values and then the y values, and strokes and points count from
    // 0: "stroke 1 has 2 x and 1 y" is about the second stroke.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"word\": \"Bear\", ", "not valid JSON"},
        {"[1, 2]", "top level is not an object"},
        {R"({"duration": 10, "strokes": [[[1], [1]]]})", "\"word\" is missing"},
        {R"({"word": "Dog", "duration": 10, "strokes": [[[1], [1]]]})", "expected \"Bear\""},
        {R"({"word": "Bear", "duration": 0, "strokes": [[[1], [1]]]})", "\"duration\""},
        {R"({"word": "Bear", "duration": "long", "strokes": [[[1], [1]]]})", "\"duration\""},
        {R"({"word": "Bear", "duration": 10})", "\"strokes\" is missing"},
        {R"({"word": "Bear", "duration": 10, "strokes": []})", "\"strokes\" is empty"},
        {R"({"word": "Bear", "duration": 10, "strokes": [[[1, 2]]]})", "stroke 0 is not a pair"},
        {R"({"word": "Bear", "duration": 10, "strokes": [[[1], [1]], [[1, 2], [3]]]})",
         "stroke 1 has 2 x and 1 y"},
        {R"({"word": "Bear", "duration": 10, "strokes": [[[1, 256], [1, 2]]]})",
         "stroke 0 x[1] = 256 is outside 0..255"},
        {R"({"word": "Bear", "duration": 10, "strokes": [[[1], ["a"]]]})", "stroke 0 y[0] is not a number"},
        {R"({"word": "Bear", "duration": 10, "strokes": [[[], []]]})", "stroke 0 x has no points"},
    };
    for (auto [text, problem] : cases) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_FALSE(DrawingAsset::Parse(text, "Drawings/Bear.json", "Bear", &error));
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // error begins with the file name given to Parse.
        EXPECT_EQ(error.rfind("Drawings/Bear.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(problem), std::string::npos) << error;
    }
    std::string error;
    // The lists are joined by index: x [0, 255] and y [10, 20] become the points (0, 10) and (255,
    // 20). 255 is the largest coordinate accepted, and the duration may be a fraction.
    auto ok = DrawingAsset::Parse(R"({"word": "Bear", "duration": 2.5, "strokes": [[[0, 255], [10, 20]]]})",
                                  "x", "Bear", &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->duration, 2.5f);
    EXPECT_EQ(ok->strokes[0][1], engine::Vec2(255, 20));
}

// A broken or missing file gives an empty card with the default clip length, logged once per kind.
TEST_F(DrawingContentTest, BrokenFilesGiveAnEmptyCard) {
    testutil::TempDir dir;
    std::filesystem::create_directories(dir.path / "Resources" / "Drawings");
    // Only Bear gets a file, cut off before its closing brace. Dog has none, so the loop below
    // meets both a broken and a missing file.
    std::ofstream(dir.path / "Resources" / "Drawings" / "Bear.json") << "{\"word\": \"Bear\"";
    const auto previousRoot = engine::Resources::Root();
    engine::Resources::SetRoot(dir.path);
    // SetUp has already registered the drawing content, so it is cleared and registered again for
    // the temporary folder.
    engine::Resources::ClearRegistrations();
    game::RegisterDrawingContent();

    for (game::DrawType type : {game::DrawType::BEAR, game::DrawType::DOG}) {
        // Two passes ask for the template and the controller of each kind twice. That makes eight
        // requests for two log lines in all, so a failure must be remembered per kind, and kinds
        // nobody asks for must not be logged.
        for (int i = 0; i < 2; ++i) {
            auto root = DrawTypeHelper::GetDrawPrefab(type)->build();
            EXPECT_TRUE(root->GetComponent<StrokeDrawing>()->Drawing()->strokes.empty());
            EXPECT_EQ(DrawTypeHelper::GetAnimatorOverrideController(type)->clips.at(0).length,
                      DrawingAsset::DEFAULT_DURATION);
        }
    }
    // The root is shared by the whole process. It is put back before the ASSERT below, which can
    // leave the test early.
    engine::Resources::SetRoot(previousRoot);
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("Bear.json"), std::string::npos);
    EXPECT_NE(logLines[0].find("not valid JSON"), std::string::npos);
    EXPECT_NE(logLines[1].find("Dog.json"), std::string::npos);
}

// Checks which polylines come out for a given progress of the animator. DrawAt hands the share
// over through the animator alone, so these tests also cover the way from the clip's progress to
// the ink.
class StrokeDrawingTest : public RoundFixture {
  protected:
    // Two strokes: 100 units along the top, then 200 units down and right; 300 in all.
    void SetUp() override {
        RoundFixture::SetUp();
        auto asset = std::make_shared<DrawingAsset>();
        // The lengths are 100, then 100 + 100, then 0 for the single point, which therefore has no
        // part in the 300 units that the shares are measured against.
        asset->strokes = {{{0, 0}, {100, 0}}, {{0, 100}, {0, 200}, {100, 200}}, {{50, 50}}};
        ink.SetDrawing(asset);
        element.AddComponent<engine::Animator>();
    }
    // Draws at share `share` of the ink into a 512 x 256 pixel rectangle (one pixel per grid unit).
    std::vector<std::vector<float>> DrawAt(float share) {
        auto* animator = element.GetComponent<engine::Animator>();
        auto controller = std::make_shared<engine::AnimatorController>();
        // The clip lasts one second, so an update by `share` seconds leaves it at exactly that
        // share.
        controller->clips.push_back({"Draw", 1.f, false, {}});
        controller->triggers["Draw"] = 0;
        // A new controller and a new trigger start the clip over on each call, so shares don't add
        // up: 0.25 followed by 0.5 draws half, not three quarters.
        animator->SetController(controller);
        // At share 0 the trigger stays unset, which tests the card before its drawing starts
        // rather than a clip at time zero.
        if (share > 0) {
            animator->SetTrigger("Draw");
            animator->Update(share);
        }
        painter.BeginFrame(512, 256, {});
        engine::DrawContext ctx{painter, 1.f, 256.f};
        ink.Draw(ctx, {0, 0, 512, 256});
        std::vector<std::vector<float>> lines;
        for (const auto& op : painter.Ops())
            if (op.kind == platform::OpKind::StrokePolyline) {
                // The points are a flat list of x and y in turn, so a line of two points has four
                // numbers.
                lines.push_back(op.points);
                EXPECT_EQ(op.color, StrokeDrawing::INK);
                EXPECT_EQ(op.num[0], 6.f);
            }
        return lines;
    }

    engine::Element element{"Drawing"};
    // `ink` refers to a component of `element`, and members are initialised in the order they are
    // declared, so `element` must stay above it.
    StrokeDrawing& ink = *element.AddComponent<StrokeDrawing>();
    platform::RecordingPainter painter;
};

TEST_F(StrokeDrawingTest, DrawsTheShareOfInkCutAtTheExactPoint) {
    using Lines = std::vector<std::vector<float>>;
    EXPECT_FLOAT_EQ(ink.TotalLength(), 300.f);
    // The grid is centred: x is shifted by (512 - 256) / 2.
    EXPECT_EQ(DrawAt(0.f), Lines{});
    // 0.25 of 300 is 75 units, which cuts the first stroke at x = 75, drawn at 75 + 128 = 203.
    EXPECT_EQ(DrawAt(0.25f), (Lines{{128, 0, 203, 0}}));
    // 150 units use up the first stroke and leave 50 for the second, which stops at y = 150.
    EXPECT_EQ(DrawAt(0.5f), (Lines{{128, 0, 228, 0}, {128, 100, 128, 150}}));
    // 270 units leave 170 for the second stroke: 100 down and 70 to the right, so it ends at x =
    // 128 + 70 = 198.
    EXPECT_EQ(DrawAt(0.9f), (Lines{{128, 0, 228, 0}, {128, 100, 128, 200, 198, 200}}));
    EXPECT_EQ(DrawAt(1.f), (Lines{{128, 0, 228, 0}, {128, 100, 128, 200, 228, 200}}));
    // The painter still holds the frame of the last call, the one at share 1. DrawAt returns
    // polylines only, so the dot is counted here.
    EXPECT_EQ(painter.Count(platform::OpKind::FillCircle), 1)
        << "the one-point stroke is a dot, drawn at the end";
}

}  // namespace

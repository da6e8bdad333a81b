// The asset check over a resource folder with broken files: every problem named by its path, file and
// reason, and the game itself still playing with an empty card and an icon left blank.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../game/flow/FlowFixture.h"
#include "../platform/TempDir.h"
#include "app/AssetCheckCommand.h"
#include "game/content/AssetCheck.h"
#include "game/content/StrokeDrawing.h"
#include "game/round/DrawingController.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped resources with one broken file of each kind, and the game registered on it.
class BrokenAssetsTest : public FlowFixture {
  protected:
    // After the fixture's own set-up, whose runtime reset would put the root and the sinks back.
    void SetUp() override {
        FlowFixture::SetUp();
        _previousRoot = engine::Resources::Root();
        fs::copy(_previousRoot / "Resources", dir.path / "Resources", fs::copy_options::recursive);
        Write("Drawings/Bear.json", R"({"word": "Bear", "duration": 10, "strokes": [[[1, 2], [1)");
        Write("Images/gear.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64"><path d="M0 0" fill=></svg>)");
        Write("Images/hand.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><circle r="4"/></svg>)");
        const std::string clip = testutil::ReadText(dir.path / "Resources" / "Sounds" / "pick-up.opus");
        Write("Sounds/pick-up.opus", clip.substr(0, clip.size() - 100));
        fs::remove(dir.path / "Resources" / "Sounds" / "door.opus");
        engine::Resources::SetRoot(dir.path);
        _logSink = platform::Log::AddSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        FlowFixture::TearDown();
        platform::Log::RemoveSink(_logSink);
        engine::Resources::SetRoot(_previousRoot);
    }
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir.path / "Resources" / relative, std::ios::binary) << text;
    }
    std::string File(const std::string& relative) const {
        return (dir.path / "Resources" / relative).string();
    }

    testutil::TempDir dir;
    std::vector<std::string> logLines;

  private:
    fs::path _previousRoot;
    int _logSink = 0;
};

TEST_F(BrokenAssetsTest, EachBrokenResourceIsReportedByPathFileAndReason) {
    const game::AssetReport report = game::CheckAssets(app::SvgRenderCheck(), app::ClipDecodeCheck());
    EXPECT_EQ(report.drawings, 25);
    EXPECT_EQ(report.sprites, 15);
    EXPECT_EQ(report.sounds, 7);
    EXPECT_EQ(report.controllers, 25);
    EXPECT_EQ(report.templates, 29);  // 25 drawings, 3 answer markers, the tutorial hand

    struct Expected {
        std::string path, file, reason;
    };
    const Expected expected[] = {
        {"Drawings/Bear", File("Drawings/Bear.json"), "not valid JSON"},
        {"Images/hand", File("Images/hand.svg"), "no usable viewBox or size"},
        {"Images/gear", File("Images/gear.svg"), "parse error"},
        {"Sounds/pick-up", File("Sounds/pick-up.opus"), "cut short"},
        {"Sounds/door", File("Sounds/door.opus"), "does not exist"},
    };
    ASSERT_EQ(report.problems.size(), std::size(expected));
    for (const auto& e : expected) {
        auto it = std::find_if(report.problems.begin(), report.problems.end(),
                               [&](const game::AssetProblem& p) { return p.path == e.path; });
        ASSERT_NE(it, report.problems.end()) << e.path << " is not reported";
        EXPECT_NE(it->reason.find(e.file), std::string::npos) << it->reason;
        EXPECT_NE(it->reason.find(e.reason), std::string::npos) << it->reason;
        EXPECT_EQ(it->reason.find('\n'), std::string::npos) << "one line: " << it->reason;
    }

    // The command prints one line per problem and a count, and fails.
    std::ostringstream out;
    EXPECT_EQ(app::RunAssetCheck(out), 1);
    EXPECT_NE(out.str().find("Drawings/Bear: " + File("Drawings/Bear.json")), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("5 problems in 101 resources"), std::string::npos) << out.str();
}

TEST_F(BrokenAssetsTest, TheGamePlaysOnWithAnEmptyCardAndABlankIcon) {
    Open();
    std::string error;
    ASSERT_TRUE(runner->Screenshot((dir.path / "menu.png").string(), &error)) << error;
    TapToStart();
    PickRight(1);
    auto question = runner->EventsNamed("question").back();
    ASSERT_EQ(question["draw"], "Bear") << "the first question shows the broken drawing";
    engine::Element* drawing = Manager().drawingController->CurrentDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_TRUE(drawing->GetComponent<game::StrokeDrawing>()->Drawing()->strokes.empty());
    ASSERT_TRUE(runner->Screenshot((dir.path / "question.png").string(), &error)) << error;

    // The round runs its whole course: the drawing time passes, the answer is revealed and scored.
    ASSERT_TRUE(WaitForTapPrompt());
    ASSERT_EQ(runner->EventsNamed("reveal").size(), 1u);
    EXPECT_EQ(runner->EventsNamed("reveal")[0]["scores"][0], 4);
    auto named = [&](const std::string& what) {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(named("Bear.json")) << "the broken drawing is logged with its file";
    EXPECT_TRUE(named("hand")) << "the broken sprite is logged";
}

}  // namespace

// Numbers that parse but are of no use: an infinite or undefined viewBox, a size out of range, a drawing
// that would play for longer than a float holds. Each is reported; none reaches the painter.
TEST_F(BrokenAssetsTest, NonFiniteAndOutOfRangeNumbersAreReported) {
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s"><circle r="4"/></svg>)";
    auto withViewBox = [&](const char* box) {
        char buf[256];
        std::snprintf(buf, sizeof buf, svg, box);
        return std::string(buf);
    };
    Write("Images/diamond.svg", withViewBox("0 0 inf inf"));
    Write("Images/Flags/france.svg", withViewBox("0 0 nan 10"));
    Write("Images/Flags/germany.svg", withViewBox("0 0 1e30 10"));
    Write("Drawings/Crown.json", R"({"word": "Crown", "duration": 1e300, "strokes": [[[1, 2], [1, 2]]]})");
    const game::AssetReport report = game::CheckAssets(app::SvgRenderCheck());
    for (const char* path :
         {"Images/diamond", "Images/Flags/france", "Images/Flags/germany", "Drawings/Crown"}) {
        EXPECT_TRUE(std::any_of(report.problems.begin(), report.problems.end(),
                                [&](const game::AssetProblem& p) { return p.path == path; }))
            << path << " is not reported";
    }
    // The game still draws its menu, where the diamond and the flags would show.
    Open();
    std::string error;
    EXPECT_TRUE(runner->Screenshot((dir.path / "menu.png").string(), &error)) << error;
}

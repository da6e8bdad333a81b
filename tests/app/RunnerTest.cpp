// The headless runner drives a scene by script: taps by element name, waits for traced events.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/Engine.h"
#include "engine/Ui.h"
#include "platform/Trace.h"

namespace {

// Drives the headless runner inside the test process and checks what it returns, prints and
// traces. A button click leaves two marks, a raised counter and a "clicked" trace event, so the
// first test can compare the direct effect with what the runner recorded. The second test needs no
// scene: it only constructs a runner on a damaged data directory and searches the lines handed to
// its trace callback.
int gClicks = 0;

void BuildScene(engine::Scene& s) {
    auto* canvas = s.CreateElement("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* b = canvas->CreateChild("btn");
    // Spans x 0.6 to 0.9 and y 0.6 to 0.7, so the script's plain tap at 0.1 0.1 misses the button
    // and only tap-element can click it.
    b->rect.Stretch({0.6f, 0.6f}, {0.9f, 0.7f});
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>()->onClick.AddListener([] {
        ++gClicks;
        platform::Trace::Emit("clicked");
    });
}

TEST(Runner, ScriptTapsElementsWaitsForEventsAndReportsTheFailingLine) {
    app::RunnerConfig cfg;
    cfg.startScene = "RunnerTest";
    app::HeadlessRunner runner(cfg);
    // The config holds just the scene's name, so the builder is registered under that name before
    // Start.
    engine::Engine::Get().RegisterScene("RunnerTest", BuildScene);
    runner.Start();
    gClicks = 0;
    std::string error;
    auto script =
        app::ParseScript("tap 0.1 0.1\ntap-element btn\nwait-for clicked 1\ntap-element nothere\n", error);
    ASSERT_TRUE(script) << error;
    std::ostringstream err;
    EXPECT_EQ(runner.RunScript(*script, err), 1);
    EXPECT_EQ(gClicks, 1);
    EXPECT_EQ(err.str(), "line 4: no active element named 'nothere'\n");
    ASSERT_EQ(runner.EventsNamed("clicked").size(), 1u);
    EXPECT_EQ(runner.EventsNamed("scene")[0]["name"], "RunnerTest");

    auto timeout = app::ParseScript("wait-for never 0.5\n", error);
    std::ostringstream err2;
    EXPECT_EQ(runner.RunScript(*timeout, err2), 1);
    // Searches for a part of the message, so text around it may change without breaking the test.
    EXPECT_NE(err2.str().find("line 1: no 'never' event within 0.5 s"), std::string::npos);
    EXPECT_FALSE(runner.DataDir().empty());
}

// What the stores report on opening (a damaged save) comes before any frame: the trace must already be
// listening.
TEST(Runner, ADamagedSaveIsReportedInTheTrace) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "dd-runner-damaged-save";
    // The path is fixed, so a run that was cut short may have left files here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // runner opens the directory.
    std::ofstream(dir / "prefs.json") << "not json";
    // Declared outside the block because the trace callback holds a reference to it for as long as
    // the runner lives.
    std::vector<std::string> lines;
    {
        app::RunnerConfig cfg;
        cfg.dataDir = dir;
        cfg.trace = [&](const std::string& line) { lines.push_back(line); };
        app::HeadlessRunner runner(cfg);
    }
    std::filesystem::remove_all(dir);
    bool reported = false;
    for (const auto& l : lines)
        reported = reported || (l.find(R"("ev":"log")") != std::string::npos &&
                                l.find("prefs.json") != std::string::npos);
    EXPECT_TRUE(reported);
}

}  // namespace

// The session through the smallest front end there is: fake devices, no window, a loop of a few frames.
// It is the template a new front end copies (see the README's layout section).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/Session.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "platform/Log.h"
#include "platform/Trace.h"
#include "platform/headless/FixedClock.h"
#include "platform/headless/MemoryAnalyticsKit.h"
#include "platform/headless/RecordingAudioDevice.h"
#include "platform/headless/RecordingJavaBridge.h"
#include "platform/store/MemoryNotificationCenter.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

bool gThrow = false;
int gTaps = 0;

// Throws from its tick while asked to, as a faulty behaviour of the game would.
class Faulty : public engine::Behaviour {
  public:
    void Tick() override {
        if (gThrow) throw std::runtime_error("faulty tick");
    }
};

// A null front end: its devices, the session, and the loop every front end has.
struct NullFrontEnd {
    platform::RecordingAudioDevice audio;
    platform::RecordingJavaBridge bridge;
    platform::MemoryPreferenceStore prefs;
    platform::MemoryNotificationCenter notifications;
    platform::MemoryAnalyticsKit analytics;
    platform::FixedClock clock{{2026, 12, 24, 12, 0, 0}};
    std::vector<std::string> lines;
    app::Session session;

    void Start(float fixedStep = 0) {
        session.Trace([this](const std::string& line) { lines.push_back(line); });
        app::SessionConfig cfg;
        cfg.services.audio = &audio;
        cfg.services.bridge = &bridge;
        cfg.services.prefs = &prefs;
        cfg.services.notifications = &notifications;
        cfg.services.analytics = &analytics;
        cfg.services.clock = &clock;
        cfg.registerContent = false;
        cfg.firstScene = "SessionTest";
        cfg.widthPx = 100;
        cfg.heightPx = 200;
        cfg.fixedStep = fixedStep;
        session.Start(std::move(cfg));
    }
    // One turn of the loop: device events in, the session's frame, nothing to present.
    platform::FrameOutput Frame(double dt, std::vector<platform::InputEvent> events = {}) {
        return session.Frame(events, dt, 100, 200, nullptr);
    }
    bool Traced(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Runtime::Get().Reset();
        gThrow = false;
        gTaps = 0;
        engine::Engine::Get().RegisterScene("SessionTest", [](engine::Scene& s) {
            auto* canvas = s.CreateElement("canvas");
            canvas->AddComponent<engine::Canvas>();
            canvas->AddComponent<Faulty>();
            auto* b = canvas->CreateChild("button");
            b->rect.Stretch({0, 0}, {1, 1});
            b->AddComponent<engine::Button>()->onClick.AddListener([] { ++gTaps; });
        });
    }
    void TearDown() override { engine::Runtime::Get().Reset(); }
};

TEST_F(SessionTest, StartFillsTheServicesAndTheTraceAndStopTakesThemDown) {
    NullFrontEnd fe;
    fe.Start();
    auto& services = platform::GetServices();
    EXPECT_EQ(services.audio, &fe.audio);
    EXPECT_EQ(services.clock, &fe.clock);
    EXPECT_EQ(engine::Engine::Get().ScreenHeight(), 200);
    ASSERT_NE(engine::Engine::Get().CurrentScene(), nullptr);
    fe.Frame(1.0 / 60.0);
    platform::Log::Write("a log line");
    EXPECT_TRUE(fe.Traced(R"("ev":"log")")) << "log lines reach the trace";
    EXPECT_TRUE(fe.Traced(R"("f":1)")) << "lines carry the engine's frame";

    fe.session.Stop();
    EXPECT_EQ(services.audio, nullptr);
    EXPECT_EQ(engine::Engine::Get().CurrentScene(), nullptr);
    const size_t before = fe.lines.size();
    platform::Log::Write("after the stop");
    platform::Trace::Emit("after");
    EXPECT_EQ(fe.lines.size(), before) << "the session's sinks went with it";
    fe.session.Stop();  // twice is harmless
}

// Every event of a frame reaches the game in order, and a stall advances the game by one clamped step.
TEST_F(SessionTest, TwoTapsInOneFrameAreTwoTapsAndAStallIsClamped) {
    NullFrontEnd fe;
    fe.Start();
    using Kind = platform::InputEvent::Kind;
    fe.Frame(1.0 / 60.0, {platform::InputEvent::Pointer(Kind::PointerDown, 50, 100),
                          platform::InputEvent::Pointer(Kind::PointerUp, 50, 100),
                          platform::InputEvent::Pointer(Kind::PointerDown, 50, 100),
                          platform::InputEvent::Pointer(Kind::PointerUp, 50, 100)});
    EXPECT_EQ(gTaps, 2);
    const double t0 = engine::Engine::Get().GameTime();
    fe.Frame(5.0);  // the machine slept
    EXPECT_NEAR(engine::Engine::Get().GameTime() - t0, app::Session::MAX_FRAME_SECONDS, 1e-6);
    fe.Frame(-1.0);  // a clock that went back
    EXPECT_NEAR(engine::Engine::Get().GameTime() - t0, app::Session::MAX_FRAME_SECONDS, 1e-6);
}

TEST_F(SessionTest, AFixedStepLongerThanTheClampIsTakenWhole) {
    NullFrontEnd fe;
    fe.Start(0.5f);
    fe.Frame(0.5);
    EXPECT_NEAR(engine::Engine::Get().GameTime(), 0.5, 1e-6);
}

// What the game throws stays in the session: the frame returns, the error is logged, the run goes on.
TEST_F(SessionTest, AFaultyFrameIsLoggedAndTheNextFramesRun) {
    NullFrontEnd fe;
    fe.Start();
    fe.Frame(0.05);
    gThrow = true;
    EXPECT_NO_THROW(fe.Frame(0.05));
    EXPECT_TRUE(fe.Traced("faulty tick"));
    gThrow = false;
    const long long frame = engine::Engine::Get().FrameCount();
    fe.Frame(0.05);
    EXPECT_EQ(engine::Engine::Get().FrameCount(), frame + 1);
}

// Unseen (any of the causes), the game stands still: no frame runs, nothing is drawn, the sound is held
// and input is dropped, but for a release, which ends a press without clicking. Only when the last cause
// ends does it go on, from where it stood.
TEST_F(SessionTest, APausedGameStandsStillUntilItsLastCauseEnds) {
    using Kind = platform::InputEvent::Kind;
    using app::PauseCause;
    NullFrontEnd fe;
    fe.Start();
    auto& eng = engine::Engine::Get();
    fe.Frame(1.0 / 60.0, {platform::InputEvent::Pointer(Kind::PointerDown, 50, 100)});
    const double t0 = eng.GameTime();
    const long long f0 = eng.FrameCount();

    for (PauseCause cause :
         {PauseCause::Unfocused, PauseCause::Minimised, PauseCause::Hidden, PauseCause::Sideways}) {
        SCOPED_TRACE(app::PauseCauseName(cause));
        const long long frames = eng.FrameCount();
        fe.session.SetPaused(cause, true);
        EXPECT_TRUE(fe.session.Paused());
        EXPECT_TRUE(fe.audio.paused);
        platform::FrameOutput out =
            fe.Frame(1.0 / 60.0, {platform::InputEvent::Pointer(Kind::PointerUp, 50, 100),
                                  platform::InputEvent::Pointer(Kind::PointerDown, 50, 100),
                                  platform::InputEvent::KeyDown(platform::Key::Space)});
        EXPECT_TRUE(out.damage && out.damage->empty());
        EXPECT_FALSE(out.busy);
        fe.Frame(30.0);
        EXPECT_EQ(eng.FrameCount(), frames);
        EXPECT_EQ(eng.GameTime(), t0);
        fe.session.SetPaused(cause, false);
        EXPECT_FALSE(fe.session.Paused());
        EXPECT_FALSE(fe.audio.paused);
        fe.Frame(12.0);  // the first frame after the pause takes no time
        EXPECT_EQ(eng.GameTime(), t0);
        EXPECT_EQ(gTaps, 0) << "the press cut short by the pause clicks nothing";
    }

    // Two causes at once: the game goes on only once both have ended; the trace says when it stops and goes.
    fe.session.SetPaused(PauseCause::Hidden, true);
    fe.session.SetPaused(PauseCause::Sideways, true);
    fe.session.SetPaused(PauseCause::Hidden, false);
    fe.Frame(0.05);
    EXPECT_EQ(eng.FrameCount(), f0 + 4);
    fe.session.SetPaused(PauseCause::Sideways, false);
    fe.Frame(0.05);
    fe.Frame(0.05);
    EXPECT_EQ(eng.FrameCount(), f0 + 6);
    EXPECT_NEAR(eng.GameTime() - t0, 0.05, 1e-6);
    EXPECT_TRUE(fe.Traced(R"("ev":"pause")"));
    EXPECT_TRUE(fe.Traced(R"("on":true)"));
    EXPECT_TRUE(fe.Traced(R"("why":"sideways")"));

    // A tap after the pause is an ordinary tap.
    fe.Frame(1.0 / 60.0, {platform::InputEvent::Pointer(Kind::PointerDown, 50, 100),
                          platform::InputEvent::Pointer(Kind::PointerUp, 50, 100)});
    EXPECT_EQ(gTaps, 1);
}

}  // namespace

// The save folder, the no-display path and the rumble bridge without a controller.
#ifdef DD_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DesktopLoop.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/SdlRumbleBridge.h"

namespace fs = std::filesystem;

namespace {

// Sets (or unsets, with nullopt) environment variables for one test and puts them back after.
class ScopedEnv {
  public:
    // Each call saves the value it replaces, even for a name saved before, so one test can set a
    // variable many times.
    void Set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before the change, because setenv and unsetenv may
        // invalidate the pointer getenv returned.
        _saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Newest first, so that the value from before the test is written last: a test that sets
        // XDG_DATA_HOME four times has four entries for it, and only the oldest is the original.
        for (auto it = _saved.rbegin(); it != _saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    // A nullopt value means the variable did not exist, which is kept apart from one set to an
    // empty string.
    std::vector<std::pair<std::string, std::optional<std::string>>> _saved;
};

class DesktopFilesTest : public ::testing::Test {
  protected:
    fs::path tmp;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders; remove_all then clears what an earlier process with the same id may have left.
        tmp = fs::temp_directory_path() / ("dd-desktop-" + std::to_string(::getpid()));
        fs::remove_all(tmp);
        fs::create_directories(tmp);
    }
    void TearDown() override { fs::remove_all(tmp); }
};

TEST_F(DesktopFilesTest, DataDirFollowsXdgElseHomeAndIsCreated) {
    ScopedEnv env;
    // Nothing creates this folder beforehand, so the fallback cases need the missing parents made
    // too.
    env.Set("HOME", (tmp / "home").string());
    struct Case {
        std::optional<std::string> xdg;
        fs::path expected;
    } cases[] = {
        {(tmp / "xdg").string(), tmp / "xdg" / "DoodleDerby"},
        {std::nullopt, tmp / "home" / ".local" / "share" / "DoodleDerby"},
        {"", tmp / "home" / ".local" / "share" / "DoodleDerby"},
        {"relative/dir", tmp / "home" / ".local" / "share" / "DoodleDerby"},  // not absolute: ignored
    };
    // The cases share one tmp: the last two find the folder the second one made, so an existing
    // folder must be accepted without an error.
    for (auto& c : cases) {
        env.Set("XDG_DATA_HOME", c.xdg);
        std::string error;
        fs::path dir = platform::DesktopDataDir(&error);
        EXPECT_EQ(dir, c.expected);
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
        EXPECT_EQ(error, "");
    }
}

TEST_F(DesktopFilesTest, DataDirThatCannotBeCreatedIsReported) {
    ScopedEnv env;
    // A regular file stands where the data home should be, so no folder can be made below it,
    // whatever rights the user running the test has.
    std::ofstream(tmp / "file") << "x";
    env.Set("XDG_DATA_HOME", (tmp / "file").string());
    std::string error;
    fs::path dir = platform::DesktopDataDir(&error);
    EXPECT_EQ(dir, tmp / "file" / "DoodleDerby");
    EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
}

TEST(DesktopDisplay, WithoutADisplayTheLoopSaysSoInOneLineAndFails) {
    ScopedEnv env;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.Set(v, std::nullopt);
    std::string why;
    EXPECT_FALSE(platform::DesktopDisplayAvailable(&why));
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << why;

    // Stays false only if the loop gives up before it runs the session's prepare hook.
    bool readyCalled = false;
    app::DesktopRun run;
    run.session.registerContent = false;
    run.session.firstScene.clear();
    run.session.prepare = [&] { readyCalled = true; };
    ::testing::internal::CaptureStderr();
    app::Session session;
    int rc = app::RunDesktopLoop(session, std::move(run));
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 2);
    EXPECT_FALSE(readyCalled);
    EXPECT_NE(err.find("doodle-derby --headless"), std::string::npos) << "the program's own options: " << err;
    EXPECT_EQ(err.find("./play"), std::string::npos) << err;
    // The first newline must also be the last character. Empty output would pass this too, since
    // npos equals size_t(0) - 1, but the search for the option text above rules that out.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

// A display that nobody serves is no display: SDL's drivers that draw into memory are not taken instead,
// unless SDL_VIDEODRIVER asks for one.
TEST(DesktopDisplay, ADisplayThatDoesNotAnswerIsRefusedNotReplacedByAnOffscreenDriver) {
    ScopedEnv env;
    // Steps past display numbers that have a socket file: with X91 present and X92 absent, the
    // test uses :92.
    int n = 91;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) ++n;
    const std::string display = ":" + std::to_string(n);
    env.Set("DISPLAY", display);
    for (const char* v : {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) env.Set(v, std::nullopt);
    std::string why;
    EXPECT_FALSE(platform::DesktopDisplayAvailable(&why));
    // A refused display must not leave SDL's video subsystem initialised.
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    EXPECT_NE(why.find("the display " + display), std::string::npos) << why;

    for (const char* invisible : {"dummy", "offscreen", "evdev", "Offscreen"})
        EXPECT_TRUE(platform::IsInvisibleVideoDriver(invisible)) << invisible;
    for (const char* shown : {"x11", "wayland", "KMSDRM"})
        EXPECT_FALSE(platform::IsInvisibleVideoDriver(shown)) << shown;
}

TEST(SdlRumbleBridge, HandsOutHandlesAndDoesNothingWithoutAController) {
    platform::SdlRumbleBridge bridge;
    platform::JavaHandle cls = bridge.FindClass("com.unity3d.player.UnityPlayer");
    platform::JavaHandle activity = bridge.GetStaticObjectField(cls, "currentActivity");
    platform::JavaHandle vibrator = bridge.CallObjectMethod(activity, "getSystemService", "vibrator");
    EXPECT_NE(cls, 0);
    EXPECT_NE(activity, 0);
    EXPECT_NE(vibrator, 0);
    bridge.CallVoidMethod(vibrator, "vibrate", int64_t(75));  // not opened yet: nothing
    bridge.Open();
    bridge.CallVoidMethod(vibrator, "vibrate", int64_t(75));
    // In Android's pattern form the times alternate pause and buzz in milliseconds: no wait, 40
    // on, 60 off, 40 on; -1 means no repeat.
    bridge.CallVoidMethod(vibrator, "vibrate", std::vector<int64_t>{0, 40, 60, 40}, -1);
    bridge.CallVoidMethod(vibrator, "cancel");
    // The machine running the test may have a controller attached, so the count is checked only
    // when none was opened.
    if (bridge.ControllerName().empty()) {
        EXPECT_EQ(bridge.RumbleCount(), 0);
    }
}

}  // namespace
#endif

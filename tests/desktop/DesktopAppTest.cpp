// The desktop loop on SDL's dummy video driver, driving the session: SDL events pushed between frames must
// reach the engine as the game expects (pointer mapping into the window's pixels, touch, keys, text
// focus), frames that change nothing present nothing, and quitting stops the session and its services.
#ifdef DD_HAVE_DESKTOP
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/DesktopLoop.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/Ui.h"
#include "platform/Services.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/SdlAudioDevice.h"
#include "platform/desktop/SdlClipboard.h"

using namespace engine;

namespace {

class DesktopAppTest : public ::testing::Test {
  protected:
    std::map<int, std::function<void()>> steps;  // run after the frame with that number
    std::map<std::string, int> clicks;
    std::vector<Key> keysSeen;
    Vec2 lastClick{-1, -1};
    InputField* field = nullptr;
    int frames = 0;
    std::vector<bool> damaged;  // per frame: something was repainted
    std::optional<std::string> savedDriver, savedAudio;

    void SetUp() override {
        auto save = [](const char* name) -> std::optional<std::string> {
            const char* v = std::getenv(name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        };
        savedDriver = save("SDL_VIDEODRIVER");
        savedAudio = save("SDL_AUDIODRIVER");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::Runtime::Get().Reset();
        Engine::Get().RegisterScene("Test", [this](Scene& s) {
            Element* canvas = s.CreateElement("canvas");
            canvas->AddComponent<Canvas>();
            for (auto [name, y0, y1] : {std::tuple{"top", 0.5f, 1.f}, std::tuple{"bottom", 0.f, 0.3f}}) {
                Element* e = canvas->CreateChild(name);
                e->rect.Stretch({0, y0}, {1, y1});
                std::string n = name;
                e->AddComponent<Button>()->onClick.AddListener([this, n] {
                    ++clicks[n];
                    lastClick = Engine::Get().Input().pointer;
                });
            }
            Element* f = canvas->CreateChild("field");
            f->rect.Stretch({0.1f, 0.35f}, {0.9f, 0.45f});
            field = f->AddComponent<InputField>();
        });
    }
    void TearDown() override {
        auto restore = [](const char* name, const std::optional<std::string>& v) {
            if (v)
                setenv(name, v->c_str(), 1);
            else
                unsetenv(name);
        };
        restore("SDL_VIDEODRIVER", savedDriver);
        restore("SDL_AUDIODRIVER", savedAudio);
        engine::Runtime::Get().Reset();
    }

    // Runs the window with the scripted steps; the last step should quit.
    int Run(int w, int h) {
        app::DesktopRun run;
        run.window.width = w;
        run.window.height = h;
        run.window.sizeAsked = true;
        run.session.registerContent = false;
        run.session.firstScene = "Test";
        run.session.services = platform::GetServices();
        run.afterFrame = [this](std::span<const platform::InputEvent> events,
                                const platform::FrameOutput& out) {
            for (auto& ev : events)
                if (ev.kind == platform::InputEvent::Kind::Key) keysSeen.push_back(ev.key);
            damaged.push_back(!out.damage->empty());
            ++frames;
            if (auto it = steps.find(frames); it != steps.end()) it->second();
            if (frames > 600) platform::RequestDesktopQuit();  // a script that forgot to quit
        };
        app::Session session;
        return app::RunDesktopLoop(session, std::move(run));
    }

    static void PushMouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.which = which;
        ev.button.button = button;
        ev.button.x = x;
        ev.button.y = y;
        SDL_PushEvent(&ev);
    }
    static void Click(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y, which, button);
        PushMouse(SDL_MOUSEBUTTONUP, x, y, which, button);
    }
    static void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.fingerId = id;
        ev.tfinger.x = x;
        ev.tfinger.y = y;
        SDL_PushEvent(&ev);
    }
    static void PushKey(SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        ev.key.keysym.mod = mod;
        ev.key.repeat = repeat;
        SDL_PushEvent(&ev);
    }
    static void PushWindowEvent(Uint8 event) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = event;
        SDL_PushEvent(&ev);
    }
    static void PushText(const char* text) {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        SDL_strlcpy(ev.text.text, text, sizeof(ev.text.text));
        SDL_PushEvent(&ev);
    }
};

TEST_F(DesktopAppTest, MouseMapsIntoTheWindowsPixelsAndOnlyTheLeftButtonTaps) {
    // The game's screen is the whole window, its y measured from the bottom.
    steps[2] = [] {
        EXPECT_EQ(Engine::Get().ScreenWidth(), 600);
        EXPECT_EQ(Engine::Get().ScreenHeight(), 960);
        Click(540, 100);  // upper part of the window
    };
    steps[4] = [] { Click(30, 900); };   // near the bottom-left corner
    steps[6] = [] { Click(300, 500); };  // between the buttons: nothing
    steps[8] = [] { Click(540, 100, 0, SDL_BUTTON_RIGHT); };
    steps[10] = [] { platform::RequestDesktopQuit(); };
    EXPECT_EQ(Run(600, 960), 0);
    EXPECT_EQ(clicks["top"], 1);
    EXPECT_EQ(clicks["bottom"], 1);
    EXPECT_FLOAT_EQ(lastClick.x, 30.f);
    EXPECT_FLOAT_EQ(lastClick.y, 60.f);
    // The first frame paints the scene; after it nothing on screen changes, so nothing is repainted.
    ASSERT_GE(damaged.size(), 10u);
    EXPECT_TRUE(damaged[0]);
    EXPECT_EQ(std::count(damaged.begin() + 1, damaged.end(), true), 0);
}

TEST_F(DesktopAppTest, FirstFingerIsThePointerAndTouchEchoMouseEventsAreIgnored) {
    steps[2] = [] {
        PushFinger(SDL_FINGERDOWN, 7, 0.5f, 0.9f);  // bottom button
        PushFinger(SDL_FINGERDOWN, 8, 0.5f, 0.1f);  // a second finger on the top button: ignored
    };
    steps[4] = [] {
        PushFinger(SDL_FINGERUP, 8, 0.5f, 0.1f);
        PushFinger(SDL_FINGERUP, 7, 0.5f, 0.9f);
    };
    steps[6] = [] { Click(270, 100, SDL_TOUCH_MOUSEID); };  // SDL's mouse echo of a touch: ignored
    steps[8] = [] { platform::RequestDesktopQuit(); };
    EXPECT_EQ(Run(540, 960), 0);
    EXPECT_EQ(clicks["bottom"], 1);
    EXPECT_EQ(clicks["top"], 0);
}

TEST_F(DesktopAppTest, KeysReachTheEngineAndTextOnlyWhileTheFieldHasFocus) {
    std::vector<bool> textActive;
    std::string typed;
    steps[2] = [&] {
        textActive.push_back(SDL_IsTextInputActive());
        PushKey(SDLK_1);
        PushKey(SDLK_1, 0, 1);        // auto-repeat: ignored
        PushKey(SDLK_f, KMOD_LCTRL);  // with Ctrl: not a game key
        PushKey(SDLK_KP_4);
        PushKey(SDLK_SPACE);
        PushKey(SDLK_RETURN);
        PushText("ignored");  // no field has focus
    };
    steps[4] = [] { Click(270, 960 - 384); };  // the field
    steps[6] = [&] {
        textActive.push_back(SDL_IsTextInputActive());
        PushText("Ada");
    };
    steps[7] = [] {
        PushKey(SDLK_BACKSPACE);
        PushKey(SDLK_BACKSPACE, 0, 1);  // held backspace repeats
    };
    steps[8] = [] { PushKey(SDLK_ESCAPE); };
    steps[10] = [&] {
        textActive.push_back(SDL_IsTextInputActive());
        typed = field->Text();  // read while the scene lives: stopping the session frees it
        platform::RequestDesktopQuit();
    };
    EXPECT_EQ(Run(540, 960), 0);
    EXPECT_EQ(typed, "A");
    EXPECT_EQ(textActive, (std::vector<bool>{false, true, false}));
    std::vector<Key> want{Key::Num1,      Key::Num4,      Key::Space, Key::Enter,
                          Key::Backspace, Key::Backspace, Key::Escape};
    EXPECT_EQ(keysSeen, want);
}

// Caret keys (repeating while held) and Ctrl+A, C, V, X reach the field; copy and paste go through SDL's
// clipboard.
TEST_F(DesktopAppTest, EditingKeysAndTheClipboardReachTheFocusedField) {
    platform::SdlClipboard clipboard;
    platform::GetServices().clipboard = &clipboard;
    steps[2] = [] { Click(270, 960 - 384); };
    steps[4] = [] { PushText("Ada"); };
    steps[5] = [] {
        PushKey(SDLK_LEFT);
        PushKey(SDLK_LEFT, 0, 1);  // held: repeats
        PushKey(SDLK_DELETE);      // the "d"
    };
    steps[6] = [] { PushKey(SDLK_HOME); };
    steps[7] = [] { PushText("L"); };
    steps[8] = [] {
        PushKey(SDLK_a, KMOD_LCTRL);
        PushKey(SDLK_c, KMOD_RCTRL);
        PushKey(SDLK_END);
        PushKey(SDLK_v, KMOD_LCTRL);
    };
    steps[9] = [&] {
        EXPECT_EQ(field->Text(), "LAaLAa");
        PushKey(SDLK_a, KMOD_LCTRL);
        PushKey(SDLK_x, KMOD_LCTRL);
        PushKey(SDLK_v, KMOD_LALT);  // Alt is no editing command
    };
    steps[10] = [&] {
        EXPECT_EQ(field->Text(), "");
        EXPECT_EQ(clipboard.GetText(), "LAaLAa");
        platform::RequestDesktopQuit();
    };
    EXPECT_EQ(Run(540, 960), 0);
    platform::GetServices().clipboard = nullptr;
}

// Minimised, or with the keyboard in another window, the game is paused: the loop runs no frame of the
// engine and draws nothing, sleeping until the next event; the game goes on when the window is seen again.
TEST_F(DesktopAppTest, AMinimisedOrUnfocusedWindowPausesTheGame) {
    struct Turn {
        long long engineFrame;
        bool drew;
    };
    std::vector<Turn> turns;  // after each turn of the loop
    for (int f = 1; f <= 16; ++f)
        steps[f] = [&] { turns.push_back({Engine::Get().FrameCount(), damaged.back()}); };
    // Each event is pushed after a turn and taken by the next turn's poll; a paused turn pushes the event
    // that wakes its wait.
    auto then = [&](int turn, std::function<void()> push) {
        auto record = steps[turn];
        steps[turn] = [record, push] {
            record();
            push();
        };
    };
    then(2, [] { PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED); });
    then(3, [] {
        PushKey(SDLK_1);  // a key while minimised acts on nothing
        PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    });
    then(6, [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); });
    then(7, [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
    steps[12] = [&] { platform::RequestDesktopQuit(); };
    EXPECT_EQ(Run(540, 960), 0);
    ASSERT_GE(turns.size(), 11u);
    // Turns 3 and 7 are the paused ones (the event pushed after turn 2 or 6 is taken by the next poll).
    for (size_t i : {2u, 6u}) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(turns[i].engineFrame, turns[i - 1].engineFrame) << "no frame ran";
        EXPECT_FALSE(turns[i].drew);
    }
    EXPECT_EQ(turns[3].engineFrame, turns[2].engineFrame + 1) << "restored, it runs again";
    EXPECT_TRUE(turns[3].drew) << "and shows its whole picture again";
    EXPECT_EQ(turns[7].engineFrame, turns[6].engineFrame + 1);
    EXPECT_EQ(turns[10].engineFrame, turns[0].engineFrame + 8);
    EXPECT_TRUE(keysSeen.empty() || keysSeen == std::vector<Key>{Key::Num1});
    EXPECT_EQ(clicks["top"] + clicks["bottom"], 0);
}

// A controller's D-pad and left stick move the focus, A taps, B goes back, Start starts; the stick moves
// once per push past halfway.
TEST_F(DesktopAppTest, ControllerButtonsAndTheStickBecomeKeys) {
    auto button = [](Uint8 b) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERBUTTONDOWN;
        ev.cbutton.button = b;
        SDL_PushEvent(&ev);
        ev.type = SDL_CONTROLLERBUTTONUP;
        SDL_PushEvent(&ev);
    };
    auto axis = [](Uint8 a, Sint16 v) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.axis = a;
        ev.caxis.value = v;
        SDL_PushEvent(&ev);
    };
    steps[2] = [&] {
        for (Uint8 b :
             {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
              SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
              SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_Y})
            button(b);
    };
    steps[4] = [&] {
        for (Sint16 v : {8000, 20000, 30000, 12000, 20000, 3000, -25000})  // right once, back, left
            axis(SDL_CONTROLLER_AXIS_LEFTX, v);
        axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);   // down: SDL's y grows downwards
        axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);  // the other stick moves nothing
    };
    steps[6] = [] { platform::RequestDesktopQuit(); };
    EXPECT_EQ(Run(540, 960), 0);
    const std::vector<Key> want{Key::FocusUp,   Key::FocusDown, Key::FocusLeft, Key::FocusRight,
                                Key::Activate,  Key::Escape,    Key::Space,     Key::FocusRight,
                                Key::FocusLeft, Key::FocusDown};
    EXPECT_EQ(keysSeen, want);
}

// Ctrl+Q quits, as closing the window does; Q alone is no key of the game.
TEST_F(DesktopAppTest, CtrlQQuits) {
    steps[2] = [] { PushKey(SDLK_q); };
    steps[4] = [] { PushKey(SDLK_q, KMOD_LCTRL); };
    EXPECT_EQ(Run(540, 960), 0);
    EXPECT_EQ(frames, 4) << "the poll after Ctrl+Q ends the loop";
}

// Closing the window ends the loop; the session put the SDL audio device and rumble in where none was
// given, and stopping takes the scene and every service down.
TEST_F(DesktopAppTest, ClosingTheWindowStopsTheSession) {
    platform::Services& services = platform::GetServices();
    bool sdlDevices = false;
    steps[1] = [&] {
        sdlDevices = dynamic_cast<platform::SdlAudioDevice*>(services.audio) != nullptr && services.bridge;
    };
    steps[3] = [] {
        SDL_Event ev{};
        ev.type = SDL_QUIT;  // what closing the window sends
        SDL_PushEvent(&ev);
    };
    EXPECT_EQ(Run(540, 960), 0);
    EXPECT_TRUE(sdlDevices);
    EXPECT_LT(frames, 10);
    EXPECT_EQ(services.audio, nullptr);
    EXPECT_EQ(services.bridge, nullptr);
    EXPECT_EQ(Engine::Get().CurrentScene(), nullptr);
}

}  // namespace
#endif

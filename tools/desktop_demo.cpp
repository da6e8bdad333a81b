// desktop_demo: a small engine-only scene in the desktop window, to try the SDL2 backend by hand or in a
// smoke test: coloured shapes, a title, a button that changes colour when clicked (also key 1), a name
// field, and with --animate a dot that keeps pulsing. Each click also recolours the dot a second later (a
// delayed action), and --clock shows the seconds since start, changed by a behaviour on its own: both must
// reach the screen while the window idles.
//
// Prints "click N" for each click, "delayed N" when its delayed action runs and "text VALUE" for each
// change of the field on standard output. DD_DESKTOP_VERBOSE=1 adds the backend's timings.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "app/DesktopLoop.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/Tween.h"
#include "engine/Ui.h"
#include "platform/desktop/DesktopApp.h"

// Fontconfig's cache and D-Bus's connection (which SDL opens) live until the process ends; sanitizer
// builds would report them as leaks at exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

namespace {

using engine::Color;
using engine::Element;
using engine::Vec2;

struct DemoOptions {
    int width = 540, height = 960;
    bool animate = false;
    bool clock = false;
    bool fullscreen = false;
    double quitAfter = 0;  // seconds of real time; 0 runs until the window closes
};

const char* USAGE =
    "usage: desktop_demo [--size WxH] [--animate] [--clock] [--fullscreen] [--quit-after SECONDS] "
    "[--report]\n";

bool ParseArgs(int argc, char** argv, DemoOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::cerr << "desktop_demo: " << name << " needs a value\n";
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--animate") {
            o.animate = true;
        } else if (a == "--clock") {
            o.clock = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--size") {
            const char* v = value("--size");
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
                std::cerr << "desktop_demo: --size wants WxH, e.g. 540x960\n";
                return false;
            }
        } else if (a == "--quit-after") {
            const char* v = value("--quit-after");
            char* end = nullptr;
            if (!v || (o.quitAfter = std::strtod(v, &end), end == v || *end || o.quitAfter < 0)) {
                std::cerr << "desktop_demo: --quit-after wants a number of seconds\n";
                return false;
            }
        } else if (a == "--help") {
            std::cout << USAGE;
            std::exit(0);
        } else {
            std::cerr << "desktop_demo: unknown option " << a << "\n" << USAGE;
            return false;
        }
    }
    return true;
}

Element* Box(Element* parent, const char* name, Vec2 min, Vec2 max, Color c, engine::ImageShape shape,
             float radius = 0, bool shadow = false) {
    Element* e = parent->CreateChild(name);
    e->rect.Stretch(min, max);
    auto* img = e->AddComponent<engine::Image>();
    img->color = c;
    img->shape = shape;
    img->cornerRadius = radius;
    img->shadow = shadow;
    return e;
}

engine::Label* Text(Element* parent, const char* name, Vec2 min, Vec2 max, const std::string& text,
                    float size, Color c) {
    Element* e = parent->CreateChild(name);
    e->rect.Stretch(min, max);
    auto* l = e->AddComponent<engine::Label>();
    l->text = text;
    l->fontSize = size;
    l->color = c;
    return l;
}

// Scales `e` up and back down, then again, for as long as it lives.
void Pulse(Element* e) {
    engine::Tweens::Scale(e, {1.35f, 1.35f, 1.f}, 0.45f).SetEase(engine::Ease::OutQuad).OnComplete([e] {
        engine::Tweens::Scale(e, {1.f, 1.f, 1.f}, 0.45f).SetEase(engine::Ease::OutQuad).OnComplete([e] {
            Pulse(e);
        });
    });
}

// Shows whole seconds of game time since the scene started.
class Clock final : public engine::Behaviour {
  public:
    engine::Label* label = nullptr;
    void Tick() override {
        int shown = int(engine::Time::Now() - _start);
        if (shown != _shown) {
            _shown = shown;
            label->text = std::to_string(shown) + " s";
        }
    }
    void Start() override { _start = engine::Time::Now(); }

  private:
    double _start = 0;
    int _shown = -1;
};

void BuildDemo(engine::Scene& scene, const DemoOptions& o) {
    const Color navy = Color::FromBytes(0x1E, 0x2A, 0x44);
    const Color buttonColors[] = {Color::FromBytes(0x3B, 0x82, 0xF6), Color::FromBytes(0x22, 0xA0, 0x6B),
                                  Color::FromBytes(0xF5, 0x9E, 0x0B), Color::FromBytes(0xE1, 0x4D, 0x8A)};

    Element* canvas = scene.CreateElement("Canvas");
    canvas->AddComponent<engine::Canvas>();

    Text(canvas, "title", {0.05f, 0.86f}, {0.95f, 0.94f}, "Desktop demo", 96, navy);
    Box(canvas, "card", {0.06f, 0.40f}, {0.94f, 0.80f}, Color{1, 1, 1, 1}, engine::ImageShape::RoundedRect,
        48, true);
    Box(canvas, "red", {0.12f, 0.62f}, {0.36f, 0.75f}, Color::FromBytes(0xEF, 0x44, 0x44),
        engine::ImageShape::Circle);
    Box(canvas, "yellow", {0.40f, 0.62f}, {0.62f, 0.75f}, Color::FromBytes(0xFA, 0xCC, 0x15),
        engine::ImageShape::RoundedRect, 24);
    Box(canvas, "teal", {0.66f, 0.62f}, {0.88f, 0.75f}, Color::FromBytes(0x14, 0xB8, 0xA6),
        engine::ImageShape::Ring);
    Element* dot = Box(canvas, "pulse", {0.44f, 0.44f}, {0.56f, 0.52f}, Color::FromBytes(0x8B, 0x5C, 0xF6),
                       engine::ImageShape::Circle);
    if (o.animate) Pulse(dot);
    if (o.clock) {
        engine::Label* label = Text(canvas, "clock", {0.70f, 0.95f}, {0.95f, 0.99f}, "", 40, navy);
        canvas->AddComponent<Clock>()->label = label;
    }

    // The name field, with its value echoed below it.
    Element* fieldElement = canvas->CreateChild("pseudoField");
    fieldElement->rect.Stretch({0.12f, 0.30f}, {0.88f, 0.36f});
    auto* field = fieldElement->AddComponent<engine::InputField>();
    field->color = Color{1, 1, 1, 1};
    field->textColor = navy;
    field->placeholder = "Your name";
    field->fontSize = 56;
    field->characterLimit = 16;
    engine::Label* echo = Text(canvas, "echo", {0.05f, 0.25f}, {0.95f, 0.29f}, "", 40, navy);
    field->onValueChanged.AddListener([echo](const std::string& v) {
        echo->text = v.empty() ? "" : "Hello, " + v;
        std::printf("text %s\n", v.c_str());
        std::fflush(stdout);
    });

    // The button: each click moves it to the next colour.
    Element* button = Box(canvas, "answer1", {0.15f, 0.08f}, {0.85f, 0.20f}, buttonColors[0],
                          engine::ImageShape::RoundedRect, -1, true);
    engine::Label* caption = Text(button, "caption", {0, 0}, {1, 1}, "Click me", 64, Color{1, 1, 1, 1});
    auto clicks = std::make_shared<int>(0);
    button->AddComponent<engine::Button>()->onClick.AddListener([=] {
        ++*clicks;
        button->GetComponent<engine::Image>()->color = buttonColors[*clicks % 4];
        caption->text = "Clicked " + std::to_string(*clicks);
        std::printf("click %d\n", *clicks);
        std::fflush(stdout);
        int n = *clicks;
        dot->GetScene()->Delay(nullptr, 1.f, [=] {
            dot->GetComponent<engine::Image>()->color = buttonColors[n % 4];
            std::printf("delayed %d\n", n);
            std::fflush(stdout);
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    DemoOptions o;
    if (!ParseArgs(argc, argv, o)) return 2;

    auto& eng = engine::Engine::Get();
    eng.RegisterScene("Demo", [&](engine::Scene& s) { BuildDemo(s, o); });

    app::DesktopRun run;
    run.window.width = o.width;
    run.window.height = o.height;
    run.window.fullscreen = o.fullscreen;
    run.window.title = "Doodle Derby - desktop demo";
    run.session.registerContent = false;
    run.session.firstScene = "Demo";
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    run.afterFrame = [&](std::span<const platform::InputEvent>, const platform::FrameOutput&) {
        if (o.quitAfter > 0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= o.quitAfter)
            platform::RequestDesktopQuit();
    };
    app::Session session;
    int rc = app::RunDesktopLoop(session, std::move(run));
    engine::Runtime::Get().Reset(engine::Runtime::Sinks::Keep);
    return rc;
}

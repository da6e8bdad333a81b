// The browser entry point: wires the web backend to the engine, registers the game's content and runs
// the shared frame step from the browser's animation frames.
//   index.html?trace=1   prints every trace line to the console (one JSON object per line) and offers
//                        Module.dd.elementCenter(name) to the browser test
//   index.html?demo=1    shows the painter check scene instead of the game
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/FrameStep.h"
#include "app/web/DemoScene.h"
#include "app/web/TestProbe.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "game/content/Content.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "platform/Trace.h"
#include "platform/web/WebAnalyticsKit.h"
#include "platform/web/WebAudioDevice.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebJavaBridge.h"
#include "platform/web/WebNotificationCenter.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPainter.h"
#include "platform/web/WebPreferenceStore.h"

namespace {

// A long pause (a hidden tab, a debugger) counts as this much game time, not more.
constexpr double MAX_FRAME_SECONDS = 0.25;

struct WebApp {
    platform::WebPainter painter;
    platform::WebAudioDevice audio;
    platform::WebPreferenceStore prefs;
    platform::WebNotificationCenter notifications;
    platform::WebJavaBridge bridge;
    platform::WebAnalyticsKit analytics;
    platform::SystemClock clock;
    app::FrameStep step;
    std::unique_ptr<platform::WebInput> input;
    double lastFrame = -1;
};

WebApp* webApp = nullptr;

// One animation frame: the input gathered since the last one goes through the shared frame step, which
// draws what changed (a frame where nothing changed leaves the canvas alone).
void Frame() {
    double now = emscripten_get_now() / 1000.0;
    double dt =
        webApp->lastFrame < 0 ? 1.0 / 60.0 : std::clamp(now - webApp->lastFrame, 0.0, MAX_FRAME_SECONDS);
    webApp->lastFrame = now;
    int w = 1, h = 1;
    platform::web::CanvasSize(w, h);
    if (webApp->painter.PixelsStale()) webApp->step.Invalidate();
    app::FrameStep::Result result = webApp->step.Run(webApp->input->Events(), float(dt), w, h, &webApp->painter);
    webApp->input->ClearEvents();
    webApp->input->SyncField(result.field);
}

// The text field under a point, asked by the page's input inside a gesture.
std::optional<platform::FocusedField> FieldAt(float x, float y) {
    try {
        return app::FrameStep::FieldAt(x, y);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

int main() {
    platform::web::InitPage();
    if (platform::web::QueryFlag("trace")) {
        platform::Trace::SetStampSource([] {
            auto& eng = engine::Engine::Get();
            return platform::Trace::Stamp{eng.GameTime(), eng.RealTime(), eng.FrameCount()};
        });
        platform::Trace::AddSink([](const std::string& line) { platform::web::ConsoleLine(line); });
        platform::Log::AddSink([](std::string_view line) {
            platform::Trace::Emit("log", {{"text", std::string(line)}});
        });
    }

    webApp = new WebApp();
    auto& services = platform::GetServices();
    services.audio = &webApp->audio;
    services.prefs = &webApp->prefs;
    services.notifications = &webApp->notifications;
    services.bridge = &webApp->bridge;
    services.analytics = &webApp->analytics;
    services.clock = &webApp->clock;

    engine::Resources::SetRoot("/assets");
    auto& eng = engine::Engine::Get();
    if (platform::web::QueryFlag("demo")) {
        app::web::RegisterDemoScene();
        eng.LoadScene("WebDemo");
    } else {
        game::RegisterContent();
        eng.LoadScene("Loading");
    }
    webApp->input = std::make_unique<platform::WebInput>(FieldAt);
    if (platform::web::QueryFlag("trace")) app::web::InstallTestProbe();
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}

// The browser entry point: hands the web backend's devices to the session and runs the session's frame
// from the browser's animation frames, resting while nothing changes, and paused (no frames at all) while
// the page is hidden or a phone is held sideways.
//   index.html?trace=1   prints every trace line to the console (one JSON object per line) and offers
//                        Module.dd.elementCenter(name) to the browser test
//   index.html?demo=1    shows the painter check scene instead of the game
//   index.html#race=CODE plays the race someone sent (a code that does not read is refused: the reason is
//                        logged and the menu says "Bad race link")
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Seed.h"
#include "app/Session.h"
#include "app/web/DemoScene.h"
#include "app/web/RaceLink.h"
#include "app/web/TestProbe.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "game/content/AssetCheck.h"
#include "game/draw/DoodleRace.h"
#include "game/race/RaceSession.h"
#include "platform/Clock.h"
#include "platform/web/WebAnalyticsKit.h"
#include "platform/web/WebAudioDevice.h"
#include "platform/web/WebInput.h"
#include "platform/web/WebJavaBridge.h"
#include "platform/web/WebNotificationCenter.h"
#include "platform/web/WebPage.h"
#include "platform/web/WebPainter.h"
#include "platform/web/WebPreferenceStore.h"

namespace {

// Frames in a row that drew nothing, with nothing moving and no input, before the page stops asking for
// animation frames (each one costs the browser a little even when it draws nothing). Resting, it runs a
// check frame this often (ms), to notice a change that nothing announced, and wakes at once on input.
constexpr int STILL_FRAMES_TO_REST = 2;
constexpr double REST_CHECK_MS = 250;

struct WebApp {
    platform::WebPainter painter;
    platform::WebAudioDevice audio;
    platform::WebPreferenceStore prefs;
    platform::WebNotificationCenter notifications;
    platform::WebJavaBridge bridge;
    platform::WebAnalyticsKit analytics;
    platform::SystemClock clock;
    app::web::WebSharer sharer;
    std::unique_ptr<platform::WebInput> input;
    double lastFrame = -1;
    int stillFrames = 0;
    long long framesRun = 0;
    bool resting = false;
    int restId = 0;  // tells a resting spell's check frames from an earlier one's
};

WebApp* webApp = nullptr;
app::Session* session = nullptr;

// One frame: the input gathered since the last one goes through the shared frame step, which draws what
// changed (a frame where nothing changed leaves the canvas alone). True when the frame was still.
bool Step() {
    double now = emscripten_get_now() / 1000.0;
    double dt = webApp->lastFrame < 0 ? 1.0 / 60.0 : now - webApp->lastFrame;
    webApp->lastFrame = now;
    int w = 1, h = 1;
    platform::web::CanvasSize(w, h);
    // The first frame is drawn whatever the page's state, so that the loading screen gives way to it.
    if (webApp->framesRun > 0) {
        const platform::web::Unseen unseen = platform::web::PageUnseen();
        session->SetPaused(app::PauseCause::Hidden, unseen.hidden);
        session->SetPaused(app::PauseCause::Sideways, unseen.sideways);
    }
    if (webApp->painter.PixelsStale()) session->Invalidate();
    const bool input = !webApp->input->Events().empty();
    platform::FrameOutput result = session->Frame(webApp->input->Events(), dt, w, h, &webApp->painter);
    webApp->input->ClearEvents();
    webApp->input->SyncField(result.field);
    ++webApp->framesRun;
    return !input && !result.busy && result.damage->empty();
}

void Wake() {
    if (!webApp->resting) return;
    webApp->resting = false;
    webApp->stillFrames = 0;
    emscripten_resume_main_loop();
}

void Check(void* id) {
    if (!webApp->resting || reinterpret_cast<intptr_t>(id) != webApp->restId) return;
    if (!Step())
        Wake();
    else if (!session->Paused())  // paused, the page sleeps until it is seen again (which wakes it)
        emscripten_set_timeout(Check, REST_CHECK_MS, id);
}

void Frame() {
    webApp->stillFrames = Step() ? webApp->stillFrames + 1 : 0;
    if (webApp->stillFrames < STILL_FRAMES_TO_REST && !session->Paused()) return;
    webApp->resting = true;
    emscripten_pause_main_loop();
    ++webApp->restId;
    if (!session->Paused())
        emscripten_set_timeout(Check, REST_CHECK_MS, reinterpret_cast<void*>(intptr_t(webApp->restId)));
}

}  // namespace

int main() {
    platform::web::InitPage();
    // Traced before the devices are made, so that what the stores say on opening (a damaged save) is in
    // the trace.
    session = new app::Session();
    if (platform::web::QueryFlag("trace"))
        session->Trace([](const std::string& line) { platform::web::ConsoleLine(line); });
    webApp = new WebApp();
    app::SessionConfig cfg;
    cfg.services.audio = &webApp->audio;
    cfg.services.prefs = &webApp->prefs;
    cfg.services.notifications = &webApp->notifications;
    cfg.services.bridge = &webApp->bridge;
    cfg.services.analytics = &webApp->analytics;
    cfg.services.clock = &webApp->clock;
    cfg.services.sharer = &webApp->sharer;

    const bool demo = platform::web::QueryFlag("demo");
    cfg.prepare = [demo] {
        engine::Resources::SetRoot("/assets");
        // The clips are asked for at once, so that they arrive before they are first played.
        for (const std::string& path : game::GameSoundPaths()) engine::Resources::LoadAudioClip(path);
        if (demo) app::web::RegisterDemoScene();
    };
    if (demo) {
        cfg.registerContent = false;
        cfg.firstScene = "WebDemo";
    } else {
        cfg.seedRandom = true;  // index.html?seed=N replays a run
        cfg.seed = app::PageSeed();
        cfg.replayOption = "?seed=";
        cfg.firstScene.clear();  // loaded below, once the race sent is planned
    }
    session->Start(std::move(cfg));
    if (!demo) {
        if (auto text = app::web::PageRaceLink()) {
            std::string error;
            if (text->rfind("daily=", 0) == 0) {
                if (auto date = game::RaceDate::FromText(std::string_view(*text).substr(6)))
                    game::RaceSession::PlanDaily(*date);
                else
                    game::RaceSession::Refuse("#daily: '" + text->substr(6, 16) + "' is not a date");
            } else if (!game::DoodleRace::PlanText(*text, error)) {
                game::RaceSession::Refuse("#race: " + error);
            }
        }
        engine::Engine::Get().LoadScene("Loading");
    }
    webApp->input = std::make_unique<platform::WebInput>(app::Session::FieldAt, Wake);
    if (platform::web::QueryFlag("trace")) app::web::InstallTestProbe(webApp->painter);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}

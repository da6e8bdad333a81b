// doodle-derby: the desktop game, or the headless runner with scripts and traces.
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/AssetCheckCommand.h"
#include "app/CairoScreenshotWriter.h"
#include "app/ClipboardSharer.h"
#include "app/DataDir.h"
#include "app/NotificationsCommand.h"
#include "app/Options.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "app/Version.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "game/content/Content.h"
#include "game/draw/DoodleRace.h"
#include "game/race/RaceSession.h"
#include "platform/Clock.h"
#include "platform/store/FileAnalyticsKit.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"
#ifdef DD_HAVE_DESKTOP
#include "app/DesktopLoop.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/DesktopFiles.h"
#include "platform/desktop/SdlClipboard.h"
#endif
#include "platform/Log.h"

namespace {

// Where --trace sends the traced lines (and every debug-log line as a `log` event): a file or standard
// output. The session adds and removes the sinks.
class TraceOutput {
  public:
    bool Open(const std::string& where) {
        if (where.empty()) return true;
        _where = where == "-" ? "(standard output)" : where;
        if (where == "-") {
            _out = &std::cout;
            platform::Log::SetQuietStderr(true);
        } else {
            _file.open(where);
            if (!_file) {
                std::cerr << "doodle-derby: cannot write trace file " << where << "\n";
                return false;
            }
            _out = &_file;
        }
        return true;
    }
    // The sink for the session (empty without --trace). A line that cannot be written marks the trace lost.
    std::function<void(const std::string&)> Sink() {
        if (!_out) return {};
        return [this](const std::string& line) {
            if (_failed || !_out) return;  // closed: a line from the runner's teardown goes nowhere
            *_out << line << '\n' << std::flush;
            _failed = !*_out;
        };
    }
    // Flushes and closes the trace; false (with one line on standard error) when any of it was lost.
    bool Close() {
        if (!_out) return true;
        _out->flush();
        if (_file.is_open()) _file.close();
        const bool lost = _failed || !*_out || (_out == &_file && _file.fail());
        _out = nullptr;
        if (lost)
            std::cerr << "doodle-derby: cannot write trace file " << _where << ": the trace is incomplete\n";
        return !lost;
    }
    ~TraceOutput() { Close(); }

  private:
    std::string _where;
    bool _failed = false;
    std::ofstream _file;
    std::ostream* _out = nullptr;
};

int RunHeadless(const app::Options& o) {
    std::optional<app::Script> script;
    if (!o.script.empty()) {
        std::string text, readError;
        if (!app::ReadScriptFile(o.script, text, readError)) {
            std::cerr << "doodle-derby: " << readError << "\n";
            return 2;
        }
        std::string error;
        script = app::ParseScript(text, error);
        if (!script) {
            std::cerr << "doodle-derby: " << o.script << ": " << error << "\n";
            return 2;
        }
    }
    TraceOutput trace;
    if (!trace.Open(o.trace)) return 2;
    app::RunnerConfig cfg;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.fps = o.fps;
    cfg.dataDir = o.dataDir;
    cfg.keepEvents = false;
    cfg.registerContent = true;
    cfg.trace = trace.Sink();
    cfg.screenshots = app::MakeCairoScreenshotWriter;
    // A script replays the same game unless it is given a seed; any other launch meets new opponents.
    cfg.logSeed = o.seed || o.script.empty();
    cfg.seed = o.seed;
    app::HeadlessRunner runner(cfg);
    runner.Start();
    int rc = script ? runner.RunScript(*script, std::cerr) : 0;
    if (!script) runner.RunSeconds(1.0);
    // A change that could not be saved is an error of the run, never a quiet exit 0.
    if (!runner.FinishSaves() && rc == 0) rc = 1;
    if (!trace.Close()) return 2;
    return rc;
}

#ifdef DD_HAVE_DESKTOP
int RunWindow(const app::Options& o) {
    std::string why;
    if (!platform::DesktopDisplayAvailable(&why)) {
        std::cerr << platform::DesktopNoDisplayMessage(why) << "\n";
        return 2;
    }
    std::string dirError;
    std::filesystem::path dir =
        o.dataDir.empty() ? platform::DesktopDataDir(&dirError) : std::filesystem::path(o.dataDir);
    if (!dirError.empty()) platform::Log::Write(dirError);
    TraceOutput trace;
    if (!trace.Open(o.trace)) return 2;
    // Traced from here, so that what the stores say on opening (a damaged save) is in the trace.
    app::Session session;
    session.Trace(trace.Sink());
    platform::FilePreferenceStore prefs(dir);
    platform::FileNotificationCenter notifications(dir);
    platform::FileAnalyticsKit analytics(dir);
    platform::SystemClock clock;
    platform::SdlClipboard clipboard;
    app::ClipboardSharer sharer(&clipboard, app::PlayPageUrl());
    app::DesktopRun run;
    run.session.seedRandom = true;
    run.session.seed = o.seed;
    run.window.width = o.width;
    run.window.height = o.height;
    run.window.sizeAsked = o.sizeAsked;
    run.window.placeFile = dir / "window.json";
    run.session.services.prefs = &prefs;
    run.session.services.notifications = &notifications;
    run.session.services.analytics = &analytics;
    run.session.services.clock = &clock;
    run.session.services.clipboard = &clipboard;
    run.session.services.sharer = &sharer;
    int rc = app::RunDesktopLoop(session, std::move(run));
    // What a busy lock kept back is saved now, however long the other copy takes; a change that could
    // not be saved is an error of the run. The game's statics go next, while the stores they may point
    // at exist; the trace's file stays until `trace` closes.
    if (!session.FinishSaves() && rc == 0) rc = 1;
    session.Stop();
    engine::Runtime::Get().Reset(engine::Runtime::Sinks::Keep);
    return rc;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto opts = app::ParseOptions(argc, argv, error);
    if (!opts) {
        std::cerr << "doodle-derby: " << error << "\n" << app::UsageText();
        return 2;
    }
    if (opts->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (opts->version) {
        std::cout << app::VersionText() << "\n";
        return 0;
    }
    if (opts->notifications) {
        auto dir = opts->dataDir.empty() ? app::DefaultDataDir() : std::filesystem::path(opts->dataDir);
        platform::SystemClock clock;
        return app::RunNotificationsCommand(dir, clock, std::cout);
    }
    if (opts->checkAssets) {
        // The report says everything; the loaders' own log lines would only repeat it.
        platform::Log::SetQuietStderr(true);
        game::RegisterContent();
        return app::RunAssetCheck(std::cout);
    }
    if (!opts->race.empty()) {
        // The first game scene plays the race sent; a code that does not read is refused here.
        if (!game::DoodleRace::PlanText(opts->race, error)) {
            std::cerr << "doodle-derby: --race: " << error << "\n";
            return 2;
        }
    }
    if (!opts->daily.empty()) {
        std::optional<game::RaceDate> date;
        if (opts->daily == "today") {
            platform::SystemClock clock;
            platform::LocalDateTime now = clock.UtcNow();
            date = game::RaceDate{now.year, now.month, now.day};
        } else {
            date = game::RaceDate::FromText(opts->daily);
        }
        if (!date) {
            std::cerr << "doodle-derby: --daily: '" << opts->daily
                      << "' is not a date (YYYY-MM-DD, or 'today')\n";
            return 2;
        }
        game::RaceSession::PlanDaily(*date);
    }
    if (opts->headless) return RunHeadless(*opts);
#ifdef DD_HAVE_DESKTOP
    return RunWindow(*opts);
#else
    std::cerr << "doodle-derby: this build has no desktop window; run with --headless\n";
    return 2;
#endif
}

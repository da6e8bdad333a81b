// doodle-derby: the desktop game, or the headless runner with scripts and traces.
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/DataDir.h"
#include "app/Options.h"
#include "app/Runner.h"
#include "app/Script.h"
#include "app/Version.h"
#include "game/content/Content.h"
#include "platform/FileNotificationCenter.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace {

int RunHeadless(const app::Options& o) {
    std::optional<app::Script> script;
    if (!o.script.empty()) {
        std::string text;
        if (o.script == "-") {
            std::ostringstream ss;
            ss << std::cin.rdbuf();
            text = ss.str();
        } else {
            std::ifstream in(o.script);
            if (!in) {
                std::cerr << "doodle-derby: cannot read script " << o.script << "\n";
                return 2;
            }
            std::ostringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
        std::string error;
        script = app::ParseScript(text, error);
        if (!script) {
            std::cerr << "doodle-derby: " << o.script << ": " << error << "\n";
            return 2;
        }
    }
    std::ofstream traceFile;
    std::ostream* trace = nullptr;
    if (o.trace == "-") {
        trace = &std::cout;
        platform::Log::SetQuietStderr(true);
    } else if (!o.trace.empty()) {
        traceFile.open(o.trace);
        if (!traceFile) {
            std::cerr << "doodle-derby: cannot write trace file " << o.trace << "\n";
            return 2;
        }
        trace = &traceFile;
    }
    app::RunnerConfig cfg;
    cfg.width = o.width;
    cfg.height = o.height;
    cfg.fps = o.fps;
    cfg.seed = o.seed;
    cfg.dataDir = o.dataDir;
    cfg.keepEvents = false;
    app::HeadlessRunner runner(cfg);
    int logSink = -1;
    if (trace) {
        runner.AddTraceSink([trace](const std::string& line) { *trace << line << '\n'; });
        logSink = platform::Log::AddSink([](std::string_view line) {
            platform::Trace::Emit("log", {{"text", std::string(line)}});
        });
    }
    game::RegisterContent();
    runner.Start();
    int rc = script ? runner.RunScript(*script, std::cerr) : 0;
    if (!script) runner.RunSeconds(1.0);
    if (logSink >= 0) platform::Log::RemoveSink(logSink);
    if (trace) trace->flush();
    return rc;
}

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
        platform::FileNotificationCenter center(dir);
        std::cout << platform::FileNotificationCenter::FormatPending(center.Pending());
        return 0;
    }
    if (opts->headless) return RunHeadless(*opts);
    std::cerr << "doodle-derby: the desktop window is not built yet; run with --headless\n";
    return 2;
}

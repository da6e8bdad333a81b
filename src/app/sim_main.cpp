// doodle-derby-sim: plays whole races of the real game headless and reports the balance per level.
#include <iostream>
#include <stdexcept>

#include "app/Simulator.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = app::ParseSimOptions(argc, argv, error);
    if (!options) {
        std::cerr << "doodle-derby-sim: " << error << "\n" << app::SimUsageText();
        return 2;
    }
    if (options->help) {
        std::cout << app::SimUsageText();
        return 0;
    }
    // The game's debug lines (bot names, reveals) would flood the terminal over thousands of races.
    platform::Log::SetQuietStderr(true);
    try {
        app::SimReport report = app::RunSimulation(*options);
        std::cout << (options->json ? app::ReportJson(report) : app::ReportText(report, *options));
    } catch (const std::exception& e) {
        std::cerr << "doodle-derby-sim: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

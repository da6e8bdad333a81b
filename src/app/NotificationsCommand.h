// doodle-derby --notifications: prints the reminders still to come in a data folder, in time order.
#pragma once

#include <filesystem>
#include <ostream>

#include "platform/Clock.h"

namespace app {

// Prints the reminders of `dataDir` that are not yet due by `clock`, or a line saying there are none;
// returns the exit code.
int RunNotificationsCommand(const std::filesystem::path& dataDir, platform::Clock& clock, std::ostream& out);

}  // namespace app

// The pending reminders of a data folder, for the command line.
#include "app/NotificationsCommand.h"

#include "platform/store/FileNotificationCenter.h"

namespace app {

int RunNotificationsCommand(const std::filesystem::path& dataDir, platform::Clock& clock, std::ostream& out) {
    platform::FileNotificationCenter center(dataDir, &clock);
    out << platform::FileNotificationCenter::FormatPending(center.Pending());
    return 0;
}

}  // namespace app

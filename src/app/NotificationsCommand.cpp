// The pending reminders of a data folder, for the command line.
#include "app/NotificationsCommand.h"

#include "platform/store/FileNotificationCenter.h"

namespace app {

int RunNotificationsCommand(const std::filesystem::path& dataDir, platform::Clock& clock, std::ostream& out) {
    // A listing changes nothing on disk: no folder, no lock file, a damaged file left where it is.
    platform::FileNotificationCenter center(dataDir, &clock, platform::FileSlot::Access::ReadOnly);
    out << platform::FileNotificationCenter::FormatPending(center.Pending());
    return 0;
}

}  // namespace app

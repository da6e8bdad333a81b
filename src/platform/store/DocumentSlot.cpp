// What every document slot shares: the time stamp of aside names.
#include "platform/store/DocumentSlot.h"

#include <ctime>

namespace platform {

std::string DocumentSlot::AsideStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

}  // namespace platform

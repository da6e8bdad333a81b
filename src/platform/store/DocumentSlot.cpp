// What every document slot shares: the time stamp of aside names and the size limits' reasons.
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

namespace {

std::string Mebibytes(std::uintmax_t bytes) {
    return std::to_string(bytes / (1024 * 1024)) + " MiB";
}

}  // namespace

std::string DocumentSlot::TooLargeToRead() {
    return "it is larger than " + Mebibytes(MAX_BYTES);
}

std::string DocumentSlot::TooLargeToWrite() {
    return " would be larger than " + Mebibytes(MAX_WRITE_BYTES) +
           ", so the saved document is kept as it was";
}

}  // namespace platform

// Sending a race to someone: the browser's share sheet or the clipboard, whatever the device offers.
#pragma once

#include <string>

namespace platform {

struct ShareItem {
    std::string code;  // a race code; the backend makes the link or the command that opens it
    std::string text;  // a line to send as it is instead (the daily race's result), when not empty
};

class Sharer {
  public:
    virtual ~Sharer() = default;
    // Sends `item` and returns what the share control says afterwards ("LINK COPIED", "SHARED").
    virtual std::string Share(const ShareItem& item) = 0;
};

}  // namespace platform

// Sending a race to someone: the browser's share sheet or the clipboard, whatever the device offers.
#pragma once

#include <string>

namespace platform {

struct ShareItem {
    std::string code;   // a race code; the backend makes the link or the command that opens it
    std::string text;   // a line to send as it is instead (the daily race's result), when not empty
    std::string daily;  // with `text`: the daily race's date ("YYYY-MM-DD"), sent as a link to that race
};

class Sharer {
  public:
    virtual ~Sharer() = default;
    // Sends `item` and returns what the share control says afterwards ("LINK COPIED"), or nothing when
    // the device's own share sheet speaks for itself.
    virtual std::string Share(const ShareItem& item) = 0;
};

}  // namespace platform

// Sharing a race on the desktop (and headless): the clipboard gets the command that races it and the
// link that opens it in the browser, or the daily race's line with the command and the link of that day's
// race.
#pragma once

#include <string>

#include "platform/Sharer.h"

namespace platform {
class Clipboard;
}

namespace app {

// Where the browser game is published; a race's link is this address with "#race=CODE".
std::string PlayPageUrl();

class ClipboardSharer final : public platform::Sharer {
  public:
    ClipboardSharer(platform::Clipboard* clipboard, std::string pageUrl)
        : _clipboard(clipboard), _pageUrl(std::move(pageUrl)) {}
    // "doodle-derby --race CODE" and the link on two lines; returns "LINK COPIED" (or "COPIED" for a line).
    std::string Share(const platform::ShareItem& item) override;

  private:
    platform::Clipboard* _clipboard;
    std::string _pageUrl;
};

}  // namespace app

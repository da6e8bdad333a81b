// Races sent as links in the browser: the address's #race=CODE and the page's share control.
#pragma once

#include <optional>
#include <string>

#include "platform/Sharer.h"

namespace app::web {

// What the page address asks for (cleared from the address once read): "race=CODE" from #race=CODE,
// "daily=YYYY-MM-DD" from #daily=YYYY-MM-DD, or nothing.
std::optional<std::string> PageRaceLink();

// Phones: the share sheet with the race's link (it speaks for itself); elsewhere the clipboard, with
// "LINK COPIED".
class WebSharer final : public platform::Sharer {
  public:
    std::string Share(const platform::ShareItem& item) override;
};

}  // namespace app::web

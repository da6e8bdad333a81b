// Races sent as links in the browser: the address's #race=CODE and the page's share control.
#pragma once

#include <optional>
#include <string>

#include "platform/Sharer.h"

namespace app::web {

// The code of the page address's #race=CODE (cleared from the address once read), if any.
std::optional<std::string> PageRaceCode();

// Phones: the share sheet with the race's link; elsewhere the clipboard, with "LINK COPIED".
class WebSharer final : public platform::Sharer {
  public:
    std::string Share(const platform::ShareItem& item) override;
};

}  // namespace app::web

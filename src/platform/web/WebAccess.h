// The page's accessible layer beside the canvas: the game's controls as real buttons and switches, the
// name field's text box with its label, the texts on screen, and a polite live region for what happens.
// It is touched only when the game's view of it changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Accessibility.h"

namespace platform {

class WebAccess {
  public:
    // Makes the layer and the live region (the page and the input must be set up first), and follows the
    // system's reduced-motion setting into the services.
    WebAccess();

    // After a frame: updates the layer when the view's nodes changed and says a new announcement.
    void Sync(const AccessView* view);

  private:
    uint64_t _version = 0, _announcement = 0;
    std::string _json;
};

}  // namespace platform

// The desktop's clipboard through SDL (the window's video subsystem must be up while it is used).
#pragma once

#include "platform/Clipboard.h"

namespace platform {

class SdlClipboard final : public Clipboard {
  public:
    std::string GetText() override;
    void SetText(const std::string& utf8) override;
};

}  // namespace platform

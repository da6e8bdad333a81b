// A clipboard kept in memory (headless runs and tests).
#pragma once

#include <string>

#include "platform/Clipboard.h"

namespace platform {

class MemoryClipboard final : public Clipboard {
  public:
    std::string text;
    std::string GetText() override { return text; }
    void SetText(const std::string& utf8) override { text = utf8; }
};

}  // namespace platform

// The system clipboard's text, for copy, cut and paste in input fields.
#pragma once

#include <string>

namespace platform {

class Clipboard {
  public:
    virtual ~Clipboard() = default;
    // The clipboard's text as UTF-8 (empty when it holds none).
    virtual std::string GetText() = 0;
    virtual void SetText(const std::string& utf8) = 0;
};

// A clipboard kept in memory (headless runs and tests).
class MemoryClipboard final : public Clipboard {
  public:
    std::string text;
    std::string GetText() override { return text; }
    void SetText(const std::string& utf8) override { text = utf8; }
};

}  // namespace platform

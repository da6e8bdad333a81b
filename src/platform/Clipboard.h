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

}  // namespace platform

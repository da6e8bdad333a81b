// What the headless runner draws its screenshots with: a painter that can write its last frame as a PNG
// file. The runner draws nothing of its own; the program that wants pictures supplies one (cairo on the
// desktop build), so that a runner without pictures, as the simulator's, links no drawing library.
#pragma once

#include <string>

namespace platform {
class Painter;
}

namespace app {

class ScreenshotWriter {
  public:
    virtual ~ScreenshotWriter() = default;
    // The painter a screenshot's frame is drawn into.
    virtual platform::Painter& Painter() = 0;
    // Writes the frame last drawn into Painter() to `path`; false with the reason in `error`.
    virtual bool WritePng(const std::string& path, std::string* error) = 0;
};

}  // namespace app

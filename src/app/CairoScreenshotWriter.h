// Screenshots drawn with the cairo painter, as the window draws its frames.
#pragma once

#include <memory>

#include "app/ScreenshotWriter.h"

namespace app {

// A screenshot writer drawing with cairo, pango and librsvg; fits RunnerConfig::screenshots.
std::unique_ptr<ScreenshotWriter> MakeCairoScreenshotWriter();

}  // namespace app

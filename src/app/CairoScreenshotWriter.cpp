// The cairo screenshot writer.
#include "app/CairoScreenshotWriter.h"

#include "platform/cairo/CairoPainter.h"

namespace app {
namespace {

// Joins drawing and saving through one cairo painter, so the PNG holds what was drawn through the
// reference handed out.
class CairoScreenshotWriter final : public ScreenshotWriter {
  public:
    platform::Painter& Painter() override { return _painter; }
    bool WritePng(const std::string& path, std::string* error) override {
        return _painter.WritePng(path, error);
    }

  private:
    platform::CairoPainter _painter;
};

}  // namespace

// That painter belongs to the writer, so its reference must not outlive it.
std::unique_ptr<ScreenshotWriter> MakeCairoScreenshotWriter() {
    return std::make_unique<CairoScreenshotWriter>();
}

}  // namespace app

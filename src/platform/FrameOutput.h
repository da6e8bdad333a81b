// What one frame of the game hands back to the backend that ran it.
#pragma once

#include <vector>

#include "platform/Accessibility.h"
#include "platform/Color.h"
#include "platform/InputEvent.h"

namespace platform {

struct FrameOutput {
    // Device rectangles repainted into the backend's painter (none: nothing changed, present nothing).
    const std::vector<RectF>* damage = nullptr;
    // Something moves on its own (tweens, animators, particles) or a delayed action is pending; told
    // only for frames drawn into a painter.
    bool busy = false;
    // The text field that has the keyboard (inactive when none).
    const FocusedField* field = nullptr;
    // The accessible layer's view, when the frame step keeps one (FrameStep::KeepAccessible).
    const AccessView* access = nullptr;
};

}  // namespace platform

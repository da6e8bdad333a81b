// doodle-derby --check-assets: validates every resource the game can ask for, sprites rendered with the
// desktop's SVG renderer, clips decoded as the desktop decodes them, and prints one line per problem.
#pragma once

#include <ostream>

#include "game/content/AssetCheck.h"

namespace app {

// The sprite check of the desktop renderer: the document must parse and draw.
game::SpriteRenderCheck SvgRenderCheck();
// The sound check of the devices that decode their clips: the file must decode to samples.
game::SoundDecodeCheck ClipDecodeCheck();

// Runs the check (the content must be registered) and prints the problems, or a one-line summary when
// there are none; returns the exit code, 0 only when every resource is fine.
int RunAssetCheck(std::ostream& out);

}  // namespace app

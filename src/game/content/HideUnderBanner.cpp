// Pieces of the game view hidden under the enlarged round banner.
#include "game/content/HideUnderBanner.h"

namespace game {

void HideUnderBanner::Tick() {
    if (!banner) return;
    const bool hide = banner->color.a > restAlpha + 0.005f;
    if (hide == _hidden) return;
    _hidden = hide;
    for (engine::Element* piece : pieces)
        if (piece) piece->SetActive(!hide);
}

}  // namespace game

// Outcome colours of the end label.
#include "game/content/OutcomeStyle.h"

#include "game/content/Theme.h"

namespace game {

// The match is case-sensitive; a null label, an empty text or one without "LOSE" counts as a win.
bool OutcomeStyle::ShowsLoss() const {
    return text && text->text.find("LOSE") != std::string::npos;
}

void OutcomeStyle::Tick() {
    // Restyles only when the text changes; `_applied` forces the first pass, since an empty label
    // already equals the empty `_styled`.
    if (!text || (_applied && text->text == _styled)) return;
    Apply();
}

void OutcomeStyle::Apply() {
    if (!text) return;
    _styled = text->text;
    _applied = true;
    const bool loss = ShowsLoss();
    if (ribbon) ribbon->color = loss ? LOSS_RIBBON : WIN_RIBBON;
    text->color = loss ? LOSS_TEXT : WIN_TEXT;
    if (rays) {
        rays->color = (loss ? Theme::SKY : Theme::GOLD).WithAlpha(0.5f);
        rays->glow = (loss ? Theme::SKY : Theme::GOLD).WithAlpha(0.5f);
    }
}

}  // namespace game

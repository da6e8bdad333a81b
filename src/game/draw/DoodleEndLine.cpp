// The doodle race's end line.
#include "game/draw/DoodleEndLine.h"

#include "game/content/SceneBuilder.h"
#include "game/draw/DoodleRace.h"
#include "game/race/RaceSession.h"

namespace game {

void DoodleEndLine::Start() {
    if (line) line->GetElement()->SetActive(false);
}

void DoodleEndLine::Tick() {
    if (_shown || !line || !DoodleRace::Active() || !RaceSession::Finished()) return;
    _shown = true;
    line->text = DoodleRace::EndLine();
    line->GetElement()->SetActive(true);
}

DoodleEndLine* DoodleEndLine::Build(engine::Element* endLabel) {
    // White on a dark plate that hugs it, as the friend's race's line.
    engine::Element* e = content::Panel(endLabel, "DoodleLine", {0.1f, 0.14f}, {0.9f, 0.3f});
    content::AddBackdrop(e, Theme::NAVY.WithAlpha(0.9f))->hugText = true;
    auto* behaviour = endLabel->AddComponent<DoodleEndLine>();
    behaviour->line = content::AddLabel(e, "", Theme::HEADING_SIZE * 0.6f, Theme::WHITE);
    return behaviour;
}

}  // namespace game

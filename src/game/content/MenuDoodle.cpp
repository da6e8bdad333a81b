// Menu showcase: the ink share follows the clock; at the end of a hold the next drawing starts.
#include "game/content/MenuDoodle.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/content/DrawingContent.h"

namespace game {

void MenuDoodle::Start() {
    for (const engine::Element* e = GetElement(); e && !_canvas; e = e->Parent())
        _canvas = e->GetComponent<engine::Canvas>();
    Show(0);
}

void MenuDoodle::Show(size_t index) {
    _index = drawings.empty() ? 0 : index % drawings.size();
    _time = 0.f;
    if (!ink) return;
    ink->SetDrawing(drawings.empty() ? nullptr : SharedDrawing(drawings[_index]));
    ink->shareOverride = 0.f;
}

void MenuDoodle::Tick() {
    // Nobody sees the card while its layer is hidden (the whole race): it waits instead of drawing on.
    if (!ink || (_canvas && !_canvas->enabled)) return;
    _time += engine::Time::DeltaTime();
    ink->shareOverride = drawSeconds > 0.f ? std::min(_time / drawSeconds, 1.f) : 1.f;
    if (_time >= drawSeconds + holdSeconds) Show(_index + 1);
}

}  // namespace game

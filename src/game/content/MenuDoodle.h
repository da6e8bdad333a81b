// The menu's showcase card: a doodle draws itself, stays a moment, and the next one follows, round and
// round a short list of drawings.
#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/content/StrokeDrawing.h"
#include "game/core/DrawType.h"

namespace game {

class MenuDoodle : public engine::Behaviour {
  public:
    StrokeDrawing* ink = nullptr;
    std::vector<DrawType> drawings;
    float drawSeconds = 3.2f;  // to draw one doodle
    float holdSeconds = 1.4f;  // finished doodle on show

    void Start() override;
    void Tick() override;
    size_t Index() const { return _index; }

  private:
    void Show(size_t index);
    size_t _index = 0;
    float _time = 0.f;
    const engine::Canvas* _canvas = nullptr;  // the layer the card is on
};

}  // namespace game

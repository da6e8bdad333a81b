// Marks an item of the settings menu and keeps its own image and element; nothing reads them yet.
#pragma once

#include "engine/Behaviour.h"
#include "engine/Ui.h"

namespace game {

class SettingsMenuItem : public engine::Behaviour {
  public:
    engine::Image* ImageItem = nullptr;
    engine::Element* TransformItem = nullptr;

    void Setup() override {
        ImageItem = GetElement()->GetComponent<engine::Image>();
        TransformItem = GetElement();
    }
};

}  // namespace game

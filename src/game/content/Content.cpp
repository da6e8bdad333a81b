// Registers the game's scenes and templates.
#include "game/content/Content.h"

#include "engine/Engine.h"
#include "engine/Ui.h"

namespace game {

void RegisterContent() {
    engine::Engine::Get().RegisterScene("Loading", [](engine::Scene& s) {
        auto* canvas = s.CreateElement("Canvas");
        canvas->AddComponent<engine::Canvas>();
        auto* title = canvas->CreateChild("Title");
        title->rect.Stretch({0.1f, 0.45f}, {0.9f, 0.55f});
        auto* label = title->AddComponent<engine::Label>();
        label->text = "Doodle Derby";
        label->fontSize = 120;
        label->color = platform::Color::FromBytes(0x1E, 0x2A, 0x44);
    });
}

}  // namespace game

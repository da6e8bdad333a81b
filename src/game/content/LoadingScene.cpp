// The loading scene "Loading": the game's title on paper and the loading manager.
#include "engine/Scene.h"
#include "game/content/GameScene.h"
#include "game/content/SceneBuilder.h"
#include "game/menus/LoadingManager.h"

namespace game::content {

void BuildLoadingScene(engine::Scene& s) {
    engine::Element* layer = s.CreateElement("LoadingCanvas");
    AddCanvas(layer, 0, true);
    LabelPanel(layer, "Title", "Doodle Derby", Theme::TITLE_SIZE, {0.1f, 0.45f}, {0.9f, 0.55f});
    s.CreateElement("LoadingManager")->AddComponent<LoadingManager>();
}

}  // namespace game::content

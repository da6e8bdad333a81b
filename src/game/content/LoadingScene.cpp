// The loading scene "Loading": the game's title on the doodled paper, and the loading manager.
#include "engine/Scene.h"
#include "game/content/GameScene.h"
#include "game/content/SceneBuilder.h"
#include "game/menus/LoadingManager.h"

namespace game::content {

void BuildLoadingScene(engine::Scene& s) {
    engine::Element* layer = s.CreateElement("LoadingCanvas");
    AddCanvas(layer, 0, true);
    AddPaper(layer, false);
    LabelPanel(layer, "Title", "Doodle", Theme::LOGO_SIZE, {0.06f, 0.5f}, {0.94f, 0.59f});
    LabelPanel(layer, "TitleDerby", "Derby", Theme::LOGO_SIZE, {0.06f, 0.41f}, {0.94f, 0.5f},
               Theme::CORAL_DEEP);
    s.CreateElement("LoadingManager")->AddComponent<LoadingManager>();
}

}  // namespace game::content

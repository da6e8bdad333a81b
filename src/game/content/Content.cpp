// Registers the game's scenes and templates.
#include "game/content/Content.h"

#include "engine/Engine.h"
#include "game/content/DrawingContent.h"
#include "game/content/GameScene.h"
#include "game/content/RoundTemplates.h"
#include "game/draw/DrawScreen.h"
#include "game/menus/LoadingManager.h"

namespace game {

void RegisterContent() {
    // Until this has run, SharedDrawing returns null; the drawing files themselves are read later,
    // on first use.
    RegisterDrawingContent();
    RegisterMarkerTemplates();
    RegisterTutorialHand();
    auto& eng = engine::Engine::Get();
    // The builder is handed over as a function, not called here; its key is LoadingManager's own
    // constant, so the names cannot drift apart.
    eng.RegisterScene(LoadingManager::LOADING_SCENE, content::BuildLoadingScene);
    eng.RegisterScene(LoadingManager::GAME_SCENE, content::BuildGameScene);
    RegisterDrawScene();
}

}  // namespace game

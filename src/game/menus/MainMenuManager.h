// The main menu of the game scene: level number, editable pseudonym, settings button and the
// tap-to-start band. Its panels slide in once per scene load and slide out once when the game starts.
#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Ui.h"
#include "game/core/SingleInstance.h"

namespace game {

class MainMenuManager : public engine::Behaviour, public SingleInstance<MainMenuManager> {
  public:
    engine::Element* levelContainer = nullptr;
    engine::Element* tapToStartContainer = nullptr;
    engine::Element* playerContainer = nullptr;
    engine::Element* settingsContainer = nullptr;
    engine::Element* SettingsButton = nullptr;
    engine::Label* LevelText = nullptr;
    engine::InputField* pseudoField = nullptr;

    void Setup() override;
    void Start() override;
    // Now and then, while the name field is not being edited, shows the name as stored (another copy of
    // the game may have changed it).
    void Tick() override;

    // Slides the panels in; only the first call does anything.
    void Show();
    // Slides the panels out once and then calls `onEndAnimation`; later calls do nothing.
    void Hide(std::function<void()> onEndAnimation);
    // True once the show animation has finished.
    bool IsTotallyShow() const { return _isTotallyShow; }
    // Shows or hides the settings menu's controls.
    void SettingsClicked();
    // Back to the main menu by reloading the current scene.
    void GoToMainMenu();

  private:
    bool _isShow = false;
    bool _isTotallyShow = false;
    bool _isHide = false;
    bool _showingStoredName = false;  // the field takes the stored name: nothing to write back
    int _ticksToNameCheck = 0;
};

}  // namespace game

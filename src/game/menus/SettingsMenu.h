// The settings controls of the main menu: the vibration button (icon follows the stored switch) and a
// sound toggle for a control of the scene.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Element.h"

namespace game {

class SettingsMenu : public engine::Behaviour {
  public:
    static inline const std::string VIBRATE_ON_ICON = "Images/icon-vibrate-on";
    static inline const std::string VIBRATE_OFF_ICON = "Images/icon-vibrate-off";

    // Carries a button and the image that shows the switch.
    engine::Element* VibrateButton = nullptr;

    ~SettingsMenu() override;
    static SettingsMenu* Instance();

    void Setup() override;
    void Start() override;

    // Shows the vibration button if it is hidden, hides it if it is shown (its own active flag).
    void ToggleMenu();
    // Puts the icon of the stored vibration switch on the button.
    void RefreshVibrate();
    // Flips the vibration switch and refreshes the icon (what the button's tap does).
    void VibrateClicked();
    // Flips the sound switch; nothing on screen shows it.
    void SoundClicked();
    void RefreshSound() {}
};

}  // namespace game

// The settings controls of the main menu: the vibration button and the sound button beside it, each with
// an icon that follows its stored switch, shown and hidden together by the settings button.
#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/Element.h"
#include "game/core/SingleInstance.h"

namespace game {

class SettingsMenu : public engine::Behaviour, public SingleInstance<SettingsMenu> {
  public:
    static inline const std::string VIBRATE_ON_ICON = "Images/icon-vibrate-on";
    static inline const std::string VIBRATE_OFF_ICON = "Images/icon-vibrate-off";
    static inline const std::string SOUND_ON_ICON = "Images/icon-sound-on";
    static inline const std::string SOUND_OFF_ICON = "Images/icon-sound-off";
    static inline const std::string MOTION_ON_ICON = "Images/icon-motion-on";
    static inline const std::string MOTION_OFF_ICON = "Images/icon-motion-off";

    // Carries a button and the image that shows the switch.
    engine::Element* VibrateButton = nullptr;
    // Carries a button whose tap calls SoundClicked, and the image that shows the sound switch.
    engine::Element* SoundButton = nullptr;
    // Carries a button that flips the reduced-motion switch, and the image that shows it (optional).
    engine::Element* MotionButton = nullptr;

    void Setup() override;
    void Start() override;

    // Shows the vibration button if it is hidden, hides it if it is shown (its own active flag); the
    // sound and motion buttons follow it.
    void ToggleMenu();
    // Puts the icon of the stored vibration switch on the button.
    void RefreshVibrate();
    // Flips the vibration switch and refreshes the icon (what the button's tap does).
    void VibrateClicked();
    // Flips the sound switch; the sound button's tap refreshes its icon after it.
    void SoundClicked();
    // Puts the icon of the stored sound switch on the sound button.
    void RefreshSound();
    // Flips the reduced-motion switch and shows it.
    void MotionClicked();
    void RefreshMotion();
};

}  // namespace game

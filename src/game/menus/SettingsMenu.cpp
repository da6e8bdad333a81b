// Settings menu: the vibration and sound switches and their icons.
#include "game/menus/SettingsMenu.h"

#include "engine/Resources.h"
#include "engine/Ui.h"
#include "game/services/MotionService.h"
#include "game/services/SoundService.h"

namespace game {

using Kestrune::Sound::SoundService;

void SettingsMenu::Setup() {
    RegisterInstance();
}

// Each button is optional, and one without a Button component gets no listener. The listeners
// capture this menu, so it must still exist whenever a button is clicked. The refreshes at the end
// make the icons match the current settings before any click.
void SettingsMenu::Start() {
    if (VibrateButton)
        if (auto* button = VibrateButton->GetComponent<engine::Button>())
            button->onClick.AddListener([this] {
                SoundService::EnableOrDisableVibrate();
                RefreshVibrate();
            });
    if (SoundButton)
        if (auto* button = SoundButton->GetComponent<engine::Button>())
            button->onClick.AddListener([this] {
                // SoundClicked() leaves the icon alone, so the refresh has to follow it here.
                SoundClicked();
                RefreshSound();
            });
    if (MotionButton)
        if (auto* button = MotionButton->GetComponent<engine::Button>())
            button->onClick.AddListener([this] { MotionClicked(); });
    RefreshVibrate();
    RefreshSound();
    RefreshMotion();
}

void SettingsMenu::ToggleMenu() {
    if (VibrateButton) VibrateButton->SetActive(!VibrateButton->ActiveSelf());
    // The vibration button was flipped just above and now leads: the others copy its new state
    // instead of flipping their own. If it was hidden while sound was showing, both end up shown.
    // Without it, each button flips by itself.
    if (SoundButton)
        SoundButton->SetActive(VibrateButton ? VibrateButton->ActiveSelf() : !SoundButton->ActiveSelf());
    if (MotionButton)
        MotionButton->SetActive(VibrateButton ? VibrateButton->ActiveSelf() : !MotionButton->ActiveSelf());
    // The system's setting may have changed since the icon was put on.
    RefreshMotion();
}

void SettingsMenu::RefreshVibrate() {
    if (!VibrateButton) return;
    auto* image = VibrateButton->GetComponent<engine::Image>();
    if (!image) return;
    image->sprite =
        engine::Resources::LoadSprite(SoundService::GetStateVibrate() ? VIBRATE_ON_ICON : VIBRATE_OFF_ICON);
}

void SettingsMenu::VibrateClicked() {
    SoundService::EnableOrDisableVibrate();
    RefreshVibrate();
}

// Changes the setting only; a caller other than the button's listener must call RefreshSound()
// itself.
void SettingsMenu::SoundClicked() {
    SoundService::EnableOrDisableSound(nullptr);
}

void SettingsMenu::RefreshSound() {
    if (!SoundButton) return;
    auto* image = SoundButton->GetComponent<engine::Image>();
    if (!image) return;
    image->sprite =
        engine::Resources::LoadSprite(SoundService::GetStateSound() ? SOUND_ON_ICON : SOUND_OFF_ICON);
}

void SettingsMenu::MotionClicked() {
    // Toggle before the refresh, which picks the icon from the new state.
    MotionService::Toggle();
    RefreshMotion();
}

void SettingsMenu::RefreshMotion() {
    if (!MotionButton) {
        // With no button there is no icon to choose, but the motion setting is still applied.
        MotionService::Apply();
        return;
    }
    auto* image = MotionButton->GetComponent<engine::Image>();
    if (!image) return;
    image->sprite =
        engine::Resources::LoadSprite(MotionService::Reduced() ? MOTION_OFF_ICON : MOTION_ON_ICON);
}

}  // namespace game

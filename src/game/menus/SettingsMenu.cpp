// Settings menu: vibration switch and icon, sound switch.
#include "game/menus/SettingsMenu.h"

#include "engine/Resources.h"
#include "engine/Ui.h"
#include "game/core/GameStatics.h"
#include "game/services/SoundService.h"

namespace game {

using Kestrune::Sound::SoundService;

SettingsMenu::~SettingsMenu() {
    if (GameStatics::Instance<SettingsMenu>() == this) GameStatics::SetInstance<SettingsMenu>(nullptr);
}

SettingsMenu* SettingsMenu::Instance() {
    return GameStatics::Instance<SettingsMenu>();
}

void SettingsMenu::Setup() {
    GameStatics::SetInstance(this);
}

void SettingsMenu::Start() {
    if (VibrateButton)
        if (auto* button = VibrateButton->GetComponent<engine::Button>())
            button->onClick.AddListener([this] {
                SoundService::EnableOrDisableVibrate();
                RefreshVibrate();
            });
    RefreshVibrate();
}

void SettingsMenu::ToggleMenu() {
    if (VibrateButton) VibrateButton->SetActive(!VibrateButton->ActiveSelf());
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

void SettingsMenu::SoundClicked() {
    SoundService::EnableOrDisableSound(nullptr);
}

}  // namespace game

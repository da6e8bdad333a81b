// Main menu: stored level and pseudonym, and the panels' slide in and out.
#include "game/menus/MainMenuManager.h"

#include <string>

#include "engine/Engine.h"
#include "engine/Tween.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/GameStateChange.h"
#include "game/menus/SettingsMenu.h"
#include "game/race/RaceSession.h"
#include "game/services/PreferenceService.h"

namespace game {

using engine::Tweens::AnchoredPositionY;
using engine::Tweens::AnchorMax;
using engine::Tweens::AnchorMin;
using Kestrune::Storage::PreferenceService;

namespace {
constexpr float SLIDE_SECONDS = 0.5f;
// Equal to SLIDE_SECONDS, so the delayed tweens begin just as the undelayed ones end, and a whole
// slide takes 0.5 + 0.5 = 1 s.
constexpr float SECOND_HALF_DELAY = 0.5f;
constexpr float SETTINGS_OFFSET_Y = -95.f;
// Frames between two looks at the stored name (a quarter of a second at 60 frames a second).
constexpr int NAME_CHECK_TICKS = 15;
}  // namespace

void MainMenuManager::Setup() {
    RegisterInstance();
}

void MainMenuManager::Start() {
    // The label is written from the stored level before a special race replaces CurrentLevel, so
    // "Level N" shows the player's own progress unless a race title takes its place.
    DataState::CurrentLevel = PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1);
    if (LevelText) LevelText->text = "Level " + std::to_string(DataState::CurrentLevel);
    // A code or daily race plays at its own level, under its own title.
    if (RaceSession::IsSpecial()) DataState::CurrentLevel = RaceSession::Level();
    // An empty title leaves the "Level N" text written above.
    if (std::string title = RaceSession::MenuTitle(); LevelText && !title.empty()) LevelText->text = title;
    if (SettingsButton)
        if (auto* button = SettingsButton->GetComponent<engine::Button>())
            button->onClick.AddListener([this] { SettingsClicked(); });
    if (pseudoField) {
        pseudoField->SetText(PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player"));
        // Added after the stored name is in the field, so putting it there does not write it back.
        pseudoField->onValueChanged.AddListener([this](const std::string& text) {
            if (!_showingStoredName) PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, text);
        });
    }
}

void MainMenuManager::Tick() {
    // The countdown comes last in the condition, so it stands still while the field is focused or
    // the game is outside the main menu. It starts at 0, so the first eligible frame checks at
    // once. After a reset to 15, fourteen eligible frames return here and the fifteenth checks.
    if (!pseudoField || !DataState::IsMainMenu() || pseudoField->IsFocused() || --_ticksToNameCheck > 0)
        return;
    _ticksToNameCheck = NAME_CHECK_TICKS;
    std::string stored = PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player");
    if (stored == pseudoField->Text()) return;
    // Raised only around SetText, so that the listener added in Start does not store again the
    // name that was just read from the store. It must drop straight afterwards, or the player's
    // own edits would no longer be saved.
    _showingStoredName = true;
    pseudoField->SetText(stored);
    _showingStoredName = false;
}

// The flag is not cleared again, so another slide in needs a new instance, which a scene reload
// brings.
void MainMenuManager::Show() {
    if (_isShow) return;
    _isShow = true;
    AnchorMin(levelContainer, {0.2f, 0.85f}, SLIDE_SECONDS);
    AnchorMax(levelContainer, {0.8f, 0.925f}, SLIDE_SECONDS);
    AnchorMin(playerContainer, {0.f, 0.f}, SLIDE_SECONDS);
    AnchorMax(playerContainer, {1.f, 1.f}, SLIDE_SECONDS);
    AnchorMin(settingsContainer, {0.f, 1.f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY);
    AnchorMax(settingsContainer, {0.f, 1.f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY);
    // This offset moves at once, while the anchors of the same panel wait for the second half.
    AnchoredPositionY(settingsContainer, SETTINGS_OFFSET_Y, SLIDE_SECONDS);
    AnchorMin(tapToStartContainer, {0.f, 0.1f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY);
    // This tween is among the last to end, at 1 s, so its completion stands for the whole
    // animation.
    AnchorMax(tapToStartContainer, {1.f, 0.2f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY).OnComplete([this] {
        _isTotallyShow = true;
    });
}

// Each panel moves one full parent width or height from its place in Show and keeps its size. The
// level panel goes from 0.2..0.8 to -0.8..-0.2 across, a width of 0.6 both times, and the
// tap-to-start band drops from 0.1..0.2 to -0.9..-0.8.
void MainMenuManager::Hide(std::function<void()> onEndAnimation) {
    if (_isHide) return;
    _isHide = true;
    AnchorMin(levelContainer, {-0.8f, 0.85f}, SLIDE_SECONDS);
    AnchorMax(levelContainer, {-0.2f, 0.925f}, SLIDE_SECONDS);
    AnchorMin(playerContainer, {-1.f, 0.f}, SLIDE_SECONDS);
    AnchorMax(playerContainer, {0.f, 1.f}, SLIDE_SECONDS);
    AnchorMin(settingsContainer, {0.f, 2.f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY);
    AnchorMax(settingsContainer, {0.f, 2.f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY);
    AnchoredPositionY(settingsContainer, SETTINGS_OFFSET_Y, SLIDE_SECONDS);
    AnchorMin(tapToStartContainer, {0.f, -0.9f}, SLIDE_SECONDS).SetDelay(SECOND_HALF_DELAY);
    AnchorMax(tapToStartContainer, {1.f, -0.8f}, SLIDE_SECONDS)
        .SetDelay(SECOND_HALF_DELAY)
        .OnComplete([onEnd = std::move(onEndAnimation)] {
            // An empty callback is allowed, and calling an empty std::function would throw.
            if (onEnd) onEnd();
        });
}

void MainMenuManager::SettingsClicked() {
    if (auto* settings = SettingsMenu::Instance()) settings->ToggleMenu();
}

void MainMenuManager::GoToMainMenu() {
    // The state changes before the reload, so the new scene's behaviours start in MAIN_MENU. With
    // no current scene, only the state changes.
    ChangeGameState(GameState::MAIN_MENU);
    auto& eng = engine::Engine::Get();
    if (auto* scene = eng.CurrentScene()) eng.LoadScene(scene->Name());
}

}  // namespace game

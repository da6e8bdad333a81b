// The screens around a race in the real game scene: starting taps, the pseudonym, the vibration and
// sound switches, and the win and lose menus reached through the game manager's entry points.
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "engine/Components.h"
#include "game/core/Constants.h"
#include "game/core/Player.h"
#include "game/menus/DiamondsReward.h"
#include "game/menus/LoseMenuManager.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/WinMenuManager.h"
#include "game/results/PlayerContainer.h"
#include "game/services/SoundService.h"
#include "game/services/SoundsHelper.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;

class MenusTest : public FlowFixture {
  protected:
    size_t ScenesLoaded() { return runner->EventsNamed("scene").size(); }
    std::string PlayerCardName() { return Manager().raceBoardController->playerContainer1->pseudo->text; }
};

TEST_F(MenusTest, OnlyTapsInTheLowerThirdOfAFullyShownMenuStartTheGame) {
    runner->Start();
    runner->RunSeconds(0.3);
    TapToStart();  // before the handler is in place
    runner->RunSeconds(0.3);
    ASSERT_FALSE(game::MainMenuManager::Instance()->IsTotallyShow());
    TapToStart();  // handler in place, menu still sliding in
    ASSERT_TRUE(runner->RunUntil([] { return game::MainMenuManager::Instance()->IsTotallyShow(); }, 1.0));
    runner->Tap({0.5f, 0.5f});
    // One pixel above a third of the height (1920 / 3 = 640 pixels) is too high; 640 starts.
    TapPixels({540.f, 641.f});
    runner->RunSeconds(1.5);
    EXPECT_EQ(game::DataState::GameState, game::GameState::MAIN_MENU);
    EXPECT_TRUE(Analytics().events.empty());
    EXPECT_TRUE(Manager().MainMenu->enabled);
    EXPECT_FALSE(Manager().InGameMenu->enabled);

    TapPixels({540.f, 640.f});
    // The start is reported when the menu has slid out, 1 s later.
    runner->RunSeconds(0.9);
    EXPECT_TRUE(Analytics().events.empty());
    runner->RunSeconds(0.2);
    ASSERT_EQ(Analytics().events.size(), 1u);
    EXPECT_EQ(Analytics().events[0].op, "start");
    EXPECT_EQ(Analytics().events[0].level, "1");
    EXPECT_EQ(game::DataState::GameState, game::GameState::IN_GAME);
    runner->Step();
    EXPECT_FALSE(Manager().MainMenu->enabled);
    EXPECT_TRUE(Manager().InGameMenu->enabled);
    // The menu hides once: a further tap starts nothing more.
    TapToStart();
    runner->RunSeconds(1.2);
    EXPECT_EQ(Analytics().events.size(), 1u);
    auto states = runner->EventsNamed("state");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0]["value"], "IN_GAME");
}

TEST_F(MenusTest, PseudonymIsStoredOnEveryChangeAndShownCutFromTheNextRound) {
    Open();
    EXPECT_EQ(game::MainMenuManager::Instance()->pseudoField->Text(), "Player");
    EXPECT_FALSE(runner->Prefs().HasKey(Constants::PLAYER_PSEUDO_KEY));
    ASSERT_TRUE(runner->TapElement("pseudoField"));
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(runner->Key("Backspace"));
    for (char c : std::string("Alexandra")) runner->Type(std::string(1, c));
    std::vector<std::string> written;
    for (const auto& pref : runner->EventsNamed("pref"))
        if (pref["key"] == Constants::PLAYER_PSEUDO_KEY) written.push_back(pref["value"]);
    ASSERT_EQ(written.size(), 15u);
    EXPECT_EQ(written[5], "");
    EXPECT_EQ(written[6], "A");
    EXPECT_EQ(written.back(), "Alexandra");
    EXPECT_EQ(PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player"), "Alexandra");

    TapToStart();
    ASSERT_TRUE(runner->WaitForEvent("question", 3.0));
    EXPECT_EQ(PlayerCardName(), "Alex...");
    EXPECT_EQ(Level().players[0]->pseudo, "Alex...");

    // A name of 8 characters saved during the round shows whole from the next round.
    PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, "Benjamin");
    EXPECT_EQ(PlayerCardName(), "Alex...");
    ASSERT_TRUE(WaitForTapPrompt());
    runner->Tap({0.5f, 0.6f});
    ASSERT_TRUE(runner->WaitForEvent("question", 3.0));
    EXPECT_EQ(PlayerCardName(), "Benjamin");
}

TEST_F(MenusTest, VibrationButtonStoresTheSwitchAndSwapsItsIcon) {
    Open();
    auto* settings = game::SettingsMenu::Instance();
    auto icon = [&] { return settings->VibrateButton->GetComponent<engine::Image>()->sprite; };
    ASSERT_NE(icon(), nullptr);
    EXPECT_EQ(icon()->path, "Images/icon-vibrate-on");
    EXPECT_FALSE(runner->TapElement("VibrateButton"));  // hidden until the settings button shows it

    ASSERT_TRUE(runner->TapElement("SettingsButton"));
    ASSERT_TRUE(runner->TapElement("VibrateButton"));
    EXPECT_FALSE(Kestrune::Sound::SoundService::GetStateVibrate());
    EXPECT_EQ(runner->Prefs().GetInt(Kestrune::Sound::SoundService::VIBRATE_KEY, -1), 0);
    EXPECT_EQ(icon()->path, "Images/icon-vibrate-off");
    ASSERT_TRUE(runner->TapElement("VibrateButton"));
    EXPECT_TRUE(Kestrune::Sound::SoundService::GetStateVibrate());
    EXPECT_EQ(icon()->path, "Images/icon-vibrate-on");

    // The settings button hides it again; none of these taps started the game.
    ASSERT_TRUE(runner->TapElement("SettingsButton"));
    EXPECT_FALSE(settings->VibrateButton->ActiveSelf());
    runner->RunSeconds(1.2);
    EXPECT_EQ(game::DataState::GameState, game::GameState::MAIN_MENU);
}

// The sound button sits next to the vibration button (under it, in the settings column), comes and goes
// with it, and its icon follows the
// stored sound switch: from the start (a switch stored off) and after each tap.
TEST_F(MenusTest, SoundButtonFlipsTheStoredSwitchAndItsIconShowsIt) {
    using Kestrune::Sound::SoundService;
    PreferenceService::Set<bool>(SoundService::SOUND_KEY, false);
    Open();
    auto* settings = game::SettingsMenu::Instance();
    ASSERT_NE(settings->SoundButton, nullptr);
    auto icon = [&] { return settings->SoundButton->GetComponent<engine::Image>()->sprite; };
    ASSERT_NE(icon(), nullptr);
    EXPECT_EQ(icon()->path, "Images/icon-sound-off");
    EXPECT_FALSE(runner->TapElement("SoundButton"));

    ASSERT_TRUE(runner->TapElement("SettingsButton"));
    EXPECT_TRUE(settings->VibrateButton->ActiveSelf());
    EXPECT_TRUE(settings->SoundButton->ActiveSelf());
    // In the column, one button's height (and a gap) under the vibration button.
    const engine::Vec2 vibrate = engine::Engine::Get().ScreenCenter(settings->VibrateButton);
    const engine::Vec2 sound = engine::Engine::Get().ScreenCenter(settings->SoundButton);
    EXPECT_NEAR(sound.x, vibrate.x, 1.f);
    EXPECT_NEAR(vibrate.y - sound.y, 130.f, 2.f);

    ASSERT_TRUE(runner->TapElement("SoundButton"));
    EXPECT_EQ(runner->Prefs().GetInt(SoundService::SOUND_KEY, -1), 1);
    EXPECT_EQ(icon()->path, "Images/icon-sound-on");
    ASSERT_TRUE(runner->TapElement("SoundButton"));
    EXPECT_EQ(runner->Prefs().GetInt(SoundService::SOUND_KEY, -1), 0);
    EXPECT_EQ(icon()->path, "Images/icon-sound-off");
    EXPECT_FALSE(runner->Prefs().HasKey(SoundService::VIBRATE_KEY));
    EXPECT_EQ(settings->VibrateButton->GetComponent<engine::Image>()->sprite->path, "Images/icon-vibrate-on");

    // With sound off nothing plays; the settings button hides both buttons, and no tap started the game.
    game::SoundsHelper::PlaySound(game::SoundsHelper::Sound::ADD_COIN);
    runner->Step();
    EXPECT_EQ(engine::Engine::Get().FindActive("Sound"), nullptr);
    EXPECT_TRUE(runner->Audio().played.empty());
    ASSERT_TRUE(runner->TapElement("SettingsButton"));
    EXPECT_FALSE(settings->VibrateButton->ActiveSelf());
    EXPECT_FALSE(settings->SoundButton->ActiveSelf());
    runner->RunSeconds(1.2);
    EXPECT_EQ(game::DataState::GameState, game::GameState::MAIN_MENU);
}

TEST_F(MenusTest, WinMenuCreditsDiamondsOnceAndLeavesOnlyAfterItsPrompt) {
    PreferenceService::Set<int32_t>(Constants::MONEY_AMOUNT_KEY, 120);
    Open();
    auto* win = game::WinMenuManager::Instance();
    EXPECT_EQ(win->countGift->text, "120");
    Manager().DisplayWinMenu(0.5f, 15);
    ASSERT_TRUE(
        runner->RunUntil([] { return game::DataState::GameState == game::GameState::END_GAME_WIN; }, 1.0));
    const double won = Now();
    auto runTo = [&](double seconds) {
        runner->RunUntil([&] { return Now() >= won + seconds; }, seconds + 1.0);
    };
    EXPECT_EQ(StoredInt(Constants::MONEY_AMOUNT_KEY, 0), 135);
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    EXPECT_EQ(win->countGift->text, "120");
    EXPECT_TRUE(Manager().WinMenu->enabled);
    runner->Step();
    EXPECT_FALSE(Manager().MainMenu->enabled);
    EXPECT_FALSE(Manager().InGameMenu->enabled);

    // A second win neither credits nor advances.
    win->Win(15);
    EXPECT_EQ(StoredInt(Constants::MONEY_AMOUNT_KEY, 0), 135);
    EXPECT_EQ(game::DataState::CurrentLevel, 2);

    size_t scenes = ScenesLoaded();
    runner->Tap({0.5f, 0.5f});  // before the prompt: stays
    runner->Step();
    EXPECT_EQ(ScenesLoaded(), scenes);
    EXPECT_FALSE(win->TapToContinue->enabled);
    runTo(1.05);
    EXPECT_TRUE(win->TapToContinue->enabled);
    // At 2 s the coin sound plays and ten diamonds fly; the counter shows the total once they land.
    runTo(2.1);
    EXPECT_NE(engine::Engine::Get().FindActive("Sound"), nullptr);
    EXPECT_NE(Manager().WinMenu->GetElement()->FindChild("DiamondImage (copy)"), nullptr);
    EXPECT_EQ(win->countGift->text, "120");
    runTo(3.2);
    EXPECT_EQ(win->countGift->text, "135");
    EXPECT_EQ(Manager().WinMenu->GetElement()->FindChild("DiamondImage (copy)"), nullptr);

    runner->Press({0.5f, 0.5f});  // a press alone does not leave
    EXPECT_EQ(ScenesLoaded(), scenes);
    runner->Release({0.5f, 0.5f});
    runner->Step();
    ASSERT_GT(ScenesLoaded(), scenes);
    EXPECT_EQ(runner->EventsNamed("scene")[scenes]["name"], "Loading");
}

TEST_F(MenusTest, LoseMenuRestoresSpeedAndLevelAndLeavesOnlyAfterItsPrompt) {
    PreferenceService::Set<int32_t>(Constants::CURRENT_LEVEL_KEY, 4);
    Open();
    game::DataState::CurrentLevel = 9;  // an unsaved change, forgotten by the loss
    engine::Engine::Get().SetTimeScale(0.05f);
    Manager().DisplayLoseMenu(0.f);
    runner->Step();
    EXPECT_EQ(game::DataState::GameState, game::GameState::END_GAME_LOOSE);
    EXPECT_EQ(engine::Engine::Get().TimeScale(), 1.f);
    EXPECT_EQ(game::DataState::CurrentLevel, 4);
    EXPECT_TRUE(Manager().LoseMenu->enabled);

    auto* lose = game::LoseMenuManager::Instance();
    size_t scenes = ScenesLoaded();
    runner->RunSeconds(1.0);
    runner->Tap({0.5f, 0.5f});  // before the prompt: stays
    lose->Lose();               // a second loss does not restart the wait
    runner->RunSeconds(1.0);
    EXPECT_EQ(ScenesLoaded(), scenes);
    EXPECT_TRUE(lose->TapToRetry->enabled);
    runner->Tap({0.5f, 0.5f});
    runner->Step();
    ASSERT_GT(ScenesLoaded(), scenes);
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 4);
}

}  // namespace

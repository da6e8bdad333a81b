// Races sent as codes, through the real scenes: a race played again from its code meets the same
// questions, bots and bot delays, with the sender's picks as a ghost at the frames they were made; the
// code race and the daily race leave the progression alone; the menu's share control and daily button.
#include <map>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "app/ClipboardSharer.h"
#include "game/core/Constants.h"
#include "game/core/DrawTypeHelper.h"
#include "game/race/GhostController.h"
#include "game/race/RaceMenu.h"
#include "game/race/RaceSession.h"
#include "game/results/PlayerContainer.h"
#include "platform/Clipboard.h"

namespace {

using game::Constants;
using nlohmann::json;

class RaceCodeFlowTest : public FlowFixture {
  protected:
    // A new run of the program: fresh statics and runner, seeded with `seed`.
    void Relaunch(uint64_t seed) {
        runner.reset();
        engine::Runtime::Get().Reset();
        app::RunnerConfig config;
        config.width = WIDTH;
        config.height = HEIGHT;
        config.seed = seed;
        config.memoryStores = true;
        runner = std::make_unique<app::HeadlessRunner>(config);
        platform::GetServices().clock = &clock;
        game::RegisterContent();
    }

    // Plays a race from the menu to its outcome. Each round waits `delay(round)` seconds once the buttons
    // take taps, then taps the right button (or a wrong one); a bot could also win first.
    void PlayRace(double menuWait, const std::function<double(int)>& delay, bool right) {
        Open();
        runner->RunSeconds(menuWait);
        TapToStart();
        for (int round = 1; round <= 20; ++round) {
            ASSERT_TRUE(
                runner->RunUntil([&] { return int(runner->EventsNamed("question").size()) >= round; }, 10.0));
            ASSERT_TRUE(runner->RunUntil([&] { return Manager().answersController->CanClick(); }, 2.0));
            runner->RunSeconds(delay(round));
            int button = right ? RightButton() : RightButton() % 4 + 1;
            ASSERT_TRUE(runner->TapElement("answer" + std::to_string(button)));
            ASSERT_TRUE(WaitForTapPrompt());
            if (!runner->EventsNamed("outcome").empty()) return;
            runner->Tap({0.5f, 0.6f});
        }
        FAIL() << "no outcome in 20 rounds";
    }

    // Picks the right word in each of the three rounds of a race under way, going on after the first two,
    // and waits for the tap prompt after the last.
    void WinInThreeRounds() {
        for (int round = 1; round <= 2; ++round) {
            PickRight(size_t(round));
            ASSERT_TRUE(WaitForTapPrompt());
            runner->Tap({0.5f, 0.6f});
        }
        PickRight(3);
        ASSERT_TRUE(WaitForTapPrompt());
    }

    // Does `act`, then runs until the game scene it loads has shown its menu.
    void ThenMenu(const std::function<void()>& act) {
        const size_t scenes = runner->EventsNamed("scene").size();
        act();
        ASSERT_TRUE(runner->RunUntil(
            [&] {
                auto loaded = runner->EventsNamed("scene");
                auto* menu = game::MainMenuManager::Instance();
                return loaded.size() > scenes && loaded.back()["name"] == "MainSceneLevel" && menu &&
                       menu->IsTotallyShow();
            },
            5.0));
    }

    // Frame of each event named `ev` (of `racer`, for picks) counted from the start of its round.
    std::vector<json> PerRound(const std::string& ev, int racer = -1) {
        std::vector<json> out;
        long long roundFrame = 0;
        for (const auto& e : runner->Events()) {
            if (e["ev"] == "question") roundFrame = e["f"];
            if (e["ev"] != ev || (racer >= 0 && e["racer"] != racer)) continue;
            json entry = {{"frame", e["f"].get<long long>() - roundFrame}, {"button", e["button"]}};
            if (racer < 0 && e.contains("racer")) entry["racer"] = e["racer"];
            out.push_back(entry);
        }
        return out;
    }

    // Plays the race under way with a player who never picks, to its outcome.
    void IdleToOutcome() {
        for (int round = 1; round <= 30; ++round) {
            ASSERT_TRUE(WaitForTapPrompt()) << "round " << round;
            if (!runner->EventsNamed("outcome").empty()) return;
            runner->Tap({0.5f, 0.6f});
        }
        FAIL() << "no outcome in 30 rounds";
    }

    // The events after the last scene load named `scene`.
    std::vector<json> SinceScene(const std::string& scene) {
        std::vector<json> out;
        for (const auto& e : runner->Events()) {
            if (e["ev"] == "scene" && e["name"] == scene) out.clear();
            out.push_back(e);
        }
        return out;
    }

    std::vector<json> Questions() {
        std::vector<json> out;
        for (auto q : runner->EventsNamed("question")) out.push_back({q["round"], q["draw"], q["answers"]});
        return out;
    }
    json GameLevel() { return runner->EventsNamed("level").back(); }
    std::string Code() { return runner->EventsNamed("challenge").at(0)["code"]; }
};

TEST_F(RaceCodeFlowTest, ARaceFromItsCodeMeetsTheSameRaceWithTheSendersPicksAsAGhost) {
    // The sender: level 4, the drawing order at 7, a name of their own, picks at various moments.
    Kestrune::Storage::PreferenceService::Set<int32_t>(Constants::CURRENT_LEVEL_KEY, 4);
    Kestrune::Storage::PreferenceService::Set<int32_t>(Constants::QUESTION_INDEX_KEY, 7);
    Kestrune::Storage::PreferenceService::Set<std::string>(Constants::PLAYER_PSEUDO_KEY, "Zed");
    PlayRace(
        0.3, [](int round) { return 0.4 * round; }, true);
    const std::string code = Code();
    const auto questions = Questions();
    const auto level = GameLevel();
    const auto senderPicks = PerRound("pick", 0);
    const auto botPicks = PerRound("pick");
    ASSERT_EQ(senderPicks.size(), questions.size());

    // The same play at another moment of another launch: the same race, bots and all, and the ghost
    // shows each pick at the frame it was made.
    Relaunch(777);
    std::string error;
    auto decoded = game::RaceCode::Decode(code, error);
    ASSERT_TRUE(decoded) << error;
    game::RaceSession::PlanCode(*decoded);
    PlayRace(
        2.7, [](int round) { return 0.4 * round; }, true);
    EXPECT_EQ(Questions(), questions);
    EXPECT_EQ(GameLevel()["names"], level["names"]);
    EXPECT_EQ(GameLevel()["bots"], level["bots"]);
    EXPECT_EQ(PerRound("pick"), botPicks);
    EXPECT_EQ(PerRound("ghost"), senderPicks);
    EXPECT_EQ(runner->EventsNamed("ghost").at(0)["points"], 4);
    EXPECT_EQ(Code().substr(0, 10), code.substr(0, 10)) << "the same seed, level and start";
    // The saved level, drawing order and name were the receiver's own, and stay so.
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 1);
    EXPECT_EQ(StoredInt(Constants::QUESTION_INDEX_KEY, 0), 0);
    for (const auto& pref : runner->EventsNamed("pref"))
        EXPECT_EQ(pref["key"], game::RaceSession::LAST_RACE_KEY) << "only the race to share is kept";
    // The race still reports its start and finish, at the code's level.
    ASSERT_EQ(Analytics().events.size(), 2u);
    EXPECT_EQ(Analytics().events[0].level, "4");

    // Another player, picking wrong and late: the same questions as far as both races go, the ghost on
    // the sender's buttons at the sender's frames, and the comparison line at the end.
    Relaunch(31);
    game::RaceSession::PlanCode(*decoded);
    PlayRace(
        0.1, [](int round) { return 1.0 + round; }, false);
    auto replay = Questions();
    ASSERT_FALSE(replay.empty());
    for (size_t i = 0; i < replay.size() && i < questions.size(); ++i) EXPECT_EQ(replay[i], questions[i]);
    auto ghosts = PerRound("ghost");
    ASSERT_EQ(ghosts.size(), std::min(replay.size(), senderPicks.size()));
    for (size_t i = 0; i < ghosts.size(); ++i) EXPECT_EQ(ghosts[i], senderPicks[i]);
    ASSERT_TRUE(runner->RunUntil([&] { return Results().CanTapNext(); }, 3.0));
    auto* line = engine::Engine::Get().FindActive("CompareLine");
    ASSERT_NE(line, nullptr);
    // The sender reached the finish; this player, picking wrong, never did.
    EXPECT_EQ(line->GetComponent<engine::Label>()->text, "Zed beat you");
    // The ghost is on a layer of its own: the answer panel never holds it, so a bot never lands on it.
    EXPECT_EQ(
        engine::Engine::Get().FindActive("GhostLayer")->GetComponent<game::GhostController>() != nullptr,
        true);
    for (auto* marker : game::AnswersController::MarkersUnder(Manager().answersController->answerParent))
        EXPECT_NE(marker->GetElement()->name, "Ghost");
}

TEST_F(RaceCodeFlowTest, ARefusedLinkIsSaidOnceByTheMenu) {
    game::RaceSession::Refuse("the race code is damaged");
    Open();
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Bad race link");
    ThenMenu([&] { game::MainMenuManager::Instance()->GoToMainMenu(); });
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 1");
}

TEST_F(RaceCodeFlowTest, TheShareControlAppearsAfterARaceAndCopiesItsLink) {
    Open();
    EXPECT_EQ(engine::Engine::Get().FindActive("shareButton"), nullptr) << "nothing to share before a race";
    runner->RunSeconds(0.1);
    TapToStart();
    ASSERT_NO_FATAL_FAILURE(WinInThreeRounds());
    ASSERT_FALSE(runner->EventsNamed("challenge").empty());
    ThenMenu([&] { runner->Tap({0.5f, 0.6f}); });
    ASSERT_TRUE(runner->TapElement("shareButton"));
    const std::string code = Code();
    EXPECT_EQ(runner->Clipboard().GetText(),
              "doodle-derby --race " + code + "\n" + app::PlayPageUrl() + "#race=" + code);
    auto* label = engine::Engine::Get().FindActive("shareButtonText");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<engine::Label>()->text, "LINK COPIED");
    // The won race moved the progression on; the code keeps the race as it was played.
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    std::string error;
    auto decoded = game::RaceCode::Decode(code, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->level, 1);
    EXPECT_EQ(decoded->start, 0);
    EXPECT_EQ(decoded->name, "Player");
    EXPECT_EQ(decoded->rounds.size(), 3u);
}

TEST_F(RaceCodeFlowTest, TheDailyRaceComesFromTheMenuAndSharesItsResultAsOneLine) {
    clock.Set({2026, 12, 26, 23, 30, 0});
    Open();
    ThenMenu([&] { ASSERT_TRUE(runner->TapElement("dailyButton")); });
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Daily race");
    const game::RaceCode daily = game::DailyRace({2026, 12, 26});
    EXPECT_EQ(GameLevel()["loop"], daily.level);
    TapToStart();
    ASSERT_NO_FATAL_FAILURE(WinInThreeRounds());
    EXPECT_EQ(runner->EventsNamed("question").at(0)["draw"],
              game::DrawTypeHelper::GetLabelByDrawType(game::DataState::GetSequence()[size_t(daily.start)]));
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 1);
    EXPECT_EQ(StoredInt(Constants::QUESTION_INDEX_KEY, 0), 0);
    ThenMenu([&] { runner->Tap({0.5f, 0.6f}); });
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 1") << "back to the progression";
    ASSERT_TRUE(runner->TapElement("shareButton"));
    const std::string shared =
        "Doodle Derby daily 2026-12-26: 4 4 4 - won\ndoodle-derby --daily 2026-12-26\n"
        "https://doodlederby.example/play/#daily=2026-12-26";
    EXPECT_EQ(runner->Clipboard().GetText(), shared);
    // What the control did fades after a few seconds, and the control offers the race again.
    auto* label = engine::Engine::Get().FindActive("shareButtonText")->GetComponent<engine::Label>();
    EXPECT_EQ(label->text, "COPIED");
    runner->RunSeconds(game::RaceMenu::NOTE_SECONDS + game::RaceMenu::FADE_SECONDS + 0.1);
    EXPECT_EQ(label->text, game::RaceMenu::SHARE_TEXT);

    // The daily race's own button leaves it again.
    ThenMenu([&] { ASSERT_TRUE(runner->TapElement("dailyButton")); });
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Daily race");
    ThenMenu([&] { ASSERT_TRUE(runner->TapElement("dailyButton")); });
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 1");

    // After a reload the control still offers the last race, kept under a key of its own.
    const std::string kept =
        Kestrune::Storage::PreferenceService::Get<std::string>(game::RaceSession::LAST_RACE_KEY, "");
    Relaunch(5);
    Kestrune::Storage::PreferenceService::Set<std::string>(game::RaceSession::LAST_RACE_KEY, kept);
    Open();
    ASSERT_TRUE(runner->TapElement("shareButton"));
    EXPECT_EQ(runner->Clipboard().GetText(), shared);
}

// A code race's menu says whose picks it races and that the level stays; a kept race that does not read
// offers nothing.
TEST_F(RaceCodeFlowTest, ACodeRacesMenuSaysWhoseRaceItIs) {
    Kestrune::Storage::PreferenceService::Set<std::string>(game::RaceSession::LAST_RACE_KEY,
                                                           "{\"code\":\"AAAA\"}");
    game::RaceCode code;
    code.seed = 7;
    code.name = "Zed";
    game::RaceSession::PlanCode(code);
    Open();
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Race Zed's picks");
    auto* note = engine::Engine::Get().FindActive("RaceNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->GetComponentInChildren<engine::Label>()->text, "Your level stays as it is");
    EXPECT_EQ(engine::Engine::Get().FindActive("shareButton"), nullptr);
}

// A daily race reseeds the shared generator with the day's seed; the ordinary races after it still come
// from the launch's own seed, so two launches do not meet the same bots afterwards.
TEST_F(RaceCodeFlowTest, TheRacesAfterADailyRaceFollowTheLaunchsOwnSeed) {
    auto afterDaily = [this](uint64_t seed) {
        Relaunch(seed);
        game::RaceSession::PlanDaily({2026, 12, 26});
        Open();
        EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Daily race");
        TapToStart();
        IdleToOutcome();
        ThenMenu([&] { runner->Tap({0.5f, 0.6f}); });
        TapToStart();
        EXPECT_TRUE(WaitForTapPrompt());
        std::string met;
        for (const auto& e : SinceScene("MainSceneLevel"))
            if (e["ev"] == "level" || e["ev"] == "pick" || e["ev"] == "question") met += e.dump() + "\n";
        return met;
    };
    const std::string a = afterDaily(11), b = afterDaily(977);
    ASSERT_NE(a.find("\"ev\":\"pick\""), std::string::npos) << a;
    EXPECT_NE(a, b);
    EXPECT_EQ(afterDaily(11), a) << "the same launch seed still replays the same races";
}

// Back from a code race, the loading scene sets the saved level up, not the code's, and leaves it alone.
TEST_F(RaceCodeFlowTest, TheLoadingSceneAfterACodeRaceSetsTheSavedLevelUp) {
    Kestrune::Storage::PreferenceService::Set<int32_t>(Constants::CURRENT_LEVEL_KEY, 2);
    game::RaceCode code;
    code.seed = 99;
    code.level = 8;
    code.name = "Zed";
    game::RaceSession::PlanCode(code);
    Open();
    EXPECT_EQ(GameLevel()["loop"], 8);
    TapToStart();
    IdleToOutcome();
    ThenMenu([&] { runner->Tap({0.5f, 0.6f}); });
    std::vector<json> levels;
    for (const auto& e : SinceScene("Loading"))
        if (e["ev"] == "level") levels.push_back(e);
    ASSERT_EQ(levels.size(), 2u) << "the loading scene's and the game scene's";
    EXPECT_EQ(levels[0]["loop"], 2);
    EXPECT_EQ(levels[1]["loop"], 2);
    EXPECT_EQ(StoredInt(Constants::CURRENT_LEVEL_KEY, 1), 2);
    EXPECT_EQ(game::MainMenuManager::Instance()->LevelText->text, "Level 2");
}

}  // namespace

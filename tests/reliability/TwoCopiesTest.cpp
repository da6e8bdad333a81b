// Two copies of the game on one data folder lose nothing of each other: the game open in this process
// (the headless runner over the folder's files) while the real program, a second process, plays on the
// same folder; whatever either saves is in the files afterwards.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "../platform/TempDir.h"
#include "GameRun.h"
#include "Spawn.h"
#include "game/core/Constants.h"
#include "game/race/RaceSession.h"
#include "game/services/PreferenceService.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;
using reliability::GameRun;
using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

// With --seed 49, picking these buttons in the first three rounds of a fresh folder wins the race.
const char WIN_SCRIPT[] = R"(wait 2.2
tap 0.5 0.15
wait-for question 10
wait 1.2
tap-element answer4
wait-for reveal 30
wait 7.2
tap 0.5 0.5
wait-for question 10
wait 1.2
tap-element answer3
wait-for reveal 30
wait 7.6
tap 0.5 0.5
wait-for question 10
wait 1.2
tap-element answer2
wait-for outcome 40
wait 1.5
quit
)";

const char NAME_SCRIPT[] = R"(wait 2.2
tap-element pseudoField
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
key Backspace
type Bea
key Enter
wait 0.5
quit
)";

// The second copy: doodle-derby --headless on `data`, playing `script`, its trace kept in a file.
class SecondCopy {
  public:
    SecondCopy(const std::filesystem::path& work, const std::filesystem::path& data, const char* script)
        : _trace(work / "second.trace") {
        WriteText(work / "second.script", script);
        const std::string program = std::string(DD_BINARY_DIR) + "/doodle-derby";
        std::vector<std::string> args = {
            program,   "--headless",   "--seed",      "49",       "--size",
            "540x960", "--data-dir",   data.string(), "--script", (work / "second.script").string(),
            "--trace", _trace.string()};
        _pid = reliability::Spawn(args);
        _started = _pid > 0;
    }
    ~SecondCopy() {
        if (_started && !_waited) Wait();
    }

    // Waits for the program to end; true when it exited with 0.
    bool Wait() {
        _waited = true;
        int status = 0;
        if (!_started || ::waitpid(_pid, &status, 0) != _pid) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // The traced events named `ev`.
    std::vector<nlohmann::json> Events(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(_trace);
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line, nullptr, false);
            if (e.is_object() && e.value("ev", "") == ev) out.push_back(std::move(e));
        }
        return out;
    }

  private:
    std::filesystem::path _trace;
    pid_t _pid = -1;
    bool _started = false, _waited = false;
};

platform::FilePreferenceStore::Entries PrefsOnDisk(const std::filesystem::path& data) {
    platform::FilePreferenceStore::Entries entries;
    std::string error;
    std::vector<std::string> skipped;
    EXPECT_TRUE(platform::FilePreferenceStore::Parse(ReadText(data / "prefs.json"), entries, error, skipped))
        << error;
    return entries;
}

// The reminders on disk: the last scene start's five, whichever copy started last.
void ExpectFiveReminders(const std::filesystem::path& data) {
    platform::FileNotificationCenter::State state;
    std::string error;
    std::vector<std::string> skipped;
    ASSERT_TRUE(
        platform::FileNotificationCenter::Parse(ReadText(data / "notifications.json"), state, error, skipped))
        << error;
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(state.pending.size(), 5u);
    EXPECT_EQ(state.channels.size(), 1u);
}

TEST(TwoCopies, ARaceWonInASecondCopyThenANameTypedInTheFirstKeepsBoth) {
    TempDir work;
    const auto data = work.path / "data";
    GameRun first(data);
    ASSERT_TRUE(first.Open());

    SecondCopy second(work.path, data, WIN_SCRIPT);
    ASSERT_TRUE(second.Wait());
    auto outcomes = second.Events("outcome");
    ASSERT_EQ(outcomes.size(), 1u) << "the second copy's script no longer plays a whole race";
    ASSERT_EQ(outcomes[0]["win"], true) << "the second copy's script no longer wins its race";

    // Still open since before that race, the first copy takes a new name.
    ASSERT_TRUE(first.runner->TapElement("pseudoField"));
    for (int i = 0; i < 8; ++i) first.runner->Key("Backspace");
    first.runner->Type("Ada");
    first.runner->Key("Enter");

    // The race the second copy finished is kept to share under a key of its own, beside the others.
    auto onDisk = PrefsOnDisk(data);
    EXPECT_EQ(onDisk.erase(game::RaceSession::LAST_RACE_KEY), 1u);
    EXPECT_EQ(onDisk,
              (platform::FilePreferenceStore::Entries{{Constants::CURRENT_LEVEL_KEY, 2},
                                                      {Constants::PLAYER_PSEUDO_KEY, std::string("Ada")},
                                                      {Constants::QUESTION_INDEX_KEY, 3}}));
    // The first copy reads the level the second one won.
    EXPECT_EQ(PreferenceService::Get<int32_t>(Constants::CURRENT_LEVEL_KEY, 1), 2);
    ExpectFiveReminders(data);
}

TEST(TwoCopies, ANameTypedInASecondCopyWhileTheFirstWinsARaceKeepsBoth) {
    TempDir work;
    const auto data = work.path / "data";
    GameRun first(data);
    ASSERT_TRUE(first.Open());

    // Both copies play at once: the second types its name while the first races.
    SecondCopy second(work.path, data, NAME_SCRIPT);
    auto race = first.PlayRace(true);
    ASSERT_TRUE(second.Wait());
    EXPECT_TRUE(race.finished && race.win);
    ASSERT_FALSE(second.Events("pref").empty());
    EXPECT_EQ(second.Events("pref").back()["value"], "Bea");

    auto prefs = PrefsOnDisk(data);
    EXPECT_EQ(prefs[Constants::PLAYER_PSEUDO_KEY], platform::PrefEntry(std::string("Bea")));
    EXPECT_EQ(prefs[Constants::CURRENT_LEVEL_KEY], platform::PrefEntry(int32_t(2)));
    EXPECT_EQ(prefs[Constants::QUESTION_INDEX_KEY], platform::PrefEntry(int32_t(race.rounds)));
    // The next race of the first copy races under the name the second one saved.
    std::string card;
    auto next = first.PlayRace(
        false, [&] { card = first.Manager().raceBoardController->playerContainer1->pseudo->text; });
    EXPECT_TRUE(next.finished);
    EXPECT_EQ(card, "Bea");
    ExpectFiveReminders(data);
    // Back on the menu, the field shows the name the second copy saved.
    first.runner->RunSeconds(0.5);
    EXPECT_EQ(first.Menu()->pseudoField->Text(), "Bea");
}

TEST(TwoCopies, TheNameFieldShowsAnotherCopysNameOnlyWhileItIsNotBeingEdited) {
    TempDir work;
    const auto data = work.path / "data";
    GameRun first(data);
    ASSERT_TRUE(first.Open());
    platform::FilePreferenceStore other(data);

    ASSERT_TRUE(first.runner->TapElement("pseudoField"));
    other.SetString(Constants::PLAYER_PSEUDO_KEY, "Bea");
    first.runner->RunSeconds(1);
    EXPECT_EQ(first.Menu()->pseudoField->Text(), "Player") << "changed under the caret";
    first.runner->Key("Escape");
    first.runner->RunSeconds(0.5);
    EXPECT_EQ(first.Menu()->pseudoField->Text(), "Bea");
    // Showing it wrote nothing back.
    EXPECT_TRUE(first.runner->EventsNamed("pref").empty() ||
                first.runner->EventsNamed("pref").back()["key"] != Constants::PLAYER_PSEUDO_KEY);
}

}  // namespace

// The whole game on damaged saves and on a data folder that refuses saves: it starts with one clear log
// line per damaged file, keeps a copy of it, plays whole races, and when saves are refused says once that
// progress cannot be saved while it keeps the values in memory for the run.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "../platform/TempDir.h"
#include "GameRun.h"
#include "game/core/Constants.h"
#include "game/core/DataState.h"
#include "game/core/DrawTypeHelper.h"
#include "game/services/PreferenceService.h"
#include "platform/PreferenceStore.h"
#include "platform/headless/FixedClock.h"
#include "platform/store/DocumentSlot.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"
#include "platform/store/MemoryPreferenceStore.h"

namespace {

using game::Constants;
using Kestrune::Storage::PreferenceService;
using reliability::GameRun;
using testutil::FileNames;
using testutil::LogCapture;
using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    return int(std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

std::string Garbage(size_t size) {
    std::mt19937 rng(7);
    std::string out(size, '\0');
    for (char& c : out) c = char(rng());
    return out;
}

std::string HugeJson(const std::string& head, const std::string& tail) {
    return head + std::string(platform::DocumentSlot::MAX_BYTES + (1u << 20), 'x') + tail;
}

const char VALID_NOTES[] = R"({"version":1,"nextId":3,"channels":[{"id":"doodlederbychannel"}],
    "pending":[{"id":1,"channel":"doodlederbychannel","title":"Win the race","at":"2026-03-11T09:15:00"},
               {"id":2,"channel":"doodlederbychannel","title":"Win the race","at":"2026-03-13T09:15:00"}]})";

TEST(DamagedSaves, GameStartsWithOneLineKeepsACopyAndPlaysAWholeRace) {
    struct Case {
        const char* name;
        const char* file;  // the damaged one
        std::string contents;
        bool partlyRead;  // some values still load (the file stays and a copy is kept)
        int32_t level;    // the stored level the game starts from
        int32_t questionIndex;
    };
    const std::vector<Case> cases = {
        {"empty preferences", "prefs.json", "", false, 1, 0},
        {"truncated preferences", "prefs.json", R"({"version":1,"entries":{"CurrentLevel":{"int":3},"Pla)",
         false, 1, 0},
        {"binary preferences", "prefs.json", Garbage(4096), false, 1, 0},
        {"preferences as an array", "prefs.json", R"([{"CurrentLevel":3}])", false, 1, 0},
        {"preference values of the wrong types", "prefs.json",
         R"({"version":1,"entries":{"CurrentLevel":{"int":"3"},"PlayerPseudo":{"text":7},
             "SOUND_KEY":{"int":true},"questionIndex":{"int":5}}})",
         true, 1, 5},
        {"huge preferences", "prefs.json",
         HugeJson(R"({"version":1,"entries":{"PlayerPseudo":{"text":")", "\"}}}"), false, 1, 0},
        {"empty reminders", "notifications.json", "", false, 1, 0},
        {"truncated reminders", "notifications.json", std::string(VALID_NOTES).substr(0, 90), false, 1, 0},
        {"binary reminders", "notifications.json", Garbage(20000), false, 1, 0},
        {"reminders of the wrong types", "notifications.json",
         R"({"version":1,"nextId":"3","channels":{},"pending":7})", false, 1, 0},
        {"reminder items of the wrong types", "notifications.json",
         R"({"version":1,"nextId":3,"channels":[{"id":5}],
             "pending":[{"id":"1","channel":"c","at":"2026-03-11T09:15:00"},{"id":2,"channel":"c","at":false}]})",
         true, 1, 0},
        {"huge reminders", "notifications.json",
         HugeJson(R"({"version":1,"nextId":1,"channels":[],"pending":[],"pad":")", "\"}"), false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto damaged = dir.path / c.file;
        WriteText(damaged, c.contents);
        LogCapture log;
        {
            GameRun run(dir.path);
            // The line is there before the first frame: the stores read their files when created.
            ASSERT_EQ(CountContaining(log.lines, damaged.string()), 1) << Joined(log.lines);
            ASSERT_TRUE(run.Open());
            EXPECT_EQ(run.Menu()->LevelText->text, "Level " + std::to_string(c.level));
            EXPECT_EQ(PreferenceService::Get<int32_t>(Constants::QUESTION_INDEX_KEY, 0), c.questionIndex);
            auto race = run.PlayRace(true);
            EXPECT_TRUE(race.finished && race.win) << "rounds " << race.rounds;
            EXPECT_EQ(run.Menu()->LevelText->text, "Level " + std::to_string(c.level + 1));
        }
        EXPECT_EQ(CountContaining(log.lines, "cannot be saved"), 0) << Joined(log.lines);

        // One copy of the damaged file, byte for byte, named in the log line.
        std::vector<std::string> copies;
        for (const auto& n : FileNames(dir.path))
            if (n.rfind(std::string(c.file) + ".corrupt-", 0) == 0) copies.push_back(n);
        ASSERT_EQ(copies.size(), 1u) << Joined(FileNames(dir.path));
        EXPECT_EQ(CountContaining(log.lines, copies[0]), 1) << Joined(log.lines);
        EXPECT_EQ(ReadText(dir.path / copies[0]), c.contents);

        // The progress of the race is on disk.
        LogCapture reopen;
        platform::FilePreferenceStore prefs(dir.path);
        EXPECT_EQ(prefs.GetInt(Constants::CURRENT_LEVEL_KEY, 1), c.level + 1);
        // Seen on the day of the race, when the five reminders are still to come.
        platform::FixedClock raceDay{platform::LocalDateTime{2026, 3, 10, 9, 15, 0}};
        platform::FileNotificationCenter notes(dir.path, &raceDay);
        EXPECT_EQ(notes.Pending().size(), 5u);
        EXPECT_TRUE(reopen.lines.empty()) << Joined(reopen.lines);
    }
}

TEST(DamagedSaves, OutOfRangeQuestionIndexIsReportedAndTheSequenceStartsOver) {
    TempDir dir;
    WriteText(dir.path / "prefs.json", R"({"version":1,"entries":{"questionIndex":{"int":999},
        "CurrentLevel":{"int":-4}}})");
    LogCapture log;
    GameRun run(dir.path);
    ASSERT_TRUE(run.Open());
    auto race = run.PlayRace(true);
    EXPECT_TRUE(race.finished && race.win);
    // Once for the load, not at every read of a round.
    EXPECT_EQ(CountContaining(log.lines, "questionIndex 999 is outside"), 1) << Joined(log.lines);
    EXPECT_EQ(run.runner->EventsNamed("question").front()["draw"],
              game::DrawTypeHelper::GetLabelByDrawType(game::DataState::GetSequence()[0]));
}

// Ways to make the data folder refuse saves, each with its undo; `apply` returns false when the fault
// cannot be made here.
struct Refusal {
    const char* name;
    bool keepsOldFiles;  // the files saved before the fault are there to read
    std::function<bool(const std::filesystem::path& parent, const std::filesystem::path& data)> apply;
    std::function<void()> undo;
};

rlimit savedFileLimit;

std::vector<Refusal> Refusals() {
    return {
        // As root a folder's mode does not stop writes, so the run drops to user nobody for the race.
        {"read-only folder", true,
         [](const std::filesystem::path& parent, const std::filesystem::path& data) {
             ::chmod(parent.c_str(), 0755);
             ::chmod(data.c_str(), 0555);
             if (::geteuid() == 0 && ::seteuid(65534) != 0) return false;
             std::string probe = (data / "probe").string();
             FILE* f = std::fopen(probe.c_str(), "w");
             if (f) std::fclose(f), std::remove(probe.c_str());
             return f == nullptr;
         },
         [] {
             // Back to root; a failure would show in the tests that follow.
             if (::getuid() == 0 && ::seteuid(0) != 0) std::perror("seteuid");
         }},
        {"data folder path is a regular file", false,
         [](const std::filesystem::path&, const std::filesystem::path& data) {
             std::filesystem::remove_all(data);
             WriteText(data, "not a folder");
             return true;
         },
         [] {}},
        // A file-size limit fails writes the way a full disk does, even for root.
        {"full disk", true,
         [](const std::filesystem::path&, const std::filesystem::path&) {
             ::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &savedFileLimit);
             rlimit small = savedFileLimit;
             small.rlim_cur = 8;
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [] {
             ::setrlimit(RLIMIT_FSIZE, &savedFileLimit);
             ::signal(SIGXFSZ, SIG_DFL);
         }},
    };
}

// Undoes a refusal when the scope ends, whatever happened in it.
struct Undo {
    std::function<void()> undo;
    ~Undo() { undo(); }
};

TEST(DamagedSaves, RefusedSavesKeepTheGamePlayableWithOneMessageAndValuesInMemory) {
    for (const auto& refusal : Refusals()) {
        SCOPED_TRACE(refusal.name);
        TempDir dir;
        const auto data = dir.path / "data";
        std::filesystem::create_directory(data);
        WriteText(data / "prefs.json",
                  R"({"version":1,"entries":{"CurrentLevel":{"int":3},"PlayerPseudo":{"text":"Ada"},
                      "questionIndex":{"int":5}}})");
        WriteText(data / "notifications.json", VALID_NOTES);
        const std::string prefsBefore = ReadText(data / "prefs.json");
        const std::string notesBefore = ReadText(data / "notifications.json");
        const int32_t level = refusal.keepsOldFiles ? 3 : 1;

        LogCapture log;
        {
            Undo undo{refusal.undo};
            if (!refusal.apply(dir.path, data)) {
                std::cout << "[ NOTE     ] cannot simulate a " << refusal.name << " here; case skipped\n";
                continue;
            }
            GameRun run(data);
            ASSERT_TRUE(run.Open());
            // The reminders planned at the start of the game scene already met the refusal.
            ASSERT_EQ(CountContaining(log.lines, "progress cannot be saved"), 1) << Joined(log.lines);
            EXPECT_EQ(run.Menu()->LevelText->text, "Level " + std::to_string(level));

            // The name field still takes typing; the name lives in memory.
            ASSERT_TRUE(run.runner->TapElement("pseudoField"));
            for (int i = 0; i < 8; ++i) run.runner->Key("Backspace");
            run.runner->Type("Zo\u00eb");
            EXPECT_EQ(PreferenceService::Get<std::string>(Constants::PLAYER_PSEUDO_KEY, "Player"),
                      "Zo\u00eb");
            run.runner->Key("Enter");

            std::string card;
            auto won = run.PlayRace(
                true, [&] { card = run.Manager().raceBoardController->playerContainer1->pseudo->text; });
            EXPECT_TRUE(won.finished && won.win);
            EXPECT_EQ(card, "Zo\u00eb");
            EXPECT_EQ(run.Menu()->LevelText->text, "Level " + std::to_string(level + 1));
            EXPECT_EQ(run.Menu()->pseudoField->Text(), "Zo\u00eb");
            auto lost = run.PlayRace(false);
            EXPECT_TRUE(lost.finished && !lost.win);
            EXPECT_EQ(run.Menu()->LevelText->text, "Level " + std::to_string(level + 1));
            EXPECT_EQ(PreferenceService::Get<int32_t>(Constants::QUESTION_INDEX_KEY, 0),
                      (refusal.keepsOldFiles ? 5 : 0) + won.rounds + lost.rounds - 1);
        }
        EXPECT_EQ(CountContaining(log.lines, "progress cannot be saved"), 1) << Joined(log.lines);
        EXPECT_EQ(CountContaining(log.lines, "Damaged"), 0) << Joined(log.lines);
        if (refusal.keepsOldFiles) {
            // Nothing on disk changed and nothing was left behind.
            EXPECT_EQ(ReadText(data / "prefs.json"), prefsBefore);
            EXPECT_EQ(ReadText(data / "notifications.json"), notesBefore);
            // The files that may appear are empty: the analytics log (created, then its line refused) and
            // the stores' lock files.
            for (const char* name : {"analytics.jsonl", "prefs.json.lock", "notifications.json.lock"}) {
                if (!std::filesystem::exists(data / name)) continue;
                EXPECT_EQ(std::filesystem::file_size(data / name), 0u) << name;
                std::filesystem::remove(data / name);
            }
            EXPECT_EQ(FileNames(data), (std::vector<std::string>{"notifications.json", "prefs.json"}));
        }
    }
}

// A preference store that raises its error on every write, as a platform store may do.
class ThrowingStore final : public platform::PreferenceStore {
  public:
    bool HasKey(const std::string& k) const override { return memory.HasKey(k); }
    int32_t GetInt(const std::string& k, int32_t d) const override { return memory.GetInt(k, d); }
    float GetFloat(const std::string& k, float d) const override { return memory.GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override {
        return memory.GetString(k, d);
    }
    bool SetInt(const std::string&, int32_t) override { throw std::runtime_error("disk full"); }
    bool SetFloat(const std::string&, float) override { throw std::runtime_error("disk full"); }
    bool SetString(const std::string&, const std::string&) override { throw std::runtime_error("disk full"); }
    void DeleteKey(const std::string&) override {}
    void DeleteAll() override {}
    platform::MemoryPreferenceStore memory;
};

// Regression: a refused write used to raise its error to the caller, out of a keystroke in the name
// field or the win in the middle of the results screen.
TEST(DamagedSaves, StoreThatThrowsOnWritesNeverStopsTheGame) {
    ThrowingStore store;
    store.memory.SetInt(Constants::CURRENT_LEVEL_KEY, 2);
    LogCapture log;
    GameRun run({});
    platform::GetServices().prefs = &store;
    ASSERT_TRUE(run.Open());
    ASSERT_TRUE(run.runner->TapElement("pseudoField"));
    run.runner->Type("Ada");
    run.runner->Key("Enter");
    auto won = run.PlayRace(true);
    EXPECT_TRUE(won.finished && won.win);
    auto lost = run.PlayRace(false);
    EXPECT_TRUE(lost.finished && !lost.win);
    EXPECT_EQ(CountContaining(log.lines, "progress cannot be saved"), 1) << Joined(log.lines);
    EXPECT_EQ(CountContaining(log.lines, "disk full"), 1) << Joined(log.lines);
}

}  // namespace

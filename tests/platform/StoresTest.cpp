// The stores: values survive reopening, damaged files are moved aside, refused saves keep values in memory
// and say so once, saves are atomic, and two copies of the game on one document lose nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>

#include "TempDir.h"
#include "platform/headless/FixedClock.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/FileAnalyticsKit.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"
#include "platform/store/FileSlot.h"
#include "platform/store/MemoryNotificationCenter.h"
#include "platform/store/MemoryPreferenceStore.h"

using platform::FilePreferenceStore;
using testutil::FileNames;
using testutil::LogCapture;
using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Counts lines, not occurrences: a line that holds the part twice still adds one.
int CountContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](auto& l) { return Contains(l, part); }));
}

// Only title, text and fire time are set; every other field of the notification keeps its default.
platform::Notification Note(std::string title, std::string text, platform::LocalDateTime at) {
    platform::Notification n;
    n.title = std::move(title);
    n.text = std::move(text);
    n.fireTime = at;
    return n;
}

// Lists the copies the stores set aside for one file. rfind with position 0 matches only at the
// start of a name, and ".corrupt-" has to follow the given name directly, so asking for
// "prefs.json" does not also count a set-aside "prefs.json.lock".
std::vector<std::string> CorruptCopies(const std::filesystem::path& dir, const std::string& name) {
    std::vector<std::string> out;
    for (auto& n : FileNames(dir)) {
        if (n.rfind(name + ".corrupt-", 0) == 0) out.push_back(n);
    }
    return out;
}

}  // namespace

// The second text is shorter than the first on purpose. Writing over the old bytes in place
// without cutting the file would leave "new contents" instead of "new". The folder listing then
// shows that no temporary file outlives a successful save.
TEST(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporaries) {
    TempDir dir;
    auto target = dir.path / "prefs.json";
    std::string error;
    ASSERT_TRUE(platform::WriteFileAtomically(target, "old contents", &error)) << error;
    ASSERT_TRUE(platform::WriteFileAtomically(target, "new", &error)) << error;
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(FileNames(dir.path), std::vector<std::string>{"prefs.json"});
}

TEST(AtomicFile, FailureNamesTheFileAndLeavesTheTargetAlone) {
    TempDir dir;
    // A folder in the way of the target makes the final rename fail after the data was written.
    auto target = dir.path / "prefs.json";
    // Renaming a file onto an existing folder fails with EISDIR, which is the system text the
    // error message is checked for below.
    std::filesystem::create_directory(target);
    std::string error;
    EXPECT_FALSE(platform::WriteFileAtomically(target, "data", &error));
    EXPECT_TRUE(Contains(error, target.string())) << error;
    EXPECT_TRUE(Contains(error, std::strerror(EISDIR))) << error;
    EXPECT_TRUE(std::filesystem::is_directory(target));
    // The listing holds the folder alone, so the temporary file written before the failed rename
    // was removed again.
    EXPECT_EQ(FileNames(dir.path), std::vector<std::string>{"prefs.json"});

    // The parent folder does not exist, and the function is expected to fail instead of creating
    // it. The message must still name the final target, which is the path a player would
    // recognise.
    EXPECT_FALSE(platform::WriteFileAtomically(dir.path / "missing" / "prefs.json", "data", &error));
    EXPECT_TRUE(Contains(error, (dir.path / "missing" / "prefs.json").string())) << error;
}

// Writes with one store, closes it, and reads with a second one on the same folder, so what the
// second returns has come through the file and not from the memory of the first.
TEST(FilePreferenceStore, ValuesSurviveReopeningBitForBit) {
    TempDir dir;
    // None of these three nested folders exists yet, so the store has to create the whole chain
    // before its first save can succeed.
    auto data = dir.path / "not" / "yet" / "there";
    // These are the values a decimal text format loses most easily: a fraction without an exact
    // binary form, negative zero, the smallest denormal, both ends of the range, and infinities
    // and NaN, for which JSON has no number.
    const std::vector<float> floats = {0.1f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    // Covers an empty text, a character outside the basic plane, characters JSON must escape, and
    // right-to-left letters. An empty text is a value of its own and must not read back as a
    // missing key.
    const std::vector<std::string> texts = {"", "Zo\u00e9 \U0001F680", "quote \" back \\ line\nend",
                                            "\u05e9\u05dc"};
    {
        FilePreferenceStore store(data);
        EXPECT_TRUE(store.SetInt("CurrentLevel", 2));
        EXPECT_TRUE(store.SetInt("min", std::numeric_limits<int32_t>::min()));
        EXPECT_TRUE(store.SetInt("gone", 9));
        for (size_t i = 0; i < floats.size(); ++i)
            EXPECT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_TRUE(store.SetString("t" + std::to_string(i), texts[i]));
        // No other change follows this one, so the deletion has to reach the file without the help
        // of a later Set.
        store.DeleteKey("gone");
    }
    // A temporary file left by an interrupted save is cleared on the next start.
    WriteText(data / "prefs.json.tmp-Ab12Cd", "{");

    LogCapture log;
    FilePreferenceStore store(data);
    // Neither the leftover temporary file nor an ordinary reopening is worth a message to the
    // player.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 2);
    EXPECT_EQ(store.GetInt("min", 0), std::numeric_limits<int32_t>::min());
    EXPECT_FALSE(store.HasKey("gone"));
    for (size_t i = 0; i < floats.size(); ++i) {
        // The default 7.0 is not among the stored values, so a key that got lost cannot pass for
        // one that was read.
        float back = store.GetFloat("f" + std::to_string(i), 7.0f);
        // Bytes are compared because == would mislead twice: it takes -0.0 for 0.0, and it calls
        // NaN different from itself.
        EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0)
            << "float " << i << " read back as " << back;
    }
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.GetString("t" + std::to_string(i), "?"), texts[i]);
    // The temporary file is gone, while the lock file stays in the folder after the store that
    // used it has closed.
    EXPECT_EQ(FileNames(data), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));

    // The check goes through a fresh store while the first is still open, so the deletion must
    // already be in the file and not wait for closing.
    store.DeleteAll();
    EXPECT_FALSE(FilePreferenceStore(data).HasKey("CurrentLevel"));
}

// Reads never convert between kinds: the integer 5 is not served as 5.0 or "5", and the text "5"
// is not parsed as a number. HasKey asks only whether the key exists, so it stays true even where
// a typed read falls back to its default.
TEST(FilePreferenceStore, ReadOfAnotherKindGivesTheDefault) {
    TempDir dir;
    FilePreferenceStore store(dir.path);
    store.SetInt("n", 5);
    store.SetString("s", "5");
    EXPECT_EQ(store.GetFloat("n", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("n", "d"), "d");
    EXPECT_EQ(store.GetInt("s", -1), -1);
    EXPECT_EQ(store.GetInt("absent", 3), 3);
    EXPECT_TRUE(store.HasKey("n"));
}

// Every kind of damage has to end the same way: defaults apply, one message names both the file
// and its copy, the copy holds the original bytes, and the store goes on saving as if it had
// started fresh.
TEST(FilePreferenceStore, DamagedFileIsMovedAsideWithACopyAndDefaultsApply) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // This document is well formed and has the known version. Its text alone is one byte over
    // MAX_BYTES, so the size is the only reason to turn it down.
    const std::string huge = R"({"version":1,"entries":{"a":{"text":")" +
                             std::string(platform::DocumentSlot::MAX_BYTES + 1, 'x') + "\"}}}";
    // The cases fail at different depths: no content, cut-off or unreadable syntax, a wrong shape,
    // a version other than 1, bad text bytes, and size. The binary case passes its length
    // explicitly because its first byte is NUL, which would otherwise end the string at once. In
    // the UTF-8 case, 0xC3 opens a two-byte character but 0x28 cannot continue it.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"truncated", R"({"version":1,"entries":{"CurrentLevel":{"int":)"},
        {"binary garbage", std::string("\x00\xff\xfe\x01garbage\x89PNG", 14)},
        {"top level array", "[1,2,3]"},
        {"version as text", R"({"version":"1","entries":{}})"},
        {"entries as array", R"({"version":1,"entries":[]})"},
        {"unknown version", R"({"version":2,"entries":{}})"},
        {"invalid UTF-8 in text", "{\"version\":1,\"entries\":{\"a\":{\"text\":\"\xc3\x28\"}}}"},
        {"huge", huge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteText(dir.path / "prefs.json", c.contents);
        LogCapture log;
        FilePreferenceStore store(dir.path);
        EXPECT_EQ(store.GetInt("CurrentLevel", 1), 1);
        // The invalid UTF-8 and huge cases both carry a key "a", so this fails if anything is
        // salvaged from a file that was judged damaged.
        EXPECT_FALSE(store.HasKey("a"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_TRUE(Contains(log.lines[0], (dir.path / "prefs.json").string())) << log.lines[0];

        auto copies = CorruptCopies(dir.path, "prefs.json");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(Contains(log.lines[0], copies[0])) << log.lines[0];
        // The copy must match byte for byte, since it is all that is left of the player's data.
        EXPECT_EQ(ReadText(dir.path / copies[0]), c.contents);
        // The file was moved, not copied, so its place stays empty until the next save creates a
        // new one.
        EXPECT_FALSE(std::filesystem::exists(dir.path / "prefs.json"));

        EXPECT_TRUE(store.SetInt("CurrentLevel", 4));
        EXPECT_EQ(FilePreferenceStore(dir.path).GetInt("CurrentLevel", 1), 4);
    }
}

// Damage inside single entries is treated more gently than damage to the whole document: good
// entries load, bad ones count as absent, and prefs.json stays where it is with a copy beside it.
TEST(FilePreferenceStore, MalformedEntriesAreLeftOutAndReportedOnce) {
    TempDir dir;
    // Three good entries and seven bad ones. 3000000000 exceeds the 32-bit maximum of 2147483647,
    // 1e300 is far beyond the largest float (about 3.4e38), and an entry must hold exactly one
    // known kind, so both two kinds and an unknown kind are rejected.
    WriteText(dir.path / "prefs.json", R"({"version":1,"entries":{
        "level": {"int": 3}, "volume": {"float": 0.25}, "name": {"text": "Ada"},
        "bare": 5, "intAsText": {"int": "5"}, "intFraction": {"int": 1.5}, "intTooBig": {"int": 3000000000},
        "floatTooBig": {"float": 1e300}, "twoKinds": {"int": 1, "text": "a"}, "unknownKind": {"colour": 1}}})");
    LogCapture log;
    FilePreferenceStore store(dir.path);
    EXPECT_EQ(store.GetInt("level", 0), 3);
    EXPECT_EQ(store.GetFloat("volume", 0), 0.25f);
    EXPECT_EQ(store.GetString("name", ""), "Ada");
    for (auto key :
         {"bare", "intAsText", "intFraction", "intTooBig", "floatTooBig", "twoKinds", "unknownKind"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    ASSERT_EQ(log.lines.size(), 1u);
    // All seven bad entries are summed up in one line, not reported one by one.
    EXPECT_TRUE(Contains(log.lines[0], "7 malformed")) << log.lines[0];
    // The next save drops the malformed entries, so the file as it was is kept beside it.
    const std::string original = ReadText(dir.path / "prefs.json");
    auto copies = CorruptCopies(dir.path, "prefs.json");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(Contains(log.lines[0], copies[0])) << log.lines[0];
    EXPECT_EQ(ReadText(dir.path / copies[0]), original);
}

namespace {

// Ways to make the data folder refuse saves; each returns false when it cannot be simulated here.
struct Refusal {
    const char* name;
    // Gets a data folder that already holds a saved document, and may change the whole process and
    // not just that folder.
    std::function<bool(const std::filesystem::path& data)> apply;
    // Does nothing unless a refusal sets it, so callers can run it without checking. It must also
    // cope with an apply that returned false halfway.
    std::function<void()> undo = [] {};
};

// Tries a real save instead of reading permission bits, because those bits do not bind root. The
// probe is removed in case the write did succeed; removing a file that is not there is no error.
bool SavesAreRefused(const std::filesystem::path& data) {
    std::string error;
    bool ok = platform::WriteFileAtomically(data / "probe", "x", &error);
    std::filesystem::remove(data / "probe");
    return !ok;
}

// Lives outside the lambdas because apply fills it and undo, a separate function, reads it back.
rlimit savedFileLimit;

// The first two refusals change only the folder. The last changes a limit and a signal setting of
// the whole process, so its undo has to run before any later test writes a file. SIGXFSZ is
// ignored there because its default action would kill the test run, where an ignored signal lets
// the write return an error.
std::vector<Refusal> Refusals() {
    return {
        {"read-only folder",
         [](const std::filesystem::path& data) {
             ::chmod(data.c_str(), 0555);
             return SavesAreRefused(data);  // root writes anyway
         }},
        {"data folder path is a file",
         [](const std::filesystem::path& data) {
             std::filesystem::remove_all(data);
             WriteText(data, "not a folder");
             return true;
         }},
        // A file-size limit fails writes the way a full disk does, even for root.
        {"full disk",
         [](const std::filesystem::path&) {
             ::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &savedFileLimit);
             // Only the soft limit is lowered. The hard limit stays as it was, which lets an
             // ordinary user raise the soft one again in undo.
             rlimit small = savedFileLimit;
             // Eight bytes are fewer than even the opening {"version":1 of a document, so no
             // complete save fits.
             small.rlim_cur = 8;
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         [] {
             ::setrlimit(RLIMIT_FSIZE, &savedFileLimit);
             ::signal(SIGXFSZ, SIG_DFL);
         }},
    };
}

}  // namespace

// Each refusal runs against a folder where CurrentLevel 2 was saved while saving still worked.
// That old value is what the end of the loop expects to find on disk.
TEST(FilePreferenceStore, RefusedSavesKeepValuesInMemoryAndSaySoOnce) {
    for (const auto& refusal : Refusals()) {
        SCOPED_TRACE(refusal.name);
        TempDir dir;
        auto data = dir.path / "data";
        FilePreferenceStore(data).SetInt("CurrentLevel", 2);
        // Undo runs even when apply gave up, because the full-disk case changes the signal setting
        // before it knows whether the limit could be set.
        if (!refusal.apply(data)) {
            refusal.undo();
            std::cout << "[ NOTE     ] cannot simulate a " << refusal.name << " here; case skipped\n";
            continue;
        }
        LogCapture log;
        // The results are stored now and judged after undo, since the file-size limit would also
        // hit the test's own output if that goes to a file.
        bool results[3];
        {
            // The inner scope closes the store while saves are still refused. Closing is when the
            // "Lost:" line is written, so undoing the refusal earlier would let the last save
            // succeed and the line would not appear.
            FilePreferenceStore store(data);
            results[0] = store.SetInt("CurrentLevel", 3);
            results[1] = store.SetString("PlayerPseudo", "Ada");
            results[2] = store.SetFloat("volume", 0.5f);
            store.DeleteKey("volume");
            // Both values come from memory here, as every save so far has been turned down.
            EXPECT_EQ(store.GetInt("CurrentLevel", 1), 3);
            EXPECT_EQ(store.GetString("PlayerPseudo", "Player"), "Ada");
        }
        refusal.undo();
        EXPECT_FALSE(results[0] || results[1] || results[2]);
        // One notice while the run goes on, and one line at the end saying what was lost.
        EXPECT_EQ(log.lines.size(), 2u);
        // Four changes were refused, three sets and one delete, yet the player is told only once.
        EXPECT_EQ(CountContaining(log.lines, "progress cannot be saved"), 1);
        EXPECT_EQ(CountContaining(log.lines, "Lost: preferences"), 1);
        // Where the data folder was replaced by a file there is no earlier document left to check.
        if (std::filesystem::is_directory(data)) {
            // Failed saves must not leave temporary files behind, and the document must still hold
            // the 2 from before the refusal, not the 3 that existed only in memory.
            EXPECT_EQ(FileNames(data), (std::vector<std::string>{"prefs.json", "prefs.json.lock"}));
            EXPECT_EQ(FilePreferenceStore(data).GetInt("CurrentLevel", 1), 2);
        }
    }
}

// One center schedules and closes, a second reads everything back from the file, and a third
// opened after CancelAll shows that the id counter outlives the reminders.
TEST(FileNotificationCenter, PendingRoundTripsInTimeOrderWithIncreasingIds) {
    TempDir dir;
    platform::NotificationChannel channel;
    channel.id = "doodlederbychannel";
    channel.name = "DoodleDerbyChannel";
    channel.description = "DoodleDerby notifications";
    channel.vibrationPattern = {0, 100, 50};
    auto at = [](int day, int hour) { return platform::LocalDateTime{2027, 3, day, hour, 15, 0}; };
    // Before every reminder here, whatever today is: a reminder that fell due is no longer pending.
    platform::FixedClock clock(at(1, 0));
    std::vector<int> ids;
    {
        platform::FileNotificationCenter center(dir.path, &clock);
        center.RegisterChannel(channel);
        // The reminders are scheduled out of time order, and day 11 comes twice to show how a tie
        // is settled.
        for (auto when : {at(17, 9), at(11, 9), at(13, 9), at(11, 9)}) {
            ids.push_back(
                center.Schedule(Note("Win the race", "Day " + std::to_string(when.day), when), channel.id));
        }
    }
    // Sorted with no equal neighbours means strictly increasing, so later reminders get higher ids
    // even when they are due sooner.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()) &&
                std::adjacent_find(ids.begin(), ids.end()) == ids.end());

    platform::FileNotificationCenter center(dir.path, &clock);
    ASSERT_EQ(center.Channels().size(), 1u);
    EXPECT_EQ(center.Channels()[0].description, channel.description);
    EXPECT_EQ(center.Channels()[0].vibrationPattern, channel.vibrationPattern);
    auto pending = center.Pending();
    ASSERT_EQ(pending.size(), 4u);
    std::vector<int> order;
    for (auto& p : pending) order.push_back(p.id);
    // The days were 17, 11, 13, 11. By time that puts the two on day 11 first, in the order they
    // were scheduled (indexes 1 and 3), then day 13 (index 2), then day 17 (index 0).
    EXPECT_EQ(order, (std::vector<int>{ids[1], ids[3], ids[2], ids[0]}));
    EXPECT_EQ(pending[0].notification.fireTime, at(11, 9));
    EXPECT_EQ(pending[0].channelId, channel.id);
    EXPECT_EQ(pending[3].notification.text, "Day 17");

    center.CancelAll();
    platform::FileNotificationCenter reopened(dir.path, &clock);
    EXPECT_TRUE(reopened.Pending().empty());
    // Ids of cancelled reminders are not handed out again: the counter is kept in the document and
    // CancelAll does not reset it.
    EXPECT_GT(reopened.Schedule(Note("t", "x", at(20, 9)), channel.id), ids.back());
}

TEST(FileNotificationCenter, FormatsPendingRemindersForTheCommandLine) {
    using platform::FileNotificationCenter;
    // An empty list gives a sentence, so the command line never prints nothing at all.
    EXPECT_EQ(FileNotificationCenter::FormatPending({}), "No pending reminders.\n");
    // The later reminder is listed first, so the expected text holds only if FormatPending sorts
    // by time itself and does not rely on its caller.
    std::vector<platform::PendingNotification> pending = {
        {2, "c", Note("Win the race", "Later", {2027, 1, 4, 9, 15, 0})},
        {1, "c", Note("Win the race", "Find the drawing before your opponents!", {2027, 1, 3, 9, 15, 0})},
    };
    EXPECT_EQ(FileNotificationCenter::FormatPending(pending),
              "2027-01-03T09:15:00  Win the race \u2014 Find the drawing before your opponents!\n"
              "2027-01-04T09:15:00  Win the race \u2014 Later\n");
}

// The first part is a file cut off mid-reminder, which is set aside whole. The second is a
// readable document with bad items in it, where only those items are dropped.
TEST(FileNotificationCenter, DamagedFileAndBadItems) {
    {
        TempDir dir;
        WriteText(dir.path / "notifications.json",
                  R"({"version":1,"nextId":3,"channels":[],"pending":[{"id":)");
        LogCapture log;
        platform::FileNotificationCenter center(dir.path);
        EXPECT_TRUE(center.Pending().empty());
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(CorruptCopies(dir.path, "notifications.json").size(), 1u);
    }
    {
        TempDir dir;
        // Three items are bad, each in its own way: a channel without an id, a date that does not
        // exist (30 February), and a number given as text. The reminder with id 4 is the only one
        // fit to load.
        WriteText(dir.path / "notifications.json", R"({"version":1,"nextId":1,"channels":[{"name":"no id"}],
            "pending":[{"id":4,"channel":"c","title":"ok","at":"2027-01-03T09:15:00"},
                       {"id":5,"channel":"c","title":"bad date","at":"2027-02-30T09:15:00"},
                       {"id":6,"channel":"c","title":"bad number","at":"2027-01-03T09:15:00","number":"1"}]})");
        LogCapture log;
        platform::FixedClock clock({2027, 1, 1, 0, 0, 0});  // before the reminder on file
        platform::FileNotificationCenter center(dir.path, &clock);
        ASSERT_EQ(center.Pending().size(), 1u);
        EXPECT_EQ(center.Pending()[0].notification.title, "ok");
        EXPECT_TRUE(center.Channels().empty());
        // One line covers all three dropped items, from both lists.
        EXPECT_EQ(log.lines.size(), 1u);
        // The saved counter lagged behind the ids on file; new ids still go past them.
        EXPECT_EQ(center.Schedule(Note("t", "x", {}), "c"), 5);
    }
}

// A counter near the 32-bit limit is no damage: the file stays, its reminders stay, and new reminders
// take ids no reminder holds, without the counter overflowing.
TEST(FileNotificationCenter, ACounterNearTheIntegerLimitKeepsTheFileAndHandsOutFreeIds) {
    TempDir dir;
    // The counter points at 2147483646, an id already held by a reminder. Above it only 2147483647
    // is left in 32 bits, so of the three ids asked for below at least two must come from the free
    // numbers further down, and 1 is taken as well.
    WriteText(dir.path / "notifications.json", R"({"version":1,"nextId":2147483646,"channels":[{"id":"c"}],
        "pending":[{"id":1,"channel":"c","title":"one","at":"2027-03-01T09:15:00"},
                   {"id":2147483646,"channel":"c","title":"high","at":"2027-03-02T09:15:00"}]})");
    platform::FixedClock clock({2027, 1, 1, 0, 0, 0});
    LogCapture log;
    // Collects the ids Schedule returns and later those found in the file. Three new and two old
    // make five. A shared id would give fewer, and an id stored differently from the one returned
    // would give more.
    std::set<int> ids;
    {
        platform::FileNotificationCenter center(dir.path, &clock);
        EXPECT_EQ(center.Pending().size(), 2u);
        for (int i = 0; i < 3; ++i) ids.insert(center.Schedule(Note("new", "x", {2027, 4, 1, 9, 0, 0}), "c"));
    }
    // The streamed part runs only when the check fails, and then there is at least one line to
    // show.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
    EXPECT_TRUE(CorruptCopies(dir.path, "notifications.json").empty());
    auto pending = platform::FileNotificationCenter(dir.path, &clock).Pending();
    ASSERT_EQ(pending.size(), 5u);
    for (const auto& p : pending) ids.insert(p.id);
    EXPECT_EQ(ids.size(), 5u) << "two reminders share an id";
    // An overflowing counter would typically show up as a negative id.
    for (int id : ids) EXPECT_GT(id, 0);
}

TEST(FileAnalyticsKit, AppendsOneLinePerEventAndReportsAFailureOnce) {
    TempDir dir;
    {
        // The "data" folder does not exist yet, so the kit has to create it. The scope closes the
        // kit before the file is read.
        platform::FileAnalyticsKit kit(dir.path / "data");
        kit.GameStarted("1");
        kit.GameFinished(true, 1, "1");
        // Properties are optional. The finish event before this one passes none and still writes
        // an empty object, so each finish line has the same fields.
        kit.GameFinished(false, 0, "2", {{"mode", "fast"}});
    }
    EXPECT_EQ(ReadText(dir.path / "data" / "analytics.jsonl"),
              "{\"op\":\"start\",\"level\":\"1\"}\n"
              "{\"op\":\"finish\",\"complete\":true,\"score\":1,\"level\":\"1\",\"properties\":{}}\n"
              "{\"op\":\"finish\",\"complete\":false,\"score\":0,\"level\":\"2\",\"properties\":{\"mode\":"
              "\"fast\"}}\n");

    // A plain file where the folder should be makes every append fail. Two events are then sent,
    // but only one line is logged, and neither call disturbs the caller.
    WriteText(dir.path / "file", "not a folder");
    LogCapture log;
    platform::FileAnalyticsKit kit(dir.path / "file");
    kit.GameStarted("1");
    kit.GameFinished(true, 1, "1");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(Contains(log.lines[0], "analytics.jsonl")) << log.lines[0];
}

namespace {

// Two copies of the game on one document: in files of one folder, or on one document in memory.
struct Medium {
    const char* name;
    // Each call opens another copy on the same document, which is how the tests get two copies and
    // how they reopen one.
    std::function<std::unique_ptr<platform::SlotPreferenceStore>()> prefs;
    // The clock is passed as a plain pointer, so the test keeps it alive for as long as the center
    // is in use.
    std::function<std::unique_ptr<platform::SlotNotificationCenter>(platform::Clock*)> notes;
    std::function<std::string()> notesText;  // the reminders document as stored
};

// Both shared documents are created once per call and captured by the lambdas, so all stores made
// from one Medium meet on the same document and keep it alive. The folder path is captured by
// value because the parameter is only a reference. Preferences and reminders have separate
// documents, as they have separate files.
std::vector<Medium> Media(const std::filesystem::path& dir) {
    auto prefsDoc = std::make_shared<platform::MemorySlot::Shared>();
    auto notesDoc = std::make_shared<platform::MemorySlot::Shared>();
    return {
        {"files", [dir] { return std::make_unique<FilePreferenceStore>(dir); },
         [dir](platform::Clock* clock) {
             return std::make_unique<platform::FileNotificationCenter>(dir, clock);
         },
         [dir] { return ReadText(dir / "notifications.json"); }},
        {"memory", [prefsDoc] { return std::make_unique<platform::MemoryPreferenceStore>(prefsDoc); },
         [notesDoc](platform::Clock* clock) {
             return std::make_unique<platform::MemoryNotificationCenter>(notesDoc, clock);
         },
         [notesDoc] { return notesDoc->text.value_or(""); }},
    };
}

}  // namespace

// The same steps run on files and in memory, so both kinds of slot are held to the same merging
// rules.
TEST(SharedDocument, TwoCopiesKeepEachOthersSetsAndDeletes) {
    TempDir dir;
    for (const auto& medium : Media(dir.path)) {
        SCOPED_TRACE(medium.name);
        // These two stores close again at the end of their statements, so both copies opened next
        // start out with "MoneyAmount" and "gone".
        medium.prefs()->SetInt("MoneyAmount", 5);
        medium.prefs()->SetInt("gone", 1);
        auto first = medium.prefs();
        auto second = medium.prefs();

        // A race won in one copy, then a name typed in the other: both reach the document.
        EXPECT_TRUE(first->SetInt("CurrentLevel", 2));
        // The second copy was opened before the first one saved its level. If it wrote out only
        // what it knew, CurrentLevel would be lost here.
        EXPECT_TRUE(second->SetString("PlayerPseudo", "Ada"));
        // A key deleted in one copy stays deleted when the other, which still had it, saves.
        EXPECT_TRUE(second->HasKey("gone"));
        first->DeleteKey("gone");
        // This save must add just questionIndex to the current document. Writing the second copy's
        // whole view would bring "gone" back.
        EXPECT_TRUE(second->SetInt("questionIndex", 3));
        // The same key in both: the later save wins.
        EXPECT_TRUE(first->SetString("PlayerPseudo", "Bea"));

        auto reopened = medium.prefs();
        // Comparing the full contents also proves what is absent: "gone" has not returned, and
        // "Ada" gave way to the later "Bea".
        EXPECT_EQ(reopened->Snapshot(), (FilePreferenceStore::Entries{{"CurrentLevel", 2},
                                                                      {"MoneyAmount", 5},
                                                                      {"PlayerPseudo", std::string("Bea")},
                                                                      {"questionIndex", 3}}));
        // Reads pick up the other copy's saves without a save of their own.
        EXPECT_EQ(second->GetString("PlayerPseudo", "Player"), "Bea");
        EXPECT_FALSE(second->HasKey("gone"));

        // Deleting everything deletes what the other copy added since this one last read.
        first->SetInt("late", 1);
        // The second copy has not read "late", so it cannot delete key by key from its own list;
        // the document itself has to end up empty.
        second->DeleteAll();
        EXPECT_TRUE(medium.prefs()->Snapshot().empty());
        EXPECT_FALSE(first->HasKey("CurrentLevel"));
    }
}

TEST(SharedDocument, TwoCopiesScheduleAndCancelRemindersTogether) {
    TempDir dir;
    const platform::LocalDateTime start{2027, 3, 10, 9, 15, 0};
    platform::FixedClock clock(start);
    platform::NotificationChannel channel;
    channel.id = "doodlederbychannel";
    for (const auto& medium : Media(dir.path)) {
        SCOPED_TRACE(medium.name);
        // The previous medium's round left the clock a day ahead, which would make the first
        // reminder due immediately.
        clock.Set(start);
        auto first = medium.notes(&clock);
        auto second = medium.notes(&clock);
        first->RegisterChannel(channel);
        const int a = first->Schedule(Note("Win the race", "first", start.AddDays(1)), channel.id);
        const int b = second->Schedule(Note("Win the race", "second", start.AddDays(3)), channel.id);
        const int c = first->Schedule(Note("Win the race", "first again", start.AddDays(7)), channel.id);
        // Ids keep rising across copies. The second copy must take the counter from the document,
        // otherwise a and b would be the same number.
        EXPECT_TRUE(a < b && b < c) << a << " " << b << " " << c;
        auto reopened = medium.notes(&clock);
        ASSERT_EQ(reopened->Pending().size(), 3u);
        EXPECT_EQ(reopened->Channels().size(), 1u);
        // The second copy scheduled only one reminder itself and sees the other two without saving
        // again.
        EXPECT_EQ(second->Pending().size(), 3u);

        // Cancelling in one copy cancels what the other scheduled too.
        second->CancelAll();
        EXPECT_TRUE(first->Pending().empty());
        EXPECT_TRUE(medium.notes(&clock)->Pending().empty());

        // A reminder whose time has come is delivered: off the pending list at once, out of the
        // document at the next save.
        first->Schedule(Note("Win the race", "soon", start.AddDays(1)), channel.id);
        first->Schedule(Note("Win the race", "later", start.AddDays(3)), channel.id);
        // The clock now stands exactly at the fire time of "soon". A reminder counts as due when
        // its time is reached, not only once it has passed.
        clock.Set(start.AddDays(1));
        ASSERT_EQ(second->Pending().size(), 1u);
        EXPECT_EQ(second->Pending()[0].notification.text, "later");
        // Reading the pending list filters out the due reminder but does not rewrite the document.
        EXPECT_TRUE(Contains(medium.notesText(), "soon"));
        // Registering the channel serves here as a save that has nothing to do with reminders,
        // which shows that any save clears out the due ones.
        second->RegisterChannel(channel);
        EXPECT_FALSE(Contains(medium.notesText(), "soon"));
        EXPECT_TRUE(Contains(medium.notesText(), "later"));
    }
}

TEST(SharedDocument, AnotherProcessSavesOnlyOnceTheLockIsFree) {
    TempDir dir;
    // This slot stands on the same path the store uses, so holding its lock plays the part of
    // another copy in the middle of a save.
    platform::FileSlot slot(dir.path / "prefs.json");
    std::string lockError;
    ASSERT_TRUE(slot.Lock(lockError)) << lockError;
    pid_t child = ::fork();
    // The child ends with _exit, which skips the destructors it inherited. Otherwise its copy of
    // the temporary folder object and the test framework's closing work would run a second time.
    if (child == 0) {
        bool ok = FilePreferenceStore(dir.path).SetInt("CurrentLevel", 2);
        ::_exit(ok ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    // While the lock is held the other process waits before it even reads the file.
    ::usleep(200 * 1000);
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child is still running, so after the pause it must
    // still be waiting for the lock.
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the save went ahead under another copy's lock";
    EXPECT_FALSE(std::filesystem::exists(dir.path / "prefs.json"));
    slot.Unlock();
    // Without WNOHANG this blocks until the child is done, which can happen only after the unlock
    // above. Exit code 0 then means its SetInt returned true.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(FilePreferenceStore(dir.path).GetInt("CurrentLevel", 1), 2);
}

// Whatever stands where the lock file belongs (a folder, a FIFO, a socket, a link) would turn locking off:
// it is moved aside, a lock file of the folder's own takes its place, and a second copy is kept out.
TEST(SharedDocument, WhatStandsInTheLockFilesPlaceIsMovedAsideAndLockingHolds) {
    using Make = std::function<void(const std::filesystem::path& lock, const std::filesystem::path& outside)>;
    // The first member is more than a label: it is also part of the expected message, as in "was a
    // FIFO, not a regular file", so the wording here and in the log must match.
    const std::vector<std::pair<const char*, Make>> kinds = {
        {"a folder", [](auto& lock, auto&) { std::filesystem::create_directory(lock); }},
        {"a FIFO", [](auto& lock, auto&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
        {"a socket",
         [](auto& lock, auto&) {
             // Binding creates the socket's file, and closing the descriptor leaves that file
             // behind, so what remains is a dead socket in the lock file's place.
             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             const std::string path = lock.string();
             // sun_path is a fixed array. Requiring the path to be shorter keeps the copy inside
             // it and leaves a zero at the end, as addr starts out zeroed.
             ASSERT_LT(path.size(), sizeof addr.sun_path);
             std::copy(path.begin(), path.end(), addr.sun_path);
             ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(fd);
         }},
        {"a symbolic link",
         [](auto& lock, auto& outside) {
             // The link leads to a file with contents of its own, so the test can tell whether
             // anything was written through it.
             WriteText(outside, "theirs");
             std::filesystem::create_symlink(outside, lock);
         }},
    };
    for (const auto& [kind, make] : kinds) {
        SCOPED_TRACE(kind);
        TempDir dir;
        const auto lock = dir.path / "prefs.json.lock", outside = dir.path / "outside";
        make(lock, outside);
        LogCapture log;
        EXPECT_TRUE(FilePreferenceStore(dir.path).SetInt("CurrentLevel", 2));
        EXPECT_EQ(CountContaining(log.lines, std::string("was ") + kind + ", not a regular file"), 1)
            << (log.lines.empty() ? "" : log.lines[0]);
        // symlink_status looks at the entry itself and does not follow it. With plain status, a
        // link to a regular file would pass too.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lock)));
        EXPECT_EQ(CorruptCopies(dir.path, "prefs.json.lock").size(), 1u);
        // Only the link case creates this file. Its text must be untouched, which shows that the
        // link was moved and its target left alone.
        if (std::filesystem::exists(outside)) {
            EXPECT_EQ(ReadText(outside), "theirs");
        }
        // Both slots are in one process, so the lock has to hold between slots and not merely
        // between processes.
        platform::FileSlot first(dir.path / "prefs.json"), second(dir.path / "prefs.json");
        std::string error;
        ASSERT_TRUE(first.Lock(error)) << error;
        // The second slot tries once and gives up. Waiting would be pointless here, since the same
        // thread holds the lock and could not release it meanwhile.
        second.SetLockWait(platform::DocumentSlot::LockWait::Once);
        EXPECT_FALSE(second.Lock(error));
        first.Unlock();
        EXPECT_TRUE(second.Lock(error)) << error;
        second.Unlock();
        EXPECT_EQ(FilePreferenceStore(dir.path).GetInt("CurrentLevel", 1), 2);
    }
}

// A document of a few megabytes (far above what the game writes) is read, and written back with a change;
// a save that would pass the write limit keeps the document as it was and says so.
TEST(SharedDocument, LargeDocumentsAreWrittenBackAndOneTooLargeKeepsTheOldFile) {
    TempDir dir;
    // 3u << 20 is 3145728 bytes, or 3 MiB.
    const std::string big(3u << 20, 'x');
    WriteText(dir.path / "prefs.json", R"({"version":1,"entries":{"note":{"text":")" + big + R"("}}})");
    LogCapture log;
    {
        FilePreferenceStore store(dir.path);
        EXPECT_EQ(store.GetString("note", "").size(), big.size());
        EXPECT_TRUE(store.SetInt("CurrentLevel", 2));
        EXPECT_TRUE(log.lines.empty()) << log.lines[0];
        const std::string before = ReadText(dir.path / "prefs.json");
        // The text alone is as long as the write limit, so with its key and the JSON around it the
        // document must go over.
        EXPECT_FALSE(store.SetString("huge", std::string(platform::DocumentSlot::MAX_WRITE_BYTES, 'y')));
        // The size is checked before the old file is given up: it is still the same byte for byte,
        // including the level saved a moment ago.
        EXPECT_EQ(ReadText(dir.path / "prefs.json"), before);
        ASSERT_EQ(CountContaining(log.lines, "the saved document is kept as it was"), 1);
        // A refused value stays in memory, so "huge" has to go before the store closes. The
        // document then fits the limit again and can be saved.
        store.DeleteKey("huge");
    }
    FilePreferenceStore after(dir.path);
    EXPECT_EQ(after.GetInt("CurrentLevel", 1), 2);
    EXPECT_EQ(after.GetString("note", "").size(), big.size());
    EXPECT_FALSE(after.HasKey("huge"));
}

// Copies saving at the same moment, in processes of their own: every key and every reminder of each
// reaches the files, and no two reminders share an id.
TEST(SharedDocument, ProcessesSavingAtOnceLoseNothing) {
    // KEYS / REMINDERS is 40, so each copy schedules at k = 0, 40, 80, 120 and 160, spreading its
    // five reminders between its saves. The totals expected at the end are 4 * 200 = 800 keys and
    // 4 * 5 = 20 reminders.
    constexpr int COPIES = 4, KEYS = 200, REMINDERS = 5;
    TempDir dir;
    std::vector<pid_t> children;
    for (int copy = 0; copy < COPIES; ++copy) {
        pid_t child = ::fork();
        if (child == 0) {
            // The stores are opened after the fork, so each process has its own and they meet only
            // through the files.
            FilePreferenceStore prefs(dir.path);
            platform::FixedClock clock({2027, 3, 10, 9, 15, 0});
            platform::FileNotificationCenter notes(dir.path, &clock);
            platform::NotificationChannel channel;
            channel.id = "c";
            notes.RegisterChannel(channel);
            bool ok = true;
            for (int k = 0; k < KEYS; ++k) {
                // The call stands to the left of && so that it still runs after an earlier
                // failure; the other way round, one failed save would skip all the rest.
                ok = prefs.SetInt("copy" + std::to_string(copy) + "." + std::to_string(k), k) && ok;
                if (k % (KEYS / REMINDERS) == 0)
                    notes.Schedule(Note("Win the race", std::to_string(copy), {2027, 4, 1, 9, 0, 0}), "c");
            }
            ::_exit(ok ? 0 : 1);
        }
        ASSERT_GT(child, 0);
        children.push_back(child);
    }
    // All children are waited for before anything is read, so the counts below see finished files.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Key names begin with the copy's number, so no two processes write the same key and each one
    // lost would show in the count.
    EXPECT_EQ(FilePreferenceStore(dir.path).Snapshot().size(), size_t(COPIES * KEYS));
    platform::FixedClock clock({2027, 3, 10, 9, 15, 0});
    auto pending = platform::FileNotificationCenter(dir.path, &clock).Pending();
    ASSERT_EQ(pending.size(), size_t(COPIES * REMINDERS));
    std::set<int> ids;
    for (const auto& p : pending) ids.insert(p.id);
    EXPECT_EQ(ids.size(), pending.size());
}

namespace {

// A memory slot whose lock is granted later, as a browser's lock manager grants it: a save is queued, and
// runs when the test grants the lock.
class LockLaterSlot final : public platform::DocumentSlot {
  public:
    // Shared between the test and the slot, so the test can still ask for a grant after the store
    // and its slot are gone.
    struct Grants {
        std::function<void()> queued;
        // Counts the saves that were queued, not the calls to QueueSave: a call made while one is
        // already waiting adds nothing.
        int requests = 0;
        // True only while a granted save runs. QueueSave then refuses to queue, so that the
        // running save writes now and does not wait for yet another grant.
        bool locked = false;
        // Runs the queued save inside the lock; false when none waits.
        bool Grant() {
            if (!queued) return false;
            // The save is taken out before it runs, so the queue is already empty during the call.
            // The explicit nullptr is needed because a moved-from std::function may still hold
            // something.
            auto save = std::move(queued);
            queued = nullptr;
            locked = true;
            save();
            locked = false;
            return true;
        }
    };

    LockLaterSlot(std::shared_ptr<platform::MemorySlot::Shared> doc, std::shared_ptr<Grants> grants)
        : _memory(std::move(doc)), _grants(std::move(grants)) {}
    // Drops the waiting save together with its slot. Otherwise a later grant would run a save for
    // a store that no longer exists.
    ~LockLaterSlot() override { _grants->queued = nullptr; }

    std::string Name() const override { return _memory.Name(); }
    std::string Place() const override { return _memory.Place(); }
    // Locking directly is not delayed; only QueueSave waits for a grant. That lets a closing store
    // write at once.
    bool Lock(std::string& error) override { return _memory.Lock(error); }
    void Unlock() override { _memory.Unlock(); }
    // Returns true when a save is waiting and false when the caller is already inside a grant. A
    // second save is not stored, because the first one collects its changes when it runs and so
    // covers whatever was added since.
    bool QueueSave(const std::function<void()>& save) override {
        if (_grants->locked) return false;
        if (!_grants->queued) {
            _grants->queued = save;
            ++_grants->requests;
        }
        return true;
    }
    bool MayHaveChanged() override { return _memory.MayHaveChanged(); }
    Reading Read() override { return _memory.Read(); }
    bool Write(const std::string& text, std::string& error) override { return _memory.Write(text, error); }
    bool MoveAside(std::string& result) override { return _memory.MoveAside(result); }
    std::optional<std::string> CopyAside(const std::string& text) override { return _memory.CopyAside(text); }

  private:
    platform::MemorySlot _memory;
    std::shared_ptr<Grants> _grants;
};

}  // namespace

// Saves that wait for a lock granted later: the copy reads its changes at once, writes them all in one
// save once the lock comes, merged with what another copy saved meanwhile, and reports no refusal.
TEST(SharedDocument, QueuedSavesWaitForTheLockAndMergeWhatOthersSavedMeanwhile) {
    auto doc = std::make_shared<platform::MemorySlot::Shared>();
    auto grants = std::make_shared<LockLaterSlot::Grants>();
    LogCapture log;
    platform::MemoryPreferenceStore other(doc);
    other.SetInt("Wins", 3);
    // This copy can only queue its saves, while "other" works on the same document and writes
    // immediately.
    platform::SlotPreferenceStore tab(std::make_unique<LockLaterSlot>(doc, grants));
    // Taken after the other copy's save, so from here on a change of version means the waiting
    // copy wrote too early.
    const uint64_t before = doc->version;

    // True here means accepted: the save is queued, though nothing has been written yet.
    EXPECT_TRUE(tab.SetInt("CurrentLevel", 2));
    // The document holds 3, so adding 1 gives 4. After the delete below, the same call starts from
    // the default 0 and gives 1.
    EXPECT_EQ(tab.AddInt("Wins", 1, 0), 4);
    tab.DeleteKey("Wins");
    EXPECT_EQ(tab.AddInt("Wins", 1, 0), 1);
    EXPECT_EQ(tab.GetInt("CurrentLevel", 1), 2);
    EXPECT_EQ(doc->version, before) << "written before the lock was granted";
    EXPECT_EQ(grants->requests, 1) << "one queued save covers every change";

    // Another copy saves while this one waits; the queued save adds to what it finds.
    other.SetString("PlayerPseudo", "Bea");
    other.AddInt("Coins", 5, 0);
    // The addition is kept as a step, not as a finished total. When the save runs it finds the
    // other copy's 5 and makes it 7; writing this copy's own sum could lose those 5.
    tab.AddInt("Coins", 2, 0);
    ASSERT_TRUE(grants->Grant());
    // Wins ends at 1 because the changes are applied in order to the stored 3: the delete removes
    // it, and the last addition starts again from 0. PlayerPseudo, which this copy never touched,
    // is kept.
    EXPECT_EQ(platform::MemoryPreferenceStore(doc).Snapshot(),
              (platform::SlotPreferenceStore::Entries{
                  {"CurrentLevel", 2}, {"Wins", 1}, {"Coins", 7}, {"PlayerPseudo", std::string("Bea")}}));
    EXPECT_EQ(tab.GetInt("Coins", 0), 7);
    EXPECT_FALSE(grants->Grant()) << "nothing left queued";

    // Reminders: a batch that cancels and schedules waits as one save; another copy's reminder stays apart.
    auto notesDoc = std::make_shared<platform::MemorySlot::Shared>();
    platform::FixedClock clock({2027, 3, 10, 9, 15, 0});
    platform::MemoryNotificationCenter otherNotes(notesDoc, &clock);
    platform::NotificationChannel channel;
    channel.id = "c";
    otherNotes.RegisterChannel(channel);
    // Uses the same grants object as the preferences. It holds one waiting save at a time, so the
    // queue had to be empty before this point.
    platform::SlotNotificationCenter tabNotes(std::make_unique<LockLaterSlot>(notesDoc, grants), &clock);
    // The batch joins the cancel and the three schedules into one save, so no other copy can see
    // the document with the old reminders gone and the new ones missing.
    tabNotes.BeginBatch();
    tabNotes.CancelAll();
    for (int day = 1; day <= 3; ++day)
        tabNotes.Schedule(Note("Win the race", "tab", {2027, 3, 10 + day, 9, 0, 0}), "c");
    tabNotes.EndBatch();
    // The copy already shows its own three reminders while its save is still waiting.
    EXPECT_EQ(tabNotes.Pending().size(), 3u);
    otherNotes.Schedule(Note("Win the race", "other", {2027, 3, 20, 9, 0, 0}), "c");
    ASSERT_TRUE(grants->Grant());
    auto pending = platform::MemoryNotificationCenter(notesDoc, &clock).Pending();
    // The three left are the batch's own. The cancel was applied to the document as it stood at
    // the grant, so it also removed "other", scheduled after the batch had ended.
    ASSERT_EQ(pending.size(), 3u) << "the cancel ran under the lock, after the other copy's schedule";
    std::set<int> ids;
    for (const auto& p : pending) ids.insert(p.id);
    EXPECT_EQ(ids.size(), 3u);
    // Waiting for a lock is not a refused save, so nothing may be logged.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A store closed while its save waits for the lock writes it at once.
TEST(SharedDocument, AStoreClosedWithAQueuedSaveWritesItAtOnce) {
    auto doc = std::make_shared<platform::MemorySlot::Shared>();
    auto grants = std::make_shared<LockLaterSlot::Grants>();
    {
        platform::SlotPreferenceStore tab(std::make_unique<LockLaterSlot>(doc, grants));
        tab.SetInt("CurrentLevel", 5);
        // No text at all has been stored, which proves that the save is still waiting when the
        // scope ends.
        EXPECT_FALSE(doc->text.has_value());
    }
    // Closing took the save off the queue, so it cannot run a second time. The value read next was
    // written by the closing itself.
    EXPECT_FALSE(grants->Grant());
    EXPECT_EQ(platform::MemoryPreferenceStore(doc).GetInt("CurrentLevel", 1), 5);
}

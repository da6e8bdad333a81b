// The stored encoding of every value type, refused writes and the "pref" trace event.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "../GameFixture.h"
#include "game/services/PreferenceService.h"

using Kestrune::Storage::PreferenceFormatError;
using Kestrune::Storage::PreferenceService;
using platform::PrefEntry;

namespace {

// Writes values of many types through PreferenceService and checks both the raw store entry and
// the value read back. Set reduces a value to one of three stored kinds, integer, float or text,
// and Get converts that kind back to the requested type. Absent entries and entries of another
// kind give the default, text that cannot be parsed throws PreferenceFormatError, and a refused
// write is reported by Set's false result. The tests switch the global store pointer to cover
// refusing and absent stores, and set it back at their end.
struct SavedRecord {
    int32_t level = 0;
    std::string name;
    // Compares member by member; the assertions on whole records rely on it.
    bool operator==(const SavedRecord&) const = default;
};
// Generates the to_json and from_json functions that the JSON library finds through the type's
// namespace, so the macro has to stand in the same namespace as the record. A field without an
// entry in the JSON makes the read throw.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SavedRecord, level, name)

class PreferenceServiceTest : public GameFixture {
  protected:
    // Reads the store directly, past PreferenceService, so the tests see the stored kind and not a
    // converted value. An unwritten key makes at() throw.
    PrefEntry Entry(const std::string& key) const { return store.Snapshot().at(key); }
};

TEST_F(PreferenceServiceTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    EXPECT_EQ(PreferenceService::Get<int32_t>("questionIndex", 0), 0);
    EXPECT_EQ(PreferenceService::Get<int32_t>("CurrentLevel", 1), 1);
    EXPECT_EQ(PreferenceService::Get<std::string>("PlayerPseudo", "Player"), "Player");
    EXPECT_TRUE(PreferenceService::Get<bool>("SOUND_KEY", true));
    EXPECT_FALSE(PreferenceService::Get<bool>("VIBRATE_KEY", false));
    EXPECT_EQ(PreferenceService::Get<int64_t>("long", 5), 5);
    // The default takes the same 32-bit path as a stored double, so an absent 0.1 reads as
    // 0.10000000149011612, just as a saved one does.
    EXPECT_DOUBLE_EQ(PreferenceService::Get<double>("double", 0.1), double(0.1f));
    // Reading a default must not save it: neither an entry nor a trace event may appear.
    EXPECT_TRUE(store.Snapshot().empty());
    EXPECT_TRUE(TracesNamed("pref").empty());
}

TEST_F(PreferenceServiceTest, BoolAndIntegersShareTheIntegerKind) {
    PreferenceService::Set<bool>("k", true);
    EXPECT_EQ(Entry("k"), PrefEntry(int32_t(1)));
    EXPECT_EQ(PreferenceService::Get<int32_t>("k", 5), 1);
    PreferenceService::Set<bool>("k", false);
    EXPECT_EQ(Entry("k"), PrefEntry(int32_t(0)));

    PreferenceService::Set<int32_t>("k", 7);
    // Any nonzero integer reads as true, not just the 1 that a bool is stored as.
    EXPECT_TRUE(PreferenceService::Get<bool>("k", false));
    PreferenceService::Set<int32_t>("k", 0);
    EXPECT_FALSE(PreferenceService::Get<bool>("k", true));

    PreferenceService::Set<int16_t>("k", -2);
    EXPECT_EQ(Entry("k"), PrefEntry(int32_t(-2)));
    EXPECT_EQ(PreferenceService::Get<int16_t>("k", 3), -2);
    PreferenceService::Set<int32_t>("k", 70000);
    // Reading a wider entry keeps the low 16 bits instead of clamping or giving the default: 70000
    // - 65536 = 4464.
    EXPECT_EQ(PreferenceService::Get<int16_t>("k", 3), int16_t(70000 - 65536));
    EXPECT_EQ(PreferenceService::Get<int16_t>("absent", 3), 3);
}

TEST_F(PreferenceServiceTest, WideFloatsRoundThroughThirtyTwoBits) {
    PreferenceService::Set<double>("d", 0.1);
    // The entry holds a 32-bit float, so the precision is lost on writing, and the read below
    // shows the widened value.
    EXPECT_EQ(Entry("d"), PrefEntry(0.1f));
    EXPECT_EQ(PreferenceService::Get<double>("d", 0), 0.10000000149011612);

    PreferenceService::Set<long double>("m", 2.5000001L);
    // Floats near 2.5 lie about 0.00000024 apart, so the extra 0.0000001 is less than half a gap
    // and rounds away.
    EXPECT_EQ(Entry("m"), PrefEntry(2.5f));
    EXPECT_EQ(PreferenceService::Get<long double>("m", 0), 2.5L);
    EXPECT_EQ(PreferenceService::Get<long double>("absent", 0.1L), static_cast<long double>(0.1f));

    PreferenceService::Set<float>("f", 1.25f);
    // 1.25 has an exact binary form, so here an exact comparison holds.
    EXPECT_EQ(PreferenceService::Get<float>("f", 0), 1.25f);
}

TEST_F(PreferenceServiceTest, MissingTextIsStoredAndReadAsEmptyText) {
    EXPECT_EQ(PreferenceService::Get<const char*>("absent", nullptr), "");
    EXPECT_EQ(PreferenceService::Get<std::optional<std::string>>("absent", std::nullopt), "");

    // A null pointer and an empty optional are both accepted and become text entries, so a later
    // read cannot tell them from text that was really empty.
    PreferenceService::Set<const char*>("a", nullptr);
    EXPECT_EQ(Entry("a"), PrefEntry(std::string()));
    PreferenceService::Set<std::optional<std::string>>("b", std::nullopt);
    EXPECT_EQ(Entry("b"), PrefEntry(std::string()));

    // The type is deduced from the literal here, and the entry still reads back as std::string.
    // The accented letter shows that UTF-8 bytes pass through unchanged.
    PreferenceService::Set("c", "Zoë");
    EXPECT_EQ(PreferenceService::Get<std::string>("c", "Player"), "Zoë");
    PreferenceService::Set<std::string>("", "empty key");
    EXPECT_EQ(PreferenceService::Get<std::string>("", ""), "empty key");
}

// The store's integer kind has 32 bits, so 64-bit values go in as text. The two extreme values
// would not survive any narrower path.
TEST_F(PreferenceServiceTest, LongIsStoredAsDecimalText) {
    struct Case {
        int64_t value;
        const char* text;
    };
    for (Case c : {Case{-12, "-12"},
                   {0, "0"},
                   {INT64_MAX, "9223372036854775807"},
                   {INT64_MIN, "-9223372036854775808"}}) {
        PreferenceService::Set<int64_t>("l", c.value);
        EXPECT_EQ(Entry("l"), PrefEntry(std::string(c.text)));
        EXPECT_EQ(PreferenceService::Get<int64_t>("l", 5), c.value);
    }
    // Where int64_t is an alias of long, long long is a separate type of the same size, so it
    // needs its own check.
    PreferenceService::Set<long long>("ll", -3);
    EXPECT_EQ(PreferenceService::Get<long long>("ll", 0), -3);

    for (const char* bad : {"", "12a", " 12", "+", "99999999999999999999"}) {
        // Writes to the store directly, since Set cannot produce such text. Trailing letters, a
        // leading space, a sign without digits and a 20-digit number beyond the 64-bit range must
        // throw, not quietly give the default 5.
        store.SetString("l", bad);
        EXPECT_THROW(PreferenceService::Get<int64_t>("l", 5), PreferenceFormatError) << '"' << bad << '"';
    }
}

TEST_F(PreferenceServiceTest, DateTimeIsStoredInIsoLocalForm) {
    platform::LocalDateTime when{2024, 3, 5, 7, 8, 9};
    PreferenceService::Set("when", when);
    // Every field is padded to full width: month 3 becomes 03 and second 9 becomes 09.
    EXPECT_EQ(Entry("when"), PrefEntry(std::string("2024-03-05T07:08:09")));
    // The empty date-time passed here is just the default; the result must be the stored one.
    EXPECT_EQ(PreferenceService::Get("when", platform::LocalDateTime{}), when);

    platform::LocalDateTime fallback{2030, 12, 31, 23, 59, 59};
    EXPECT_EQ(PreferenceService::Get("absent", fallback), fallback);

    // The device-locale form an older build might have written does not parse.
    store.SetString("when", "05/03/2024 07:08:09");
    EXPECT_THROW(PreferenceService::Get("when", fallback), PreferenceFormatError);
}

TEST_F(PreferenceServiceTest, RecordsGoThroughJsonAndAbsentGivesNoValue) {
    SavedRecord fallback{3, "default"};
    // Unlike the other types, a record that is absent does not give the fallback passed in. The
    // caller gets no value and has to handle that.
    EXPECT_EQ(PreferenceService::Get("rec", fallback), std::nullopt);
    store.SetString("rec", "");
    EXPECT_EQ(PreferenceService::GetRecord<SavedRecord>("rec"), std::nullopt);

    SavedRecord saved{12, "Zoë"};
    PreferenceService::Set("rec", saved);
    // ASSERT, because std::get on an entry of another kind would throw in the next check.
    ASSERT_TRUE(std::holds_alternative<std::string>(Entry("rec")));
    // Compares parsed JSON rather than text, so field order and spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(std::get<std::string>(Entry("rec"))),
              (nlohmann::json{{"level", 12}, {"name", "Zoë"}}));
    EXPECT_EQ(PreferenceService::Get("rec", fallback), saved);

    // The first text is not JSON at all; the second is valid JSON with text where the level needs
    // a number. Both must come out as the same error type, so callers do not have to know the JSON
    // library's own exceptions.
    for (const char* bad : {"{not json", "{\"level\": \"twelve\", \"name\": \"x\"}"}) {
        store.SetString("rec", bad);
        EXPECT_THROW(PreferenceService::GetRecord<SavedRecord>("rec"), PreferenceFormatError) << bad;
    }
}

// Kinds are not converted into each other: the text "7" does not read as the number 7 but gives
// the default 4. The second Set also shows that a key can change its kind.
TEST_F(PreferenceServiceTest, EntryOfAnotherKindReadsAsTheDefault) {
    PreferenceService::Set<std::string>("k", "7");
    EXPECT_EQ(PreferenceService::Get<int32_t>("k", 4), 4);
    PreferenceService::Set<float>("k", 7.f);
    EXPECT_EQ(PreferenceService::Get<std::string>("k", "none"), "none");
}

TEST_F(PreferenceServiceTest, EveryWriteIsTracedWithItsKind) {
    PreferenceService::Set<bool>("SOUND_KEY", true);
    PreferenceService::Set<double>("d", 0.5);
    PreferenceService::Set<int64_t>("l", -12);
    PreferenceService::Set<std::string>("PlayerPseudo", "Zoë");
    PreferenceService::Set("rec", SavedRecord{1, "a"});
    // The trace shows the stored form, so the 64-bit -12 appears as text and the bool as the
    // integer 1.
    auto events = TracesNamed("pref");
    // ASSERT keeps the loop below within the five expected rows.
    ASSERT_EQ(events.size(), 5u);
    const nlohmann::json expected[] = {
        {{"key", "SOUND_KEY"}, {"kind", "int"}, {"value", 1}},
        {{"key", "d"}, {"kind", "float"}, {"value", 0.5}},
        {{"key", "l"}, {"kind", "text"}, {"value", "-12"}},
        {{"key", "PlayerPseudo"}, {"kind", "text"}, {"value", "Zoë"}},
        {{"key", "rec"}, {"kind", "text"}, {"value", std::get<std::string>(Entry("rec"))}},
    };
    // Checks just the fields listed above, so an event may carry others, such as its time stamps.
    for (size_t i = 0; i < events.size(); ++i)
        for (const auto& [field, value] : expected[i].items()) EXPECT_EQ(events[i][field], value) << i;
}

// A store whose every write fails, as a full disk would.
class RefusingStore final : public platform::PreferenceStore {
  public:
    // The reads behave like an empty store and hand back the default they are given.
    bool HasKey(const std::string&) const override { return false; }
    int32_t GetInt(const std::string&, int32_t d) const override { return d; }
    float GetFloat(const std::string&, float d) const override { return d; }
    std::string GetString(const std::string&, const std::string& d) const override { return d; }
    // The comma expression counts the attempt first and then returns false.
    bool SetInt(const std::string&, int32_t) override { return ++writes, false; }
    bool SetFloat(const std::string&, float) override { return ++writes, false; }
    bool SetString(const std::string&, const std::string&) override { return ++writes, false; }
    void DeleteKey(const std::string&) override {}
    void DeleteAll() override {}
    int writes = 0;
};

TEST_F(PreferenceServiceTest, RefusedWriteReturnsFalseWithoutThrowing) {
    RefusingStore refusing;
    platform::GetServices().prefs = &refusing;
    EXPECT_FALSE(PreferenceService::Set<int32_t>("CurrentLevel", 2));
    EXPECT_FALSE(PreferenceService::Set<double>("d", 1.0));
    EXPECT_FALSE(PreferenceService::Set<std::string>("PlayerPseudo", "x"));
    EXPECT_FALSE(PreferenceService::Set("rec", SavedRecord{}));
    // Each of the four Set calls reaches the store exactly once, so a refused write is not tried
    // again.
    EXPECT_EQ(refusing.writes, 4);
    EXPECT_EQ(PreferenceService::Get<int32_t>("CurrentLevel", 1), 1);
    // `refusing` is a local object, so the global pointer must leave it before the test returns.
    platform::GetServices().prefs = &store;
}

}  // namespace

// Without a store nothing pretends to be saved: reads give the defaults and every write reports failure.
TEST_F(PreferenceServiceTest, WithoutAStoreWritesAreRefusedAndReadsGiveTheDefaults) {
    // A null store is a supported state: each write below returns false and each read gives its
    // default, without a crash.
    platform::GetServices().prefs = nullptr;
    EXPECT_FALSE(PreferenceService::Set<int32_t>("CurrentLevel", 4));
    EXPECT_FALSE(PreferenceService::Set<std::string>("PlayerPseudo", "Ada"));
    EXPECT_EQ(PreferenceService::Get<int32_t>("CurrentLevel", 1), 1);
    EXPECT_EQ(PreferenceService::Get<std::string>("PlayerPseudo", "Player"), "Player");
    platform::GetServices().prefs = &store;
    // Setting the store again must not bring the refused values back; they were dropped, not held
    // for later.
    EXPECT_TRUE(store.Snapshot().empty()) << "the set store saw none of it";
}

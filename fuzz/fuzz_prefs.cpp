// Fuzzes the preference file reader: any bytes either fail with a reason or give entries that are
// written back and read again unchanged; a store opened on them and saving a key leaves a whole document
// that keeps every good entry.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/store/FilePreferenceStore.h"
#include "platform/store/MemoryPreferenceStore.h"

using platform::FilePreferenceStore;

namespace {

// Runs input through the preference reader twice over: once through a store that saves into a
// shared in-memory document, and once through a direct write and reread. Entries match when they
// hold the same type and value; floats are compared by their bits, so 0 and -0 differ, while any
// two NaNs match because NaN never equals itself. Input that does not parse whole goes through the
// store part only. A broken rule traps, which the fuzzer reports as a crash.
bool SameEntry(const platform::PrefEntry& a, const platform::PrefEntry& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) {
        float g = std::get<float>(b);
        return (std::isnan(*f) && std::isnan(g)) || std::memcmp(f, &g, sizeof g) == 0;
    }
    return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    FilePreferenceStore::Entries entries;
    std::string error;
    std::vector<std::string> skipped;
    const bool whole = FilePreferenceStore::Parse(text, entries, error, skipped);
    if (!whole && error.empty()) __builtin_trap();

    platform::Log::SetQuietStderr(true);
    auto document = std::make_shared<platform::MemorySlot::Shared>();
    document->text = text;
    {
        // The store lives in its own block, so it is destroyed before the document it writes to is
        // examined.
        platform::MemoryPreferenceStore store(document);
        store.SetInt("fuzz.saved", 1);
    }
    FilePreferenceStore::Entries merged;
    std::vector<std::string> skippedMerged;
    if (!document->text || !FilePreferenceStore::Parse(*document->text, merged, error, skippedMerged) ||
        !skippedMerged.empty() || merged.count("fuzz.saved") != 1)
        __builtin_trap();
    // After a partial read, the entries are not held against the merged document.
    if (!whole) return 0;
    // The saved key is left out because the store has overwritten any value the input gave it.
    for (const auto& [key, entry] : entries)
        if (key != "fuzz.saved" && (!merged.count(key) || !SameEntry(entry, merged.at(key))))
            __builtin_trap();

    // With the default handler, dump throws on invalid UTF-8; replacing the bad bytes lets such
    // strings be written.
    std::string saved =
        FilePreferenceStore::ToJson(entries).dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    FilePreferenceStore::Entries again;
    std::vector<std::string> skippedAgain;
    if (!FilePreferenceStore::Parse(saved, again, error, skippedAgain) || !skippedAgain.empty())
        __builtin_trap();
    // Equal sizes, together with finding each key below, rule out extra keys in the reread.
    if (again.size() != entries.size()) __builtin_trap();
    for (const auto& [key, entry] : entries) {
        auto it = again.find(key);
        if (it == again.end() || !SameEntry(entry, it->second)) __builtin_trap();
    }
    return 0;
}

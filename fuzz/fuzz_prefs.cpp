// Fuzzes the preference file reader: any bytes either fail with a reason or give entries that are
// written back and read again unchanged.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FilePreferenceStore.h"

using platform::FilePreferenceStore;

namespace {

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
    if (!FilePreferenceStore::Parse(text, entries, error, skipped)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    std::string saved =
        FilePreferenceStore::ToJson(entries).dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    FilePreferenceStore::Entries again;
    std::vector<std::string> skippedAgain;
    if (!FilePreferenceStore::Parse(saved, again, error, skippedAgain) || !skippedAgain.empty())
        __builtin_trap();
    if (again.size() != entries.size()) __builtin_trap();
    for (const auto& [key, entry] : entries) {
        auto it = again.find(key);
        if (it == again.end() || !SameEntry(entry, it->second)) __builtin_trap();
    }
    return 0;
}

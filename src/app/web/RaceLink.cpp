// The address's race code and the share control, through RaceLink.js.
#include "app/web/RaceLink.h"

#include <cstdlib>

extern "C" char* dd_race_hash();
extern "C" int dd_race_share(const char* code, const char* text, const char* daily);

namespace app::web {

std::optional<std::string> PageRaceLink() {
    char* p = dd_race_hash();
    if (!p) return std::nullopt;
    std::string code(p);
    std::free(p);
    return code;
}

std::string WebSharer::Share(const platform::ShareItem& item) {
    int how = dd_race_share(item.code.c_str(), item.text.c_str(), item.daily.c_str());
    // The share sheet says itself whether it shared; a cancel must not read as shared.
    if (how == 1) return "";
    return item.text.empty() ? "LINK COPIED" : "COPIED";
}

}  // namespace app::web

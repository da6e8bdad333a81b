// The address's race code and the share control, through RaceLink.js.
#include "app/web/RaceLink.h"

#include <cstdlib>

extern "C" char* dd_race_hash();
extern "C" int dd_race_share(const char* code, const char* text);

namespace app::web {

std::optional<std::string> PageRaceCode() {
    char* p = dd_race_hash();
    if (!p) return std::nullopt;
    std::string code(p);
    std::free(p);
    return code;
}

std::string WebSharer::Share(const platform::ShareItem& item) {
    int how = dd_race_share(item.code.c_str(), item.text.c_str());
    if (how == 1) return "SHARED";
    return item.text.empty() ? "LINK COPIED" : "COPIED";
}

}  // namespace app::web

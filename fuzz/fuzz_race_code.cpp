// Fuzzes the race code reader: any text is refused with a reason or read into a code whose fields are in
// range, and a code read writes back to the very text it was read from (one race, one text).
#include <string>

#include "game/race/RaceCode.h"
#include "game/race/RaceCodeText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto code = game::RaceCode::Decode(text, error);
    if (!code) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (code->start < 0 || code->start >= 24 || code->rounds.size() > game::RaceCode::MAX_ROUNDS ||
        code->name.size() > game::RaceCode::MAX_NAME_BYTES)
        __builtin_trap();
    for (const auto& r : code->rounds)
        if (r.button < 0 || r.button > 4 || r.points < 0 || r.points > 4 || r.frame < 0 ||
            r.frame > game::RaceCode::MAX_FRAME)
            __builtin_trap();
    std::string again = code->Encode();
    if (again != game::RaceCodeText::CodePart(text)) __builtin_trap();
    auto back = game::RaceCode::Decode(again, error);
    if (!back || !(*back == *code)) __builtin_trap();
    return 0;
}

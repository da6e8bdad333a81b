// Fuzzes the doodle race code reader: any text is refused with a reason or read into a race whose fields
// are in range and whose texts are shown as they are, and a race read writes back to the same text.
#include <string>

#include "engine/Utf8.h"
#include "game/draw/DoodleCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using game::DoodleCode;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto code = DoodleCode::Decode(text, error);
    if (!code) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (code->doodles.empty() || code->doodles.size() > DoodleCode::MAX_DOODLES ||
        code->name.size() > DoodleCode::MAX_NAME_BYTES || !engine::utf8::IsValid(code->name) ||
        (!code->picks.empty() && code->picks.size() != code->doodles.size()))
        __builtin_trap();
    for (const auto& d : code->doodles) {
        if (d.row < 0 || d.row >= 25 || d.tenths < 1 || d.tenths > game::Doodle::MAX_TENTHS ||
            d.strokes.empty() || d.PointCount() > DoodleCode::MAX_POINTS ||
            game::Doodle::CleanWord(d.word) != d.word)
            __builtin_trap();
        for (const auto& s : d.strokes)
            if (s.empty()) __builtin_trap();
    }
    for (const auto& p : code->picks)
        if (p.button < 0 || p.button > 4 || p.points < 0 || p.points > 4 || p.frame < 0 ||
            p.frame > DoodleCode::MAX_FRAME)
            __builtin_trap();
    // One race, one text: what reads writes back the same, link or not.
    std::string again = code->Encode();
    auto back = DoodleCode::Decode(again, error);
    if (!back || !(*back == *code)) __builtin_trap();
    return 0;
}

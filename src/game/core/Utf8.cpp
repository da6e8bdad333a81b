// Names cut for the cards.
#include "game/core/Utf8.h"

namespace game {

std::string CutName(std::string_view name, size_t maxLength, size_t keep) {
    if (Utf8::CodePointCount(name) <= maxLength) return Utf8::Sanitize(name);
    return Utf8::Prefix(name, keep) + "...";
}

}  // namespace game

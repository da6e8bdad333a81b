// How much a sprite draws once its <use> references are expanded. A small file whose <use> elements
// refer to each other in layers (each using the one before twice) grows exponentially as it is drawn;
// such a document is refused before it is parsed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Elements a document may draw once expanded, and how deep its elements may nest; the game's own sprites
// draw a few hundred at most.
constexpr std::size_t SVG_MAX_EXPANDED = 20000;
constexpr std::size_t SVG_MAX_DEPTH = 256;

// True when `svg` stays within both bounds; false with `why` otherwise. Only counts: anything it cannot
// make sense of is left to the SVG parser.
bool SvgWithinExpansion(std::string_view svg, std::string& why);

}  // namespace platform

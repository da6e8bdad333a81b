// A drawing file: the word, the drawing time of its clip and its strokes, read from
// Resources/Drawings/<Label>.json: {"word": "Bear", "duration": 10.0, "strokes": [[[x...], [y...]], ...]},
// coordinates 0..255 with y pointing down, strokes in drawing order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace game {

struct DrawingAsset {
    // Grid the coordinates are authored on.
    static constexpr float GRID = 256.f;
    // Clip length given to a drawing whose file is missing or malformed.
    static constexpr float DEFAULT_DURATION = 10.f;

    std::string word;
    float duration = DEFAULT_DURATION;
    // Each stroke's points in grid coordinates (y down); every stroke has at least one point.
    std::vector<std::vector<engine::Vec2>> strokes;

    // The resource path of a drawing kind's file ("Drawings/Bear").
    static std::string ResourcePath(const std::string& label) { return "Drawings/" + label; }

    // Parses a drawing document. On failure returns nothing and sets `error` to "<source>: <reason>".
    // When `expectedWord` is not empty the word must equal it.
    static std::optional<DrawingAsset> Parse(std::string_view text, const std::string& source,
                                             const std::string& expectedWord, std::string* error);
    // Reads and parses the file of drawing kind `label`; the error names the file.
    static std::optional<DrawingAsset> Load(const std::string& label, std::string* error);
};

}  // namespace game

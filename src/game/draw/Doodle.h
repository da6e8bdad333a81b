// A doodle a player drew: the word it shows, the row of the catalogue its wrong answers come from, how
// long it took to draw and its strokes on the drawings' 0..255 grid (y down), in the order drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace game {

struct DrawingAsset;

struct DoodlePoint {
    uint8_t x = 0, y = 0;
    friend bool operator==(const DoodlePoint&, const DoodlePoint&) = default;
};
using DoodleStroke = std::vector<DoodlePoint>;

struct Doodle {
    // Longest drawing time, in tenths of a second (the round's length).
    static constexpr int MAX_TENTHS = 200;
    // Longest typed word, in characters (the name field's limit).
    static constexpr size_t MAX_WORD_CHARACTERS = 16;

    int row = 0;       // the catalogue's drawing kind whose answers the round shows
    std::string word;  // the word typed in place of that kind's own, or empty
    int tenths = 1;    // drawing time, 1..MAX_TENTHS
    std::vector<DoodleStroke> strokes;

    friend bool operator==(const Doodle&, const Doodle&) = default;

    size_t PointCount() const;
    float Seconds() const { return float(tenths) / 10.f; }
    // The doodle in the game's drawing form, its duration the drawing time.
    std::shared_ptr<const DrawingAsset> ToDrawing() const;
    // A typed word as the name field keeps it: control characters and malformed bytes dropped, blanks
    // at either end trimmed, at most MAX_WORD_CHARACTERS characters. Empty when nothing is left.
    static std::string CleanWord(std::string_view typed);
    // The catalogue kind whose word `word` is (letter case aside), or -1: such a word is drawn as that
    // kind, never as a typed word beside its own button.
    static int CatalogueRow(std::string_view word);
};

// Turns the pointer samples of strokes (grid units, y down, any number of points a stroke) into kept
// strokes: each smoothed, then simplified to the points that keep its shape within `tolerance` grid
// units, rounded onto the grid.
std::vector<DoodleStroke> SimplifyStrokes(const std::vector<std::vector<engine::Vec2>>& raw, float tolerance);

}  // namespace game

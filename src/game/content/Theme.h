// The look of the game's screens in one place: colours, corner radii and type sizes (layout units of
// the 1080 x 1920 reference layout).
#pragma once

#include "engine/Math.h"

namespace game::Theme {

inline constexpr engine::Color PAPER = engine::Color::FromBytes(0xFF, 0xF6, 0xE9);
inline constexpr engine::Color NAVY = engine::Color::FromBytes(0x1E, 0x2A, 0x44);
inline constexpr engine::Color WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr engine::Color CLEAR{1.f, 1.f, 1.f, 0.f};
// Panels and bands on the paper.
inline constexpr engine::Color PANEL = engine::Color::FromBytes(0xFF, 0xFF, 0xFF);
inline constexpr engine::Color BAND = engine::Color::FromBytes(0xFF, 0xD8, 0x8A);
inline constexpr engine::Color ROAD = engine::Color::FromBytes(0x5B, 0x67, 0x80);
inline constexpr engine::Color ROAD_LINE = engine::Color::FromBytes(0xFF, 0xFF, 0xFF, 0xB0);
inline constexpr engine::Color DIM = engine::Color::FromBytes(0x1E, 0x2A, 0x44, 0xFF);
inline constexpr engine::Color GOLD = engine::Color::FromBytes(0xFF, 0xC8, 0x32);

// Corner radius of cards and panels; -1 makes a pill.
inline constexpr float CARD_RADIUS = 36.f;
inline constexpr float PILL = -1.f;

inline constexpr float TITLE_SIZE = 110.f;
inline constexpr float HEADING_SIZE = 72.f;
inline constexpr float BODY_SIZE = 52.f;
inline constexpr float SMALL_SIZE = 40.f;

// Name field: at most this many code points.
inline constexpr int NAME_CHARACTER_LIMIT = 16;

// Race board cards: size, and the vertical offset of each racer's lane from the board's middle.
inline constexpr engine::Vec2 ROAD_CARD_SIZE{230.f, 96.f};
inline constexpr float LANE_OFFSETS[3] = {130.f, 0.f, -130.f};

}  // namespace game::Theme

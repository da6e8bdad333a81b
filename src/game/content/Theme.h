// The look of the game's screens in one place: colours, corner radii, type sizes and a few sizes of the
// layout (layout units of the 1080 x 1920 reference layout).
#pragma once

#include "engine/Math.h"

namespace game::Theme {

inline constexpr engine::Color PAPER = engine::Color::FromBytes(0xFF, 0xF6, 0xE9);
inline constexpr engine::Color NAVY = engine::Color::FromBytes(0x1E, 0x2A, 0x44);
inline constexpr engine::Color WHITE{1.f, 1.f, 1.f, 1.f};
inline constexpr engine::Color CLEAR{1.f, 1.f, 1.f, 0.f};
// Accents.
inline constexpr engine::Color GOLD = engine::Color::FromBytes(0xFF, 0xC8, 0x32);
inline constexpr engine::Color CORAL = engine::Color::FromBytes(0xFF, 0x6B, 0x5E);
inline constexpr engine::Color SKY = engine::Color::FromBytes(0x3D, 0x8B, 0xFF);
inline constexpr engine::Color MINT = engine::Color::FromBytes(0x3C, 0xC4, 0x7C);
inline constexpr engine::Color SILVER = engine::Color::FromBytes(0xC9, 0xD3, 0xE3);
inline constexpr engine::Color BRONZE = engine::Color::FromBytes(0xE0, 0x9A, 0x5C);
// Tints of the answer buttons: before the reveal, and a wrong and the right button at the reveal.
inline constexpr engine::Color ANSWER_DEFAULT = engine::Color::FromBytes(245, 184, 96, 255);
inline constexpr engine::Color ANSWER_WRONG = engine::Color::FromBytes(255, 95, 95, 255);
inline constexpr engine::Color ANSWER_RIGHT = engine::Color::FromBytes(50, 200, 50, 255);
// Panels, bands and the race board.
inline constexpr engine::Color PANEL = engine::Color::FromBytes(0xFF, 0xFF, 0xFF);
inline constexpr engine::Color BAND = GOLD;
inline constexpr engine::Color GRASS = engine::Color::FromBytes(0x7C, 0xCB, 0x6E);
inline constexpr engine::Color ROAD = engine::Color::FromBytes(0x5B, 0x67, 0x80);
inline constexpr engine::Color ROAD_LINE = engine::Color::FromBytes(0xFF, 0xFF, 0xFF, 0xC8);
inline constexpr engine::Color DIM = NAVY;
// Doodles of the paper pattern: a shade of the paper and pale tints of the accents.
inline constexpr engine::Color PATTERN_INK[4] = {
    engine::Color::FromBytes(0xF1, 0xDD, 0xC0), engine::Color::FromBytes(0xD8, 0xE6, 0xFA),
    engine::Color::FromBytes(0xFA, 0xD9, 0xD4), engine::Color::FromBytes(0xD6, 0xF0, 0xDE)};

// Corner radius of cards and panels; -1 makes a pill.
inline constexpr float CARD_RADIUS = 36.f;
inline constexpr float PILL = -1.f;
// The darker edge under chunky buttons.
inline constexpr float BUTTON_EDGE = 12.f;

inline constexpr float LOGO_SIZE = 172.f;
inline constexpr float TITLE_SIZE = 110.f;
inline constexpr float HEADING_SIZE = 72.f;
inline constexpr float BODY_SIZE = 56.f;
inline constexpr float SMALL_SIZE = 40.f;
inline constexpr float CARD_TEXT_SIZE = 30.f;

// The key caps shown on buttons once the keyboard has been used.
inline constexpr float KEY_CAP_SIZE = 50.f;

// Name field: at most this many code points.
inline constexpr int NAME_CHARACTER_LIMIT = 16;

// Race board: the start line, in layout units from the board's left edge (room behind it for a card on
// the road's grass-edged start, at any board width), and the finish as a share of the board's width (the
// cards travel between them, their noses on the line), the card size, and each racer's lane as an offset
// from the middle.
inline constexpr float ROAD_START_UNITS = 246.f;
inline constexpr float ROAD_FINISH = 0.945f;
inline constexpr engine::Vec2 ROAD_CARD_SIZE{220.f, 92.f};
inline constexpr float LANE_HEIGHT = 128.f;
inline constexpr float LANE_OFFSETS[3] = {LANE_HEIGHT, 0.f, -LANE_HEIGHT};
// A code race's road has a fourth lane for the sender's card: narrower lanes and smaller cards, the four
// lanes no taller than the three (the board's road fits three lanes at a tablet's 3:4).
inline constexpr float GHOST_LANE_HEIGHT = 87.f;
inline constexpr float GHOST_LANE_CARD_SCALE = 0.85f;

}  // namespace game::Theme

// The 25 drawings a question can show, stored by their numeric values.
#pragma once

#include <cstdint>

namespace game {

enum class DrawType : int32_t {
    CHEESE = 0,
    DOG = 1,
    ELEPHANT = 2,
    PIZZA = 3,
    OLD_MAN = 4,
    ROCKET = 5,
    RABBIT = 6,
    GIFT = 7,
    AIRPLANE = 8,
    PLANT = 9,
    HOUSE = 10,
    BEAR = 11,
    GUITAR = 12,
    TRUMPET = 13,
    CLOCK = 14,
    SHOES = 15,
    BASKETBALL = 16,
    BOAT = 17,
    LICORNE = 18,
    CAR = 19,
    TARGET = 20,
    CROWN = 21,
    HEADPHONES = 22,
    DIAMOND = 23,
    DRESS = 24,
};

// Number of drawing kinds; valid values are 0..DRAW_TYPE_COUNT-1.
inline constexpr int32_t DRAW_TYPE_COUNT = 25;

}  // namespace game

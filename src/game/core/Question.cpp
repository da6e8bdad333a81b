// The question record and the fixed answer-choice table.
#include "game/core/Question.h"

#include <array>

namespace game {
namespace {

using D = DrawType;

// One row per drawing kind, in enumeration order: the four buttons, left to right, top to bottom.
constexpr std::array<std::array<DrawType, 4>, DRAW_TYPE_COUNT> ANSWER_TABLE = {{
    {D::DOG, D::PIZZA, D::TRUMPET, D::CHEESE},        // CHEESE
    {D::LICORNE, D::PIZZA, D::CHEESE, D::DOG},        // DOG
    {D::ELEPHANT, D::DOG, D::LICORNE, D::DIAMOND},    // ELEPHANT
    {D::PLANT, D::ELEPHANT, D::PIZZA, D::CHEESE},     // PIZZA
    {D::DOG, D::CHEESE, D::OLD_MAN, D::ELEPHANT},     // OLD_MAN
    {D::ROCKET, D::DOG, D::PIZZA, D::SHOES},          // ROCKET
    {D::ROCKET, D::DOG, D::RABBIT, D::ELEPHANT},      // RABBIT
    {D::RABBIT, D::ELEPHANT, D::TARGET, D::GIFT},     // GIFT
    {D::ROCKET, D::CAR, D::AIRPLANE, D::BOAT},        // AIRPLANE
    {D::RABBIT, D::AIRPLANE, D::PLANT, D::PIZZA},     // PLANT
    {D::HOUSE, D::RABBIT, D::ROCKET, D::PLANT},       // HOUSE
    {D::DOG, D::RABBIT, D::BASKETBALL, D::BEAR},      // BEAR
    {D::RABBIT, D::ROCKET, D::TRUMPET, D::GUITAR},    // GUITAR
    {D::GUITAR, D::TRUMPET, D::RABBIT, D::AIRPLANE},  // TRUMPET
    {D::DOG, D::HEADPHONES, D::GIFT, D::CLOCK},       // CLOCK
    {D::SHOES, D::PIZZA, D::DRESS, D::CLOCK},         // SHOES
    {D::RABBIT, D::CLOCK, D::HOUSE, D::BASKETBALL},   // BASKETBALL
    {D::DRESS, D::DIAMOND, D::BOAT, D::AIRPLANE},     // BOAT
    {D::BOAT, D::LICORNE, D::RABBIT, D::DOG},         // LICORNE
    {D::CLOCK, D::BOAT, D::CAR, D::AIRPLANE},         // CAR
    {D::TARGET, D::ROCKET, D::DOG, D::AIRPLANE},      // TARGET
    {D::GIFT, D::BOAT, D::CROWN, D::DOG},             // CROWN
    {D::HEADPHONES, D::CROWN, D::GUITAR, D::DOG},     // HEADPHONES
    {D::DIAMOND, D::DRESS, D::TARGET, D::ROCKET},     // DIAMOND
    {D::BEAR, D::PLANT, D::SHOES, D::DRESS},          // DRESS
}};

}  // namespace

Question& Question::SetCurrentDraw(DrawType draw) {
    currentDraw = draw;
    return *this;
}

std::vector<DrawType> Question::GetAnswers() const {
    std::vector<DrawType> answers;
    auto v = static_cast<int32_t>(currentDraw);
    if (v >= 0 && v < DRAW_TYPE_COUNT) answers.assign(ANSWER_TABLE[v].begin(), ANSWER_TABLE[v].end());
    return answers;
}

}  // namespace game

// The game's sound clips, the one list to extend when adding a sound. Each entry gives the name and value
// of SoundsHelper::Sound, the clip's resource key (the clip lives at "Sounds/<key>") and the function of
// tools/make_sounds.cpp that synthesises it. Expand it with a macro taking those four arguments.
#pragma once

// clang-format off
#define DD_GAME_SOUNDS(X)                           \
    X(GET_DIAMOND, 0, "get-diamond", GetDiamond)    \
    X(SPAWN_FLAG, 1, "spawn-flag", SpawnFlag)       \
    X(ADD_COIN, 2, "add-coin", AddCoin)             \
    X(PICK_UP, 3, "pick-up", PickUp)                \
    X(DOOR, 4, "door", Door)                        \
    X(TAKE_PICTURE, 5, "take-picture", TakePicture) \
    X(VICTORY, 6, "victory", Victory)
// clang-format on

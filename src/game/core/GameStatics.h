// Every piece of game state that survives scene loads, in one object. The engine's runtime resets it
// with everything else (engine::Runtime::Reset()).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/core/DataLevel.h"
#include "game/core/DrawType.h"
#include "game/core/GameState.h"
#include "game/draw/DoodleState.h"
#include "game/race/RaceState.h"

namespace game {

struct GameStatics {
    // DataState's fields.
    game::GameState gameState = game::GameState::MAIN_MENU;
    int32_t currentLevel = 1;
    std::vector<DrawType> drawType;  // the drawing sequence, built on first use
    bool isTutorialEnded = false;
    int32_t currentObstacleIndex = 1;
    // The out-of-range saved question position last reported, so that it is reported once per load.
    std::optional<int32_t> reportedBadPosition;
    // The preference store whose thrown write error was reported, so that it is reported once per store.
    const void* reportedThrowingStore = nullptr;
    // LevelHandlers' level in play; created on first use.
    std::unique_ptr<DataLevel> dataLevel;
    // The screens' single registered instances, one slot per type.
    std::vector<std::pair<const void*, void*>> instances;
    // The race of the game scene, the race planned for the next one and the last finished race.
    RaceState race;
    // The doodle race of the game scene, the one planned for the next, and the doodles being drawn.
    DoodleState doodle;

    // The one object. Its address never changes, so references to its fields stay valid across Reset.
    static constexpr GameStatics& Get() { return _current; }
    // Puts every field back to its start-of-program value (the saved preferences are not touched).
    static void Reset();

    // The instance registered for T, or nullptr.
    template <class T>
    static T* Instance() {
        for (auto& [key, ptr] : _current.instances)
            if (key == &TypeKey<T>) return static_cast<T*>(ptr);
        return nullptr;
    }
    // Registers `instance` as the single T (replacing any earlier one); nullptr clears the slot.
    template <class T>
    static void SetInstance(T* instance) {
        for (auto& [key, ptr] : _current.instances)
            if (key == &TypeKey<T>) {
                ptr = instance;
                return;
            }
        _current.instances.emplace_back(&TypeKey<T>, instance);
    }

  private:
    template <class T>
    static constexpr char TypeKey = 0;
    static GameStatics _current;
};

}  // namespace game

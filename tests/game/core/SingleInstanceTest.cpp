// Single registered instances: registered at set-up, given up only by the registered object itself, and
// put back with the rest of the game's statics by the runtime's reset, after the scene has gone.
#include "../GameFixture.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "game/core/DataState.h"
#include "game/core/SingleInstance.h"

namespace {

using game::DataState;

// Smallest object that can hold a slot: it registers itself at set-up, and its destructor can
// report the level that was current when it went.
class Screen : public engine::Behaviour, public game::SingleInstance<Screen> {
  public:
    ~Screen() override {
        // The pointer is optional; the first test leaves it null and the destructor then records
        // nothing.
        if (levelSeenAtTeardown) *levelSeenAtTeardown = DataState::CurrentLevel;
    }
    void Setup() override { RegisterInstance(); }
    // Not owned. The int it points to must outlive this object, because it is written during
    // destruction.
    int* levelSeenAtTeardown = nullptr;
};

using SingleInstanceTest = GameFixture;

TEST_F(SingleInstanceTest, TheRegisteredObjectAloneGivesUpItsSlot) {
    auto& eng = engine::Engine::Get();
    Screen *first = nullptr, *second = nullptr;
    eng.RegisterScene("Two", [&](engine::Scene& s) {
        first = s.CreateElement("first")->AddComponent<Screen>();
        second = s.CreateElement("second")->AddComponent<Screen>();
    });
    eng.LoadScene("Two");
    ASSERT_EQ(Screen::Instance(), second) << "the later set-up replaces the earlier one";

    engine::Destroy(first->GetElement());
    // The removal is checked after a frame of zero length, so the engine gets a frame to finish it
    // while no game time passes.
    eng.RunFrame(0.f);
    EXPECT_EQ(Screen::Instance(), second) << "a replaced object leaves the slot alone";
    engine::Destroy(second->GetElement());
    eng.RunFrame(0.f);
    EXPECT_EQ(Screen::Instance(), nullptr) << "nothing may reach a freed instance";
}

TEST_F(SingleInstanceTest, TheRuntimeResetPutsTheStaticsBackOnceTheSceneIsGone) {
    int levelSeen = 0;
    auto& eng = engine::Engine::Get();
    eng.RegisterScene("One", [&](engine::Scene& s) {
        s.CreateElement("screen")->AddComponent<Screen>()->levelSeenAtTeardown = &levelSeen;
    });
    eng.LoadScene("One");
    // 7 is neither the 0 that levelSeen starts with nor the 1 that the reset restores, so the
    // checks below can tell the order of events.
    DataState::CurrentLevel = 7;
    ASSERT_NE(Screen::Instance(), nullptr);

    // The scene has to be torn down before the statics are restored. The other way round, the
    // destructor would read 1 instead of 7.
    engine::Runtime::Get().Reset();
    EXPECT_EQ(levelSeen, 7) << "the scene went while the statics were still as the game left them";
    EXPECT_EQ(DataState::CurrentLevel, 1);
    EXPECT_EQ(Screen::Instance(), nullptr);
}

}  // namespace

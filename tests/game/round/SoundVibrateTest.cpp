// The sound and vibration switches, the one-shot sound players and the vibrator calls.
#include <algorithm>

#include "RoundFixture.h"
#include "game/services/SoundService.h"
#include "game/services/SoundsHelper.h"
#include "game/services/VibrateHelper.h"

namespace {

using game::SoundsHelper;
using game::VibrateHelper;
using Kestrune::Sound::SoundService;

// Calls the static sound and vibration helpers and checks what reached the fixture's recorders:
// `audio.played`, `bridge.calls`, the preference store, the log lines and the trace events. The
// switches live in SoundService, and each flip is checked in the store as well as through the
// getters. Tests that play a clip call Build first, because sound players are counted as elements
// of the current scene; the vibration-only tests run without a scene. Vibrator handles are
// obtained on first use and then kept, so the expected call counts depend on whether an earlier
// call already fetched them.
class SoundVibrateTest : public RoundFixture {
  protected:
    // Adds each name comparison as 0 or 1 over the direct children of the scene's root. It needs a
    // current scene, so Build must have run.
    int SoundElements() const {
        int n = 0;
        for (const auto& e : engine::Engine::Get().CurrentScene()->Root()->Children())
            n += e->name == "Sound";
        return n;
    }
    // A key that was not written makes at() throw, so the test fails instead of comparing against
    // some default.
    platform::PrefEntry Stored(const std::string& key) { return store.Snapshot().at(key); }
};

TEST_F(SoundVibrateTest, FreshInstallPlaysAndVibrates) {
    Build();
    EXPECT_TRUE(SoundService::GetStateSound());
    EXPECT_TRUE(SoundService::GetStateVibrate());

    SoundsHelper::PlaySound(SoundsHelper::Sound::ADD_COIN);
    // ASSERT, because the next lines index the first entry.
    ASSERT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(audio.played[0].key, "Sounds/add-coin");
    EXPECT_EQ(audio.played[0].volume, 1.f);
    EXPECT_EQ(TracesNamed("sound").at(0)["clip"], "Sounds/add-coin");

    VibrateHelper::Vibrate(75);
    VibrateHelper::Vibrate(75);
    // The three lookups appear once although Vibrate ran twice: 3 lookups + 2 vibrations = 5
    // calls.
    EXPECT_EQ(bridge.calls,
              (std::vector<std::string>{
                  "FindClass(" + VibrateHelper::PLAYER_CLASS + ")", "GetStaticObjectField(currentActivity)",
                  "CallObjectMethod(getSystemService,vibrator)", "vibrate(75)", "vibrate(75)"}));
    EXPECT_EQ(TracesNamed("vibrate").at(0)["ms"], 75);

    // The handles belong to the game's static state: a reset obtains them again.
    game::GameStatics::Reset();
    // Drops the five calls recorded so far, so the count of 4 below is three fresh lookups plus
    // the cancel.
    bridge.calls.clear();
    VibrateHelper::Cancel();
    EXPECT_EQ(bridge.calls.size(), 4u);
    EXPECT_EQ(bridge.calls.back(), "cancel()");
}

TEST_F(SoundVibrateTest, SwitchesFlipAndAreStoredUnderTheirKeys) {
    std::vector<bool> seen;
    SoundService::EnableOrDisableSound([&](bool on) { seen.push_back(on); });
    // Sound starts on, so the first flip stores 0 and the second 1. Comparing with an int32_t
    // entry checks the stored kind as well as the number.
    EXPECT_EQ(Stored("SOUND_KEY"), platform::PrefEntry(int32_t(0)));
    SoundService::EnableOrDisableSound([&](bool on) { seen.push_back(on); });
    EXPECT_EQ(Stored("SOUND_KEY"), platform::PrefEntry(int32_t(1)));
    // The third flip passes no callback: it still switches the sound off, and `seen` stays at two
    // values.
    SoundService::EnableOrDisableSound();
    EXPECT_FALSE(SoundService::GetStateSound());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    SoundService::EnableOrDisableVibrate();
    EXPECT_EQ(Stored("VIBRATE_KEY"), platform::PrefEntry(int32_t(0)));
    EXPECT_FALSE(SoundService::GetStateVibrate());
    SoundService::EnableOrDisableVibrate();
    EXPECT_TRUE(SoundService::GetStateVibrate());
    SoundService::SetStateSound(true);
    EXPECT_TRUE(SoundService::GetStateSound());
}

TEST_F(SoundVibrateTest, VibrationSwitchOffSilencesOnlyTheTimedVibration) {
    SoundService::SetStateVibrate(false);
    VibrateHelper::Vibrate(75);
    // With the switch off the timed call stops before it even looks up the vibrator, so the
    // lookups turn up with the pattern call below.
    EXPECT_TRUE(bridge.calls.empty());
    VibrateHelper::Vibrate({100, 50, 100}, -1);
    VibrateHelper::Vibrate();
    VibrateHelper::Cancel();
    // Three lookups come first, then the three calls, which is why the calls are checked at
    // indexes 3 to 5.
    ASSERT_EQ(bridge.calls.size(), 6u);
    EXPECT_EQ(bridge.calls[3], "vibrate([100,50,100],-1)");
    EXPECT_EQ(bridge.calls[4], "vibrate()");
    EXPECT_EQ(bridge.calls[5], "cancel()");
    EXPECT_TRUE(TracesNamed("vibrate").empty());
    EXPECT_TRUE(VibrateHelper::HasVibrator());
}

TEST_F(SoundVibrateTest, EverySoundLeavesItsPlayerAndSoundOffPlaysNothing) {
    Build();
    for (int i = 0; i < 3; ++i) SoundsHelper::PlaySound(SoundsHelper::Sound::ADD_COIN);
    Run(2.f);
    // Two seconds of frames pass first, so this shows that players stay in the scene rather than
    // being removed once started.
    EXPECT_EQ(SoundElements(), 3);

    SoundService::SetStateSound(false);
    SoundsHelper::PlaySound(SoundsHelper::Sound::VICTORY);
    // Switched-off sound adds no player at all, unlike a null clip, which still adds one.
    EXPECT_EQ(SoundElements(), 3);
    EXPECT_EQ(audio.played.size(), 3u);
}

TEST_F(SoundVibrateTest, ClipCatalogue) {
    const std::pair<SoundsHelper::Sound, const char*> keys[] = {
        {SoundsHelper::Sound::GET_DIAMOND, "get-diamond"},
        {SoundsHelper::Sound::SPAWN_FLAG, "spawn-flag"},
        {SoundsHelper::Sound::ADD_COIN, "add-coin"},
        {SoundsHelper::Sound::PICK_UP, "pick-up"},
        {SoundsHelper::Sound::DOOR, "door"},
        {SoundsHelper::Sound::TAKE_PICTURE, "take-picture"},
        {SoundsHelper::Sound::VICTORY, "victory"},
    };
    for (auto [sound, key] : keys) {
        auto clip = SoundsHelper::GetAudioClipByEnum(sound);
        ASSERT_NE(clip, nullptr) << key;
        EXPECT_EQ(clip->path, std::string("Sounds/") + key);
    }
    // The values just outside the seven listed clips, 7 and -1, give null instead of a
    // neighbouring clip.
    EXPECT_EQ(SoundsHelper::GetAudioClipByEnum(static_cast<SoundsHelper::Sound>(7)), nullptr);
    EXPECT_EQ(SoundsHelper::GetAudioClipByEnum(static_cast<SoundsHelper::Sound>(-1)), nullptr);
    EXPECT_EQ(SoundsHelper::GetAudioClipByKey("no-such-sound"), nullptr);

    // A missing clip still gets its player, which plays nothing.
    Build();
    SoundService::PlaySound(nullptr);
    EXPECT_EQ(SoundElements(), 1);
    EXPECT_TRUE(audio.played.empty());
}

TEST_F(SoundVibrateTest, MissingBridgeIsLoggedOnce) {
    platform::GetServices().bridge = nullptr;
    VibrateHelper::Vibrate(75);
    VibrateHelper::Cancel();
    // Two calls fail for want of a bridge, yet one line mentioning the vibrator is expected: the
    // message is not repeated per call.
    EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                            [](const std::string& l) { return l.find("vibrator") != std::string::npos; }),
              1);
}

}  // namespace

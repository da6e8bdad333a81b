// Clip conversion and mixing of the desktop audio device.
#ifdef DD_HAVE_DESKTOP
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/desktop/DesktopMixer.h"

using platform::DesktopMixer;
using platform::MixBuffer;
using platform::PcmClip;

namespace {

PcmClip Clip(int rate, int channels, std::vector<int16_t> samples) {
    PcmClip c;
    c.key = "Sounds/test";
    c.sampleRate = rate;
    c.channels = channels;
    c.samples = std::move(samples);
    return c;
}

void ExpectSamples(const MixBuffer& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "sample " << i;
}

TEST(DesktopMixer, ConvertsChannelsAndRates) {
    // Mono to stereo: every channel gets the sample.
    ExpectSamples(DesktopMixer::Convert(Clip(44100, 1, {16384, -32768}), 44100, 2), {0.5f, 0.5f, -1.f, -1.f});
    // Stereo to mono: the channels are averaged.
    ExpectSamples(DesktopMixer::Convert(Clip(44100, 2, {16384, 0, -16384, -16384}), 44100, 1),
                  {0.25f, -0.5f});
    // Half the rate: twice the frames, the new ones halfway between, the last one held.
    ExpectSamples(DesktopMixer::Convert(Clip(22050, 1, {0, 16384, -16384}), 44100, 1),
                  {0.f, 0.25f, 0.5f, 0.f, -0.5f, -0.5f});
    // Twice the rate: every other frame, length rounded up.
    ExpectSamples(DesktopMixer::Convert(Clip(88200, 1, {0, 100, 16384, 100, 8192}), 44100, 1),
                  {0.f, 0.5f, 0.25f});
}

TEST(DesktopMixer, BadOrEmptyClipsGiveNothing) {
    EXPECT_TRUE(DesktopMixer::Convert(Clip(44100, 0, {1, 2}), 44100, 2).empty());
    EXPECT_TRUE(DesktopMixer::Convert(Clip(0, 1, {1, 2}), 44100, 2).empty());
    EXPECT_TRUE(DesktopMixer::Convert(Clip(44100, 2, {1}), 44100, 2).empty());  // not one whole frame
    DesktopMixer m(44100, 1);
    m.Add(std::make_shared<const MixBuffer>(), 1.f);
    m.Add(nullptr, 1.f);
    EXPECT_EQ(m.VoiceCount(), 0u);
}

TEST(DesktopMixer, SumsVoicesWithVolumeClampsAndDropsFinishedOnes) {
    DesktopMixer m(44100, 1);
    m.Add(std::make_shared<const MixBuffer>(MixBuffer{0.5f, 0.5f, 0.5f}), 1.f);
    m.Add(std::make_shared<const MixBuffer>(MixBuffer{0.8f, -0.4f}), 0.5f);
    m.Add(std::make_shared<const MixBuffer>(MixBuffer{0.9f}), 3.f);  // volume clamps to 1
    std::vector<float> out(2, 7.f);
    m.Mix(out.data(), 2);
    ExpectSamples(MixBuffer(out.begin(), out.end()), {1.f, 0.3f});  // 0.5 + 0.4 + 0.9 clamps to 1
    EXPECT_EQ(m.VoiceCount(), 1u);
    std::vector<float> tail(3, 7.f);
    m.Mix(tail.data(), 3);
    ExpectSamples(MixBuffer(tail.begin(), tail.end()), {0.5f, 0.f, 0.f});  // silence after the end
    EXPECT_EQ(m.VoiceCount(), 0u);
}

TEST(DesktopMixer, TheOldestVoiceStopsWhenAllAreBusy) {
    DesktopMixer m(44100, 1, 2);
    m.Add(std::make_shared<const MixBuffer>(MixBuffer{0.1f, 0.1f}), 1.f);
    m.Add(std::make_shared<const MixBuffer>(MixBuffer{0.2f, 0.2f}), 1.f);
    m.Add(std::make_shared<const MixBuffer>(MixBuffer{0.4f, 0.4f}), 1.f);
    EXPECT_EQ(m.VoiceCount(), 2u);
    float out[1];
    m.Mix(out, 1);
    EXPECT_NEAR(out[0], 0.6f, 1e-5f);
}

}  // namespace
#endif

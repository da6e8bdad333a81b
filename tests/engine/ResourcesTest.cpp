// Sprite parsing (sizes from the root tag) with clear errors for malformed files, and which file, or
// the device by path, a sound clip comes from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../platform/TempDir.h"
#include "../platform/TestClips.h"
#include "engine/Resources.h"
#include "platform/Services.h"
#include "platform/headless/RecordingAudioDevice.h"

using testutil::ShippedClip;
using testutil::Wav;

using engine::Resources;

TEST(Resources, SpriteSizeComesFromTheViewBoxOrTheSizeAttributes) {
    struct Case {
        const char* svg;
        float w, h;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 32\"></svg>", 64, 32},
        {"<svg viewBox='0,0,10,20'></svg>", 10, 20},
        {"<svg\n  width='30' height=\"40\"></svg>", 30, 40},
        {"<?xml version=\"1.0\"?><svg data-viewBox=\"0 0 1 1\" viewBox=\"0 0 5 6\"></svg>", 5, 6},
    };
    for (auto& c : cases) {
        std::string error;
        auto s = Resources::ParseSprite("Images/x", c.svg, &error);
        ASSERT_TRUE(s) << c.svg << ": " << error;
        EXPECT_EQ(s->width, c.w);
        EXPECT_EQ(s->height, c.h);
    }
    const char* bad[] = {"", "<html></html>", "<svg viewBox=\"0 0 0 0\"></svg>", "<svg width=\"10\"",
                         "<svg></svg>"};
    for (const char* b : bad) {
        std::string error;
        EXPECT_FALSE(Resources::ParseSprite("Images/bad", b, &error)) << b;
        EXPECT_EQ(error.rfind("Images/bad: ", 0), 0u) << error;
    }
}

// The device that remembers what it was given: from files, the clip's bytes; without a file, the path.
class FetchingDevice final : public platform::AudioDevice {
  public:
    platform::ClipId Load(const std::string& path, const std::string& bytes, std::string* error) override {
        return recording.Load(path, bytes, error);
    }
    platform::ClipId LoadByPath(const std::string& path) override {
        byPath.push_back(path);
        return path == "Sounds/streamed" ? 100 : 0;
    }
    void Play(platform::ClipId, float) override {}
    platform::RecordingAudioDevice recording;
    std::vector<std::string> byPath;
};

TEST(Resources, ClipsGoToTheDeviceFromTheOpusFileElseTheWavElseByPath) {
    testutil::TempDir dir;
    std::filesystem::create_directories(dir.path / "Resources/Sounds");
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.path / "Resources/Sounds" / name, std::ios::binary) << bytes;
    };
    const auto previous = Resources::Root();
    const platform::Services services = platform::GetServices();
    FetchingDevice device;
    platform::GetServices().audio = &device;
    Resources::SetRoot(dir.path);
    auto rate = [&](const std::string& path) {
        auto clip = Resources::LoadAudioClip(path);
        const platform::PcmClip* pcm = clip ? device.recording.Clip(clip->id) : nullptr;
        return pcm ? pcm->sampleRate : 0;
    };

    write("a.wav", Wav(1, 16, 8, 8));
    EXPECT_EQ(rate("Sounds/a"), 22050) << "only the WAV file is there";
    write("a.opus", ShippedClip("pick-up"));
    write("b.opus", ShippedClip("pick-up"));
    Resources::ClearCache();
    EXPECT_EQ(rate("Sounds/b"), 48000) << "the Opus file comes first";
    EXPECT_EQ(Resources::AudioFileFor("Sounds/none"), dir.path / "Resources/Sounds/none.opus");
    write("bad.opus", "not a clip");
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/bad")) << "a damaged file gives no clip";

    // Without a file the device is asked by path, once; what it gives is kept like a loaded file.
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/none"));
    ASSERT_TRUE(Resources::LoadAudioClip("Sounds/streamed"));
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/streamed")->id, 100);
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/streamed"), Resources::LoadAudioClip("Sounds/streamed"));
    EXPECT_EQ(device.byPath, (std::vector<std::string>{"Sounds/none", "Sounds/streamed"}));

    // Ids belong to their device: another device is given the clips again; none gives no clip.
    platform::RecordingAudioDevice other;
    platform::GetServices().audio = &other;
    auto clip = Resources::LoadAudioClip("Sounds/b");
    ASSERT_TRUE(clip);
    EXPECT_EQ(other.Clip(clip->id)->key, "Sounds/b");
    platform::GetServices().audio = nullptr;
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/b"));

    platform::GetServices() = services;
    Resources::SetRoot(previous);
}

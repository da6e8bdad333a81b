// Sprite and sound clip parsing (sizes from the root tag, WAV and Ogg Opus clips), clear errors for
// malformed files, and which file or source a clip comes from.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "../platform/TempDir.h"
#include "engine/Resources.h"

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

namespace {

std::string Wav(uint16_t format, uint16_t bits, uint32_t dataLen, size_t actual) {
    std::string b = "RIFF....WAVEfmt ";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
    };
    u32(16);
    u16(format);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(bits);
    b += "data";
    u32(dataLen);
    b += std::string(actual, '\0');
    return b;
}

std::string ShippedClip(const std::string& name) {
    return testutil::ReadText(std::filesystem::path(DD_SOURCE_DIR) / "assets/Resources/Sounds" /
                              (name + ".opus"));
}

}  // namespace

TEST(Resources, WavParserTakesPcm16AndExplainsEverythingElse) {
    auto wav = Wav;
    std::string error;
    auto clip = Resources::ParseWav("Sounds/ok", wav(1, 16, 8, 8), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->pcm.samples.size(), 4u);
    EXPECT_FLOAT_EQ(clip->Length(), 4.f / 22050.f);
    EXPECT_FALSE(Resources::ParseWav("Sounds/f", wav(3, 32, 8, 8), &error));
    EXPECT_NE(error.find("only PCM"), std::string::npos);
    EXPECT_FALSE(Resources::ParseWav("Sounds/t", wav(1, 16, 800, 8), &error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos);
    EXPECT_FALSE(Resources::ParseWav("Sounds/n", "RIFF", &error));
}

TEST(Resources, OpusClipsDecodeWholeAt48kHz) {
    std::string error;
    auto clip = Resources::ParseOpus("Sounds/pick-up", ShippedClip("pick-up"), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->path, "Sounds/pick-up");
    EXPECT_EQ(clip->pcm.key, "Sounds/pick-up");
    EXPECT_EQ(clip->pcm.sampleRate, 48000);
    EXPECT_EQ(clip->pcm.channels, 1);
    // The generator made 7497 samples at 44.1 kHz (0.170 s); the encoder's padding is trimmed off.
    EXPECT_NEAR(clip->Length(), 7497.f / 44100.f, 0.001f);
    int peak = 0;
    for (int16_t s : clip->pcm.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 16000) << "the clip is made at -3 dBFS, not silence";
}

TEST(Resources, DamagedOpusClipsAreExplained) {
    const std::string good = ShippedClip("take-picture");
    std::string badHeader = good;
    badHeader.replace(badHeader.find("OpusHead"), 8, "OpusHeat");
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "not an Ogg file"},
        {"a WAV file", Wav(1, 16, 8, 8), "not an Ogg file"},
        {"cut in half", good.substr(0, good.size() / 2), "cut short"},
        {"cut inside the first page header", good.substr(0, 20), "cut short"},
        {"trailing junk", good + "junk at the end of the file, long enough for a page header",
         "damaged Ogg page"},
        {"a damaged header", badHeader, "Opus"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Resources::ParseOpus("Sounds/x", c.bytes, &error)) << c.what;
        EXPECT_EQ(error.rfind("Sounds/x: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Resources, ClipsComeFromTheOpusFileElseTheWavElseTheSource) {
    testutil::TempDir dir;
    std::filesystem::create_directories(dir.path / "Resources/Sounds");
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.path / "Resources/Sounds" / name, std::ios::binary) << bytes;
    };
    const auto previous = Resources::Root();
    Resources::SetRoot(dir.path);
    write("a.wav", Wav(1, 16, 8, 8));
    ASSERT_TRUE(Resources::LoadAudioClip("Sounds/a"));
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/a")->pcm.sampleRate, 22050) << "only the WAV file is there";
    write("a.opus", ShippedClip("pick-up"));
    Resources::ClearCache();
    ASSERT_TRUE(Resources::LoadAudioClip("Sounds/a"));
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/a")->pcm.sampleRate, 48000) << "the Opus file comes first";
    EXPECT_EQ(Resources::AudioFileFor("Sounds/none"), dir.path / "Resources/Sounds/none.opus");
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/none"));

    // A source replaces the files; what it gives is kept like a loaded file.
    int asked = 0;
    Resources::SetAudioClipSource([&](const std::string& path) {
        ++asked;
        auto clip = std::make_shared<engine::AudioClip>();
        clip->path = path;
        return clip;
    });
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/none")->path, "Sounds/none");
    EXPECT_EQ(Resources::LoadAudioClip("Sounds/none"), Resources::LoadAudioClip("Sounds/none"));
    EXPECT_EQ(asked, 1);
    Resources::SetAudioClipSource({});
    EXPECT_FALSE(Resources::LoadAudioClip("Sounds/none"));
    Resources::SetRoot(previous);
}

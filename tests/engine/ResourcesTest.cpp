// Sprite and WAV parsing: sizes from the root tag, and clear errors for malformed files.
#include <gtest/gtest.h>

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

TEST(Resources, WavParserTakesPcm16AndExplainsEverythingElse) {
    auto wav = [](uint16_t format, uint16_t bits, uint32_t dataLen, size_t actual) {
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
    };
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

// Decoding the game's sound clips (WAV and Ogg Opus) with clear errors for damaged files, and the
// devices' table of decoded clips.
#include <gtest/gtest.h>

#include <algorithm>

#include "TempDir.h"
#include "TestClips.h"
#include "platform/codec/ClipDecoder.h"

using testutil::ShippedClip;
using testutil::Wav;

using platform::ClipDecoder;
using platform::DecodedClips;
using platform::PcmClip;

// Decodes small generated WAV files and shipped Opus clips into 16-bit samples, and checks that
// damaged input fails with an error that tells why. Decode accepts both formats, DecodeWav and
// DecodeOpus take one each, and all of them return false and fill the error text on failure.
// DecodedClips sits on top of the decoder: it loads bytes under a path and hands out ids by which
// the decoded clip is found again.
TEST(ClipDecoder, WavReaderTakesPcm16AndExplainsEverythingElse) {
    auto wav = Wav;
    std::string error;
    PcmClip clip;
    ASSERT_TRUE(ClipDecoder::Decode("Sounds/ok", wav(1, 16, 8, 8), clip, &error)) << error;
    EXPECT_EQ(clip.key, "Sounds/ok");
    EXPECT_EQ(clip.samples.size(), 4u);
    EXPECT_FLOAT_EQ(clip.LengthSeconds(), 4.f / 22050.f);
    EXPECT_FALSE(ClipDecoder::Decode("Sounds/f", wav(3, 32, 8, 8), clip, &error));
    EXPECT_NE(error.find("only PCM"), std::string::npos);
    EXPECT_FALSE(ClipDecoder::Decode("Sounds/t", wav(1, 16, 800, 8), clip, &error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos);
    EXPECT_FALSE(ClipDecoder::DecodeWav("Sounds/n", "RIFF", clip, &error));
}

TEST(ClipDecoder, OpusClipsDecodeWholeAt48kHz) {
    std::string error;
    PcmClip clip;
    ASSERT_TRUE(ClipDecoder::Decode("Sounds/pick-up", ShippedClip("pick-up"), clip, &error)) << error;
    EXPECT_EQ(clip.key, "Sounds/pick-up");
    EXPECT_EQ(clip.sampleRate, 48000);
    EXPECT_EQ(clip.channels, 1);
    // The generator made 7497 samples at 44.1 kHz (0.170 s); the encoder's padding is trimmed off.
    EXPECT_NEAR(clip.LengthSeconds(), 7497.f / 44100.f, 0.001f);
    int peak = 0;
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(int(s)));
    // A level of -3 dBFS is about 0.71 of 32767, or some 23200. The limit of 16000 leaves room for
    // the change that lossy coding makes to the peaks.
    EXPECT_GT(peak, 16000) << "the clip is made at -3 dBFS, not silence";
}

TEST(ClipDecoder, DamagedOpusClipsAreExplained) {
    const std::string good = ShippedClip("take-picture");
    std::string badHeader = good;
    // The replacement has the same eight characters' length, so the page layout stays as it was
    // and just the signature is wrong.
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
        PcmClip clip;
        EXPECT_FALSE(ClipDecoder::DecodeOpus("Sounds/x", c.bytes, clip, &error)) << c.what;
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the clip's key.
        EXPECT_EQ(error.rfind("Sounds/x: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(ClipDecoder, ATableGivesOneIdPerPathAndNoneForBadBytes) {
    DecodedClips clips;
    std::string error;
    const platform::ClipId a = clips.Load("Sounds/a", Wav(1, 16, 8, 8), &error);
    const platform::ClipId b = clips.Load("Sounds/b", ShippedClip("door"), &error);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // The bytes passed here are no clip at all: a path already in the table returns its id without
    // decoding them.
    EXPECT_EQ(clips.Load("Sounds/a", "anything", &error), a) << "a path it holds keeps its id";
    // A failed load gives 0 and takes no place in the table, so the size below stays at 2.
    EXPECT_EQ(clips.Load("Sounds/bad", "OggS but not really", &error), 0);
    EXPECT_EQ(error.rfind("Sounds/bad: ", 0), 0u) << error;
    EXPECT_EQ(clips.Size(), 2u);
    ASSERT_TRUE(clips.Get(b));
    EXPECT_EQ(clips.Get(b)->sampleRate, 48000);
    // Ids start at 1, so 0, a negative id and 3, one past the last, all find nothing.
    for (platform::ClipId unknown : {0, -1, 3}) EXPECT_EQ(clips.Get(unknown), nullptr) << unknown;
}

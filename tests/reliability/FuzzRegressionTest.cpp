// Inputs the fuzz targets (fuzz/) found faults with, kept as regression cases, and a replay of every
// committed seed and regression input of fuzz/corpus/ through its reader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../platform/TempDir.h"
#include "app/Script.h"
#include "engine/Resources.h"
#include "game/content/DrawingAsset.h"
#include "game/draw/DoodleCode.h"
#include "game/race/RaceCode.h"
#include "platform/codec/ClipDecoder.h"
#include "platform/store/FileNotificationCenter.h"
#include "platform/store/FilePreferenceStore.h"

namespace {

std::string Wav(int channels, const std::string& data) {
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    std::string fmt = u16(1) + u16(uint16_t(channels)) + u32(22050) + u32(22050u * 2 * channels) +
                      u16(uint16_t(2 * channels)) + u16(16);
    std::string body =
        "WAVEfmt " + u32(uint32_t(fmt.size())) + fmt + "data" + u32(uint32_t(data.size())) + data;
    return "RIFF" + u32(uint32_t(body.size())) + body;
}

// A line of white space other than blanks and tabs used to be read as a command with no name, past
// the end of its word list.
TEST(FuzzRegression, ScriptLinesOfOtherWhiteSpaceAreBlank) {
    for (std::string text : {"\v", "\f\n", "\r\r", "tap 0.5 0.5\n\v\f\nwait 1\n", " \v # comment"}) {
        std::string error;
        auto script = app::ParseScript(text, error);
        ASSERT_TRUE(script) << error;
        for (const auto& c : script->commands) EXPECT_NE(c.op, app::ScriptOp::Type);
    }
    std::string error;
    auto script = app::ParseScript("tap 0.5 0.5\n\v\nwait 1\n", error);
    ASSERT_TRUE(script);
    ASSERT_EQ(script->commands.size(), 2u);
    EXPECT_EQ(script->commands[1].line, 3);
}

// An empty data chunk used to copy from a null buffer; a stereo chunk cut after a left sample left half
// a frame for the mixer to read past.
TEST(FuzzRegression, WavDataChunksGiveWholeFrames) {
    std::string error;
    platform::PcmClip empty;
    ASSERT_TRUE(platform::ClipDecoder::DecodeWav("Sounds/empty", Wav(1, ""), empty, &error)) << error;
    EXPECT_TRUE(empty.samples.empty());
    EXPECT_EQ(empty.LengthSeconds(), 0.f);

    const int16_t samples[] = {100, -100, 2000, -2000, 7};
    platform::PcmClip stereo;
    ASSERT_TRUE(platform::ClipDecoder::DecodeWav(
        "Sounds/stereo", Wav(2, std::string(reinterpret_cast<const char*>(samples), sizeof samples)), stereo,
        &error))
        << error;
    EXPECT_EQ(stereo.samples, (std::vector<int16_t>{100, -100, 2000, -2000}));
}

// A number too large for a double used to escape the drawing reader as an exception, which would end
// the game while it loads its drawings.
TEST(FuzzRegression, DrawingWithAnOverflowingNumberIsRefusedWithAReason) {
    for (std::string number : {"-91e5197", "1e400"}) {
        std::string error;
        auto drawing =
            game::DrawingAsset::Parse(R"({"word":"Dot","duration":)" + number + R"(,"strokes":[[[0],[1]]]})",
                                      "Drawings/Dot.json", "", &error);
        EXPECT_FALSE(drawing);
        EXPECT_NE(error.find("Drawings/Dot.json: not valid JSON"), std::string::npos) << error;
        EXPECT_NE(error.find("number overflow"), std::string::npos) << error;
    }
}

// A sprite whose pen is wider than any picture held the renderer for minutes over one stroke; the
// loader refuses it with a reason, and a wide pen within reason still loads.
TEST(FuzzRegression, SpriteWithAnAbsurdStrokeWidthIsRefusedWithAReason) {
    const std::string head =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)";
    struct Case {
        std::string body;
        bool loads;
    } cases[] = {
        {R"(<g stroke="#000" stroke-width="7777777777771"><path d="M1,1L9,9"/></g>)", false},
        {R"(<path style="stroke:#000; stroke-width: 1e30" d="M1,1L9,9"/>)", false},
        {R"(<path stroke="#000" stroke-width="4" d="M1,1L9,9"/>)", true},
        {R"(<path stroke="#000" stroke-width="200" d="M1,1L9,9"/>)", true},
    };
    for (const auto& c : cases) {
        std::string error;
        const bool loaded =
            engine::Resources::ParseSprite("Images/gem", head + c.body + "</svg>", &error) != nullptr;
        EXPECT_EQ(loaded, c.loads) << c.body;
        if (!c.loads) {
            EXPECT_NE(error.find("Images/gem: a stroke-width of "), std::string::npos) << error;
        }
    }
}

// Every file of fuzz/corpus/ goes through its reader without a crash (under the sanitizers in the asan
// build); the readers either accept it or say why.
TEST(FuzzRegression, CorpusReplaysThroughEveryReader) {
    const std::filesystem::path corpus = std::filesystem::path(DD_SOURCE_DIR) / "fuzz" / "corpus";
    ASSERT_TRUE(std::filesystem::is_directory(corpus));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        if (!entry.is_regular_file()) continue;
        const std::string kind = entry.path().parent_path().filename().string();
        const std::string text = testutil::ReadText(entry.path());
        SCOPED_TRACE(entry.path().string());
        std::string error;
        std::vector<std::string> skipped;
        bool ok;
        if (kind == "prefs") {
            platform::FilePreferenceStore::Entries entries;
            ok = platform::FilePreferenceStore::Parse(text, entries, error, skipped);
        } else if (kind == "notifications") {
            platform::FileNotificationCenter::State state;
            ok = platform::FileNotificationCenter::Parse(text, state, error, skipped);
        } else if (kind == "drawing") {
            ok = game::DrawingAsset::Parse(text, "corpus", "", &error).has_value();
        } else if (kind == "sprite") {
            ok = engine::Resources::ParseSprite("corpus", text, &error) != nullptr;
        } else if (kind == "script") {
            ok = app::ParseScript(text, error).has_value();
        } else if (kind == "wav") {
            platform::PcmClip clip;
            ok = platform::ClipDecoder::DecodeWav("corpus", text, clip, &error);
        } else if (kind == "opus") {
            platform::PcmClip clip;
            ok = platform::ClipDecoder::DecodeOpus("corpus", text, clip, &error);
        } else if (kind == "race_code") {
            ok = game::RaceCode::Decode(text, error).has_value();
        } else if (kind == "doodle_code") {
            ok = game::DoodleCode::Decode(text, error).has_value();
        } else {
            ADD_FAILURE() << "no reader for the corpus folder " << kind;
            continue;
        }
        EXPECT_TRUE(ok || !error.empty());
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace

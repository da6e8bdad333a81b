// A doodle race through the program, as two players would: one draws three doodles by script and sends
// them, the other races the code from the trace under a data folder of their own. The words, the answers,
// the ink of each finished doodle on screen and the receiver's saved preferences are checked.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../platform/TempDir.h"
#include "game/core/DrawType.h"
#include "game/core/DrawTypeHelper.h"
#include "game/core/Question.h"
#include "game/draw/DoodleCode.h"

namespace {

using nlohmann::json;
using testutil::ReadText;
using testutil::TempDir;
using testutil::WriteText;

constexpr int W = 540, H = 960;

int RunGame(const std::filesystem::path& dir, const std::string& args) {
    const std::string program = std::string(DD_BINARY_DIR) + "/doodle-derby";
    // Fontconfig keeps its cache for the life of the process: a sanitizer build of the program that takes
    // screenshots would report it at exit.
    WriteText(dir / "lsan.supp", "leak:libfontconfig.so\n");
    const std::string command = "env -u DD_QUIET LSAN_OPTIONS=suppressions=" + (dir / "lsan.supp").string() +
                                " timeout 120 " + program + " --headless --size 540x960 " + args +
                                " </dev/null >/dev/null 2>>" + (dir / "err").string();
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<json> Events(const std::filesystem::path& trace, const std::string& ev) {
    std::vector<json> out;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        json j = json::parse(line, nullptr, false);
        if (j.is_object() && j.value("ev", "") == ev) out.push_back(j);
    }
    return out;
}

// A stroke by script through points given as fractions of the card's ink square (0..1, y down).
std::string Stroke(const std::vector<std::pair<float, float>>& points) {
    // The card spans (0.06, 0.40)-(0.94, 0.75) of the screen and its ink (0.04..0.96) of the card; the
    // grid's square is centred in the ink's rectangle.
    const float inkL = (0.06f + 0.04f * 0.88f) * W, inkW = 0.92f * 0.88f * W;
    const float inkB = (0.40f + 0.04f * 0.35f) * H, inkH = 0.92f * 0.35f * H;
    const float side = std::min(inkW, inkH);
    const float left = inkL + (inkW - side) / 2, top = inkB + (inkH + side) / 2;
    std::string s;
    for (size_t i = 0; i < points.size(); ++i) {
        const float x = (left + points[i].first * side) / W, y = (top - points[i].second * side) / H;
        s += (i == 0                   ? "press "
              : i + 1 == points.size() ? "release "
                                       : "move ") +
             std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    return s;
}

// A circle of `n` samples and a line through it.
std::string Figure(float cx, float cy, float r, int n) {
    std::vector<std::pair<float, float>> circle;
    for (int i = 0; i <= n; ++i) {
        float t = 6.2831853f * float(i) / float(n);
        circle.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
    }
    std::vector<std::pair<float, float>> line;
    for (int i = 0; i <= 8; ++i) line.push_back({cx - r + 2 * r * float(i) / 8, cy + r * 0.3f});
    return Stroke(circle) + Stroke(line);
}

// The screenshot's pixels, as 0xAARRGGBB.
struct Picture {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    explicit Picture(const std::string& path) {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
            w = cairo_image_surface_get_width(s);
            h = cairo_image_surface_get_height(s);
            const int stride = cairo_image_surface_get_stride(s);
            const unsigned char* data = cairo_image_surface_get_data(s);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    px.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x));
        }
        cairo_surface_destroy(s);
    }
    // True when a pixel within `r` of (x, y) (from the top-left) is dark ink.
    bool InkNear(float x, float y, int r) const {
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                int ix = int(std::lround(x)) + dx, iy = int(std::lround(y)) + dy;
                if (ix < 0 || iy < 0 || ix >= w || iy >= h) continue;
                uint32_t p = px[size_t(iy * w + ix)];
                if (((p >> 16) & 255) < 90 && ((p >> 8) & 255) < 90 && (p & 255) < 120) return true;
            }
        return false;
    }
};

// The screenshot position of a grid point of the game's drawing card.
std::pair<float, float> OnCard(float gx, float gy) {
    const float inkL = (0.06f + 0.04f * 0.88f) * W, inkW = 0.92f * 0.88f * W;
    const float inkB = (0.40f + 0.04f * 0.35f) * H, inkH = 0.92f * 0.35f * H;
    const float side = std::min(inkW, inkH);
    const float left = inkL + (inkW - side) / 2, topFromTop = H - (inkB + (inkH + side) / 2);
    return {left + gx / 256.f * side, topFromTop + gy / 256.f * side};
}

float DistanceToInk(const game::Doodle& d, float gx, float gy) {
    float best = 1e9f;
    for (const auto& s : d.strokes)
        for (size_t i = 0; i < s.size(); ++i) {
            float ax = s[i].x, ay = s[i].y;
            float bx = i + 1 < s.size() ? s[i + 1].x : ax, by = i + 1 < s.size() ? s[i + 1].y : ay;
            float vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
            float t = len2 > 0 ? std::clamp(((gx - ax) * vx + (gy - ay) * vy) / len2, 0.f, 1.f) : 0.f;
            best = std::min(best, std::hypot(gx - (ax + vx * t), gy - (ay + vy * t)));
        }
    return best;
}

TEST(DoodleRaceRun, ThreeDoodlesDrawnByScriptAreRacedWithTheirWordsAndInkAndLeaveTheSavesAlone) {
    TempDir dir;
    const auto drawer = dir.path / "drawer", racer = dir.path / "racer";

    // The drawer: a catalogue word, a typed word with a control character in it, and a doodle left to
    // run out of time.
    std::string draw =
        std::string("wait 1\ntap-element drawButton\nwait 0.5\ntap-element wordButton1\nwait 0.3\n") +
        "tap-element doneButton\nwait 0.3\n" +  // nothing drawn yet: nothing is kept
        Figure(0.5f, 0.5f, 0.3f, 40) + "tap-element doneButton\nwait 0.3\n" +
        "tap-element anotherButton\nwait 0.3\ntap-element wordField\ntype Zed\x01 cat\nkey Enter\n" +
        "tap-element typedButton\nwait 0.3\n" + Figure(0.35f, 0.4f, 0.2f, 24) +
        Stroke({{0.7f, 0.2f}, {0.8f, 0.5f}, {0.7f, 0.8f}}) + "tap-element undoButton\n" +
        Stroke({{0.1f, 0.9f}, {0.9f, 0.9f}}) + "tap-element doneButton\nwait 0.3\n" +
        "tap-element anotherButton\nwait 0.3\ntap-element wordButton3\nwait 0.3\n" +
        Figure(0.6f, 0.6f, 0.25f, 30) + "wait 21\ntap-element sendButton\nwait 0.5\nquit\n";
    WriteText(dir.path / "draw.txt", draw);
    ASSERT_EQ(RunGame(dir.path, "--seed 3 --data-dir " + drawer.string() + " --script " +
                                    (dir.path / "draw.txt").string() + " --trace " +
                                    (dir.path / "draw.jsonl").string()),
              0)
        << ReadText(dir.path / "err");
    auto doodles = Events(dir.path / "draw.jsonl", "doodle");
    auto challenge = Events(dir.path / "draw.jsonl", "challenge");
    ASSERT_EQ(doodles.size(), 3u);
    ASSERT_EQ(challenge.size(), 1u);
    const std::string code = challenge[0]["code"];
    std::string error;
    auto race = game::DoodleCode::Decode(code, error);
    ASSERT_TRUE(race) << error;
    ASSERT_EQ(race->doodles.size(), 3u);
    EXPECT_EQ(race->doodles[1].word, "Zed cat");
    EXPECT_EQ(doodles[1]["word"], "Zed cat");
    EXPECT_EQ(race->doodles[1].strokes.size(), 3u);  // the undone stroke is gone
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(doodles[i]["strokes"], race->doodles[i].strokes.size());
        EXPECT_EQ(doodles[i]["points"], race->doodles[i].PointCount());
    }
    std::cout << "[ sizes    ] the test's three doodles: " << code.size() << " characters\n";

    // A code cut short is refused with its reason.
    ASSERT_EQ(RunGame(dir.path, "--race " + code.substr(0, code.size() - 4)), 2);
    EXPECT_NE(ReadText(dir.path / "err").find("--race: the race code is damaged"), std::string::npos);

    // The receiver has a name of their own saved before the race.
    WriteText(dir.path / "name.txt",
              "wait 1\ntap-element pseudoField\nkey Ctrl+A\ntype Bea\nkey Enter\nwait 1\n");
    ASSERT_EQ(RunGame(dir.path, "--seed 4 --data-dir " + racer.string() + " --script " +
                                    (dir.path / "name.txt").string()),
              0);
    const std::string savedBefore = ReadText(racer / "prefs.json");
    ASSERT_NE(savedBefore.find("Bea"), std::string::npos);

    // The receiver picks the right word of each round once its doodle is all drawn.
    std::vector<std::string> words;
    std::vector<int> rights;
    std::string play = "wait 2\ntap 0.5 0.15\n";
    for (size_t i = 0; i < 3; ++i) {
        const game::Doodle& d = race->doodles[i];
        game::Question q;
        q.SetCurrentDraw(game::DrawType(d.row));
        auto answers = q.GetAnswers();
        int right = int(std::find(answers.begin(), answers.end(), q.currentDraw) - answers.begin()) + 1;
        rights.push_back(right);
        words.push_back(d.word.empty() ? game::DrawTypeHelper::GetLabelByDrawType(q.currentDraw) : d.word);
        play += "wait-for question 20\nwait " + std::to_string(d.Seconds() + 1.5) + "\nscreenshot " +
                (dir.path / ("round" + std::to_string(i + 1) + ".png")).string() + "\ntap-element answer" +
                std::to_string(right) + "\nwait-for reveal 30\n" + (i < 2 ? "wait 9\ntap 0.5 0.6\n" : "");
    }
    play += "wait-for outcome 20\nwait 3\nquit\n";
    WriteText(dir.path / "play.txt", play);
    ASSERT_EQ(RunGame(dir.path, "--seed 5 --data-dir " + racer.string() + " --race " + code + " --script " +
                                    (dir.path / "play.txt").string() + " --trace " +
                                    (dir.path / "play.jsonl").string()),
              0)
        << ReadText(dir.path / "err");

    auto questions = Events(dir.path / "play.jsonl", "question");
    ASSERT_EQ(questions.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1));
        EXPECT_EQ(questions[i]["draw"], words[i]);
        EXPECT_EQ(questions[i]["answers"][rights[i] - 1], words[i]);
        // The three wrong answers are the catalogue row's.
        game::Question q;
        q.SetCurrentDraw(game::DrawType(race->doodles[i].row));
        auto row = q.GetAnswers();
        for (int b = 0; b < 4; ++b)
            if (b != rights[i] - 1) {
                EXPECT_EQ(questions[i]["answers"][b],
                          game::DrawTypeHelper::GetLabelByDrawType(row[size_t(b)]));
            }

        // The finished doodle on the card: ink at every kept point, none far from the strokes.
        Picture shot((dir.path / ("round" + std::to_string(i + 1) + ".png")).string());
        ASSERT_EQ(shot.w, W);
        const game::Doodle& d = race->doodles[i];
        for (const auto& s : d.strokes)
            for (auto p : s) {
                auto [x, y] = OnCard(p.x, p.y);
                EXPECT_TRUE(shot.InkNear(x, y, 1)) << "no ink at grid " << int(p.x) << "," << int(p.y);
            }
        for (float gx = 4; gx < 256; gx += 12)
            for (float gy = 4; gy < 256; gy += 12) {
                if (DistanceToInk(d, gx, gy) < 8.f) continue;
                auto [x, y] = OnCard(gx, gy);
                EXPECT_FALSE(shot.InkNear(x, y, 0)) << "ink at grid " << gx << "," << gy;
            }
    }
    EXPECT_EQ(Events(dir.path / "play.jsonl", "outcome").size(), 1u);
    // The race sent back carries the receiver's right picks.
    auto reply = Events(dir.path / "play.jsonl", "challenge");
    ASSERT_EQ(reply.size(), 1u);
    auto back = game::DoodleCode::Decode(reply[0]["code"].get<std::string>(), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->name, "Bea");
    ASSERT_EQ(back->picks.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(back->picks[i].button, rights[i]);
    EXPECT_EQ(back->doodles, race->doodles);

    // Level, drawing order and name: as saved before (the race kept to share again has a key of its own).
    const json before = json::parse(savedBefore)["entries"],
               afterwards = json::parse(ReadText(racer / "prefs.json"))["entries"];
    for (const char* key : {"CurrentLevel", "questionIndex", "PlayerPseudo"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(afterwards.value(key, json()), before.value(key, json()));
    }
    EXPECT_EQ(before["PlayerPseudo"]["text"], "Bea");
    for (const auto& pref : Events(dir.path / "play.jsonl", "pref"))
        if (pref["key"] == "CurrentLevel" || pref["key"] == "questionIndex" || pref["key"] == "PlayerPseudo")
            ADD_FAILURE() << "saved " << pref.dump();
}

}  // namespace
